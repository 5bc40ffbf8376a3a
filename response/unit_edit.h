// SPDX-License-Identifier: MIT
// A field for a resistance or a capacitance: it holds the value in ohms or
// farads, shows it in the field's unit («38 кОм», «150 пФ») and reads
// whatever unit_input reads («38к», «0,038 МОм», «600 Ом», a plain number
// in the shown unit). A refused text puts the held value back and says why.
// A line edit, not a spin box: a unit typed with the number is the point,
// and a line edit takes no wheel while the panel scrolls.
#pragma once

#include <QLineEdit>
#include <QString>

#include "number_text.h"
#include "unit_input.h"

namespace quarvelline::response {

class unit_edit : public QLineEdit {
  Q_OBJECT

 public:
  // `caption` names the field in a refusal and for screen readers: "Сопротивление источника".
  // It starts at the field's least value: zero where allowed, else the least a part can be.
  unit_edit(const unit_field& field, const QString& caption, QWidget* owner = nullptr);

  const unit_field& field() const { return field_; }
  // In ohms or farads.
  double value_si() const { return si_; }
  // Holds and shows `si`, with value_changed when it differs, as a spin
  // box's setValue; false, nothing changed, when the field cannot hold it:
  //   set_value_si(38e3) -> true, shows "38 кОм"
  //   set_value_si(-1), (inf), (1e308), (0 for the load) -> false
  bool set_value_si(double si);
  // The decimal mark it shows and reads besides '.': ',' -> "0,6 кОм".
  void set_separator(text::decimal_separator separator);

 signals:
  void value_changed(double si);
  // A typed text read, whether or not the value changed.
  void accepted();
  // A typed text refused, the held value shown again:
  //   "Сопротивление источника: введите число не меньше нуля; оставлено прежнее значение."
  void refused(const QString& status);

 private:
  void read_text();
  void show_value();

  unit_field field_;
  QString caption_;
  text::decimal_separator separator_{};
  double si_ = 0;
};

}  // namespace quarvelline::response
