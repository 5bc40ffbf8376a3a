// SPDX-License-Identifier: MIT
// The window's remembered inputs as one table: each row a key in the
// settings, its initial value and the widget that shows it. The table sets
// the initial values, loads and saves them, and reports every change.
// A combo box's value is its item's data, a name ("E24", "audio"), so that
// a new item in a list does not shift what was remembered.
#pragma once

#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

class QObject;
class QSettings;
class QWidget;

namespace quarvelline::response {

struct setting_row {
  QString key;       // "bass/position"
  QVariant initial;  // as the widget takes it: text, number, bool or a combo box's item data
  QWidget* widget;   // a unit_edit (its value in ohms or farads), QLineEdit, QComboBox, QAbstractSlider,
                     // QSpinBox, QDoubleSpinBox or QAbstractButton
  QString old_key;   // read when `key` is absent, as older versions wrote it; empty: none
  double old_scale;  // the old key's number times this is the key's: 1e3 for kOhm to ohms
  // A value no widget shows yet, as a folded panel holds it (widget null):
  // read and put through these; `put` is false, nothing changed, for a value that does not fit.
  std::function<QVariant()> get;
  std::function<bool(const QVariant&)> put;
};

class settings_table {
 public:
  // Adds a row: add("samples", 400, samples_box);
  // add("stages/load_ohms", 1e6, load_field, "load_kohm", 1e3): an old 22 reads as 22000.
  void add(const QString& key, const QVariant& initial, QWidget* widget, const QString& old_key = {},
           double old_scale = 1);
  // A row of a value held without a widget; its holder reports its changes itself.
  void add_held(const QString& key, const QVariant& initial, std::function<QVariant()> get,
                std::function<bool(const QVariant&)> put);
  const std::vector<setting_row>& rows() const { return rows_; }
  // What the row's widget or holder has now, as it is saved.
  static QVariant value(const setting_row& row);

  // Every widget at its initial value, without signals.
  void reset() const;
  // Every widget at its remembered value, or its initial one where there is
  // none or it does not fit the widget, without signals. A combo box also
  // takes the index older versions remembered: "2" -> its third item.
  void load(const QSettings& settings) const;
  void save(QSettings& settings) const;
  // `changed` after every change the user makes to any of the widgets.
  void watch(QObject* context, const std::function<void()>& changed) const;

 private:
  std::vector<setting_row> rows_;
};

}  // namespace quarvelline::response
