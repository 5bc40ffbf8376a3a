// SPDX-License-Identifier: MIT
#include "settings_table.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSettings>
#include <QSignalBlocker>
#include <QSpinBox>
#include <cmath>

#include "unit_edit.h"

namespace quarvelline::response {

namespace {

// The item whose data is `value`, or the old index it was remembered by; -1: none.
int combo_index(const QComboBox& box, const QVariant& value) {
  const int named = box.findData(value.toString());
  // Item data wins over position: a "2" that is some item's data selects that item, wherever it
  // stands.
  if (named >= 0) return named;
  bool is_index = false;
  const int index = value.toString().toInt(&is_index);
  // With three items "2" gives 2, while "3", "-1" and "audio" without such an item give -1.
  return is_index && index >= 0 && index < box.count() ? index : -1;
}

// Puts `value` in the widget; false when it does not fit, which leaves the widget as it was.
bool set_value(QWidget* widget, const QVariant& value) {
  // The blocker lasts until the function returns, so functions connected by watch do not run; a
  // caller of reset or load must itself refresh whatever depends on the widgets.
  const QSignalBlocker quiet(widget);
  if (auto* box = qobject_cast<QComboBox*>(widget)) {
    const int index = combo_index(*box, value);
    if (index >= 0) box->setCurrentIndex(index);
    return index >= 0;
  }
  if (auto* field = qobject_cast<unit_edit*>(widget)) {
    bool read = false;
    const double si = value.toDouble(&read);
    // The field's own answer is passed on, so load can fall back to the initial value when the
    // field refuses the number.
    return read && field->set_value_si(si);
  }
  if (auto* line = qobject_cast<QLineEdit*>(widget)) {
    line->setText(value.toString());
    return true;
  }
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    const QString text = value.toString();
    // A bool QVariant and text read back from the settings both arrive here as "true" or "false";
    // anything else, "1" included, is refused rather than taken as unchecked.
    if (text != QLatin1String("true") && text != QLatin1String("false")) return false;
    button->setChecked(text == QLatin1String("true"));
    return true;
  }
  bool read = false;
  const double number = value.toDouble(&read);
  if (!read || !std::isfinite(number)) return false;
  if (auto* slider = qobject_cast<QAbstractSlider*>(widget)) {
    // Clamping comes before rounding, so the cast to int cannot overflow. In a range of 0 to 100,
    // 3.6 becomes 4, and 250 becomes 100 and still counts as fitting.
    slider->setValue(
        int(std::lround(std::clamp(number, double(slider->minimum()), double(slider->maximum())))));
    return true;
  }
  if (auto* spin = qobject_cast<QSpinBox*>(widget)) {
    spin->setValue(int(std::lround(std::clamp(number, double(spin->minimum()), double(spin->maximum())))));
    return true;
  }
  if (auto* spin = qobject_cast<QDoubleSpinBox*>(widget)) {
    spin->setValue(number);
    return true;
  }
  return false;
}

// The old key's value in the key's unit; nothing when absent, or not a number where it is scaled.
QVariant old_value(const QSettings& settings, const setting_row& row) {
  const QVariant value = settings.value(row.old_key);
  // An unscaled value passes through untouched, so text, "true" or a combo box index survives.
  // With a scale of 1e3, "47" becomes 47000 and "abc" nothing.
  if (!value.isValid() || row.old_scale == 1) return value;
  bool read = false;
  const double number = value.toDouble(&read);
  return read ? QVariant(number * row.old_scale) : QVariant();
}

// The counterpart of set_value: each kind of widget yields a form that set_value reads back, so a
// new kind needs a branch in both and in watch.
QVariant value_of(const QWidget* widget) {
  if (const auto* box = qobject_cast<const QComboBox*>(widget)) return box->currentData();
  if (const auto* field = qobject_cast<const unit_edit*>(widget)) return field->value_si();
  if (const auto* line = qobject_cast<const QLineEdit*>(widget)) return line->text();
  if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) return button->isChecked();
  if (const auto* slider = qobject_cast<const QAbstractSlider*>(widget)) return slider->value();
  if (const auto* spin = qobject_cast<const QSpinBox*>(widget)) return spin->value();
  if (const auto* spin = qobject_cast<const QDoubleSpinBox*>(widget)) return spin->value();
  return {};
}

bool set_value(const setting_row& row, const QVariant& value) {
  return row.widget != nullptr ? set_value(row.widget, value) : row.put(value);
}

}  // namespace

QVariant settings_table::value(const setting_row& row) {
  return row.widget != nullptr ? value_of(row.widget) : row.get();
}

void settings_table::add_held(const QString& key, const QVariant& initial, std::function<QVariant()> get,
                              std::function<bool(const QVariant&)> put) {
  rows_.push_back({key, initial, nullptr, {}, 1, std::move(get), std::move(put)});
  set_value(rows_.back(), initial);
}

void settings_table::add(const QString& key, const QVariant& initial, QWidget* widget, const QString& old_key,
                         double old_scale) {
  rows_.push_back({key, initial, widget, old_key, old_scale, {}, {}});
  set_value(widget, initial);
}

void settings_table::reset() const {
  for (const setting_row& row : rows_) set_value(row, row.initial);
}

void settings_table::load(const QSettings& settings) const {
  for (const setting_row& row : rows_) {
    QVariant value = settings.value(row.key);
    if (!value.isValid() && !row.old_key.isEmpty()) value = old_value(settings, row);
    if (!value.isValid() || !set_value(row, value)) set_value(row, row.initial);
  }
}

void settings_table::save(QSettings& settings) const {
  for (const setting_row& row : rows_) {
    settings.setValue(row.key, value(row));
    if (!row.old_key.isEmpty()) settings.remove(row.old_key);
  }
}

// Connects only the rows added so far, so it belongs after the last add; a second call would make
// `changed` run twice per change. The connections end when `context` is destroyed.
void settings_table::watch(QObject* context, const std::function<void()>& changed) const {
  for (const setting_row& row : rows_) {
    QWidget* w = row.widget;
    if (auto* box = qobject_cast<QComboBox*>(w))
      QObject::connect(box, &QComboBox::currentIndexChanged, context, changed);
    else if (auto* field = qobject_cast<unit_edit*>(w))
      QObject::connect(field, &unit_edit::value_changed, context, changed);
    else if (auto* line = qobject_cast<QLineEdit*>(w))
      QObject::connect(line, &QLineEdit::textChanged, context, changed);
    else if (auto* button = qobject_cast<QAbstractButton*>(w))
      QObject::connect(button, &QAbstractButton::toggled, context, changed);
    else if (auto* slider = qobject_cast<QAbstractSlider*>(w))
      QObject::connect(slider, &QAbstractSlider::valueChanged, context, changed);
    else if (auto* spin = qobject_cast<QSpinBox*>(w))
      QObject::connect(spin, &QSpinBox::valueChanged, context, changed);
    else if (auto* number = qobject_cast<QDoubleSpinBox*>(w))
      QObject::connect(number, &QDoubleSpinBox::valueChanged, context, changed);
  }
}

}  // namespace quarvelline::response
