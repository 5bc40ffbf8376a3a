// SPDX-License-Identifier: MIT
// The About window's clock format: the user's long time format without the
// time-zone name that Qt's long format carries.
#pragma once

#include <QLocale>
#include <QString>

namespace quarvelline::ui {

// Hours as the locale writes them, minutes and seconds with two digits, the
// locale's separators and, for a 12-hour locale, its AM/PM marker where it
// puts it. A QLocale::toString / QLocale::toTime format.
QString long_time_format(const QLocale& locale);

}  // namespace quarvelline::ui
