// SPDX-License-Identifier: MIT
// The Qt-free libraries speak UTF-8; the windows show QString.
#pragma once

#include <QString>
#include <string_view>

namespace quarvelline::ui {

// from_utf8("кОм") -> QString("кОм")
inline QString from_utf8(std::string_view text) {
  return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

}  // namespace quarvelline::ui
