// SPDX-License-Identifier: MIT
// The small builders every panel of the response window shares.
#pragma once

#include <QDoubleSpinBox>
#include <QString>
#include <QTableWidgetItem>

namespace quarvelline::response {

// A number box that changes once per finished number, not per key, named for screen readers.
inline QDoubleSpinBox* make_number(double low, double high, int decimals, const QString& suffix,
                                   const QString& name, QWidget* owner) {
  auto* box = new QDoubleSpinBox(owner);
  box->setRange(low, high);
  box->setDecimals(decimals);
  box->setSuffix(suffix);
  box->setAccessibleName(name);
  box->setToolTip(name);
  box->setKeyboardTracking(false);
  return box;
}

inline QTableWidgetItem* read_only_item(const QString& text) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(item->flags() & ~Qt::ItemIsEditable);
  return item;
}

}  // namespace quarvelline::response
