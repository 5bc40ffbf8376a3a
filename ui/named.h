// SPDX-License-Identifier: MIT
// Every component carries its member's name as its object name, for debugging
// and style sheets; it is given at creation, always through this.
#pragma once

#include <QObject>
#include <QString>

namespace quarvelline::ui {

template <class object_type>
object_type* named(object_type* object, const char* name) {
  object->setObjectName(QString::fromLatin1(name));
  return object;
}

}  // namespace quarvelline::ui
