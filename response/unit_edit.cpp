// SPDX-License-Identifier: MIT
#include "unit_edit.h"

#include "network.h"
#include "own_font.h"
#include "utf8_text.h"

namespace quarvelline::response {

namespace {

// Written back as read: six digits keep any value typed with a prefix
// («4,7 кОм», «0,038 МОм») whole in the shown unit.
constexpr int shown_digits = 6;

double least_value(const unit_field& field) {
  if (field.zero_allowed) return 0;
  return field.kind == quantity::resistance ? network::least_resistor_ohms : network::least_capacitor_farads;
}

}  // namespace

unit_edit::unit_edit(const unit_field& field, const QString& caption, QWidget* owner)
    : QLineEdit(owner), field_(field), caption_(caption), si_(least_value(field)) {
  setAccessibleName(caption);
  take_any_text(this);
  const QString unit = ui::from_utf8(shown_unit_name(field));
  setToolTip(
      field.kind == quantity::resistance
          ? QStringLiteral("%1: с единицей («38к», «600 Ом», «1 МОм») или число в %2").arg(caption, unit)
          : QStringLiteral("%1: с единицей («150 пФ», «2,2 нФ») или число в %2").arg(caption, unit));
  show_value();
  connect(this, &QLineEdit::editingFinished, this, &unit_edit::read_text);
}

bool unit_edit::set_value_si(double si) {
  if (!fits_field(si, field_)) return false;
  const bool changed = si != si_;
  si_ = si;
  show_value();
  if (changed) emit value_changed(si_);
  return true;
}

void unit_edit::set_separator(text::decimal_separator separator) {
  separator_ = separator;
  show_value();
}

void unit_edit::show_value() {
  // A held value always fits, so it always has a text.
  setText(
      ui::from_utf8(value_text(si_, field_, separator_, unit_style::shown_unit, shown_digits).value_or("")));
}

void unit_edit::read_text() {
  // Return and then the focus leaving read a text once; the shown value is no edit.
  if (!isModified()) return;
  const unit_reading read = read_value(text().toStdString(), field_, separator_);
  if (!read.accepted()) {
    show_value();
    emit refused(ui::from_utf8(refusal_status(caption_.toStdString(), *read.refusal, field_, separator_)));
    return;
  }
  emit accepted();
  set_value_si(read.si);
}

}  // namespace quarvelline::response
