// SPDX-License-Identifier: MIT
#include "stages_panel.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>

#include "named.h"
#include "unit_edit.h"

namespace quarvelline::response {

// Builds the group of inputs for the source and the load and copies their values into
// network::controls. The constructor creates the fields that the other methods use, all children
// of the panel, so Qt deletes them with it. Nothing here connects the check box to the resistance
// field: show_state has to be called after the box changes, also when it was set with signals
// blocked.
stages_panel::stages_panel(QWidget* owner) : QGroupBox(QStringLiteral("Источник и нагрузка"), owner) {
  ui::named(this, "StagesGroup");
  auto* form = new QFormLayout(this);
  ui_.source_ohms = ui::named(new unit_edit(source_field, QStringLiteral("Сопротивление источника"), this),
                              "SourceResistance");
  form->addRow(QStringLiteral("Сопротивление источника:"), ui_.source_ohms);
  ui_.load = ui::named(new QCheckBox(QStringLiteral("Учитывать нагрузку"), this), "Load");
  ui_.load->setAccessibleName(QStringLiteral("Учитывать нагрузку"));
  ui_.load_kohm = ui::named(
      new unit_edit(load_resistance_field, QStringLiteral("Сопротивление нагрузки"), this), "LoadResistance");
  // The check box and the field it enables on one line.
  auto* load_row = new QHBoxLayout;
  auto* load_caption = new QLabel(QStringLiteral("Сопротивление нагрузки:"), this);
  // A form row with a text label sets the buddy itself; this hand-made label needs it set
  // explicitly.
  load_caption->setBuddy(ui_.load_kohm);
  load_row->addWidget(ui_.load);
  load_row->addStretch(1);
  load_row->addWidget(load_caption);
  load_row->addWidget(ui_.load_kohm);
  form->addRow(load_row);
  ui_.load_pf = ui::named(new unit_edit(load_capacitance_field, QStringLiteral("Ёмкость нагрузки"), this),
                          "LoadCapacitance");
  form->addRow(QStringLiteral("Ёмкость нагрузки:"), ui_.load_pf);
}

void stages_panel::set_separator(text::decimal_separator separator) {
  for (unit_edit* field : fields()) field->set_separator(separator);
}

void stages_panel::read_controls(network::controls& c) const {
  c.source_ohms = ui_.source_ohms->value_si();
  // Unchecked, load_ohms keeps what the caller had in `c`. Despite the names load_kohm and
  // load_pf, value_si gives ohms and farads.
  if (ui_.load->isChecked()) c.load_ohms = ui_.load_kohm->value_si();
  c.load_farads = ui_.load_pf->value_si();
}

void stages_panel::show_state() { ui_.load_kohm->setEnabled(ui_.load->isChecked()); }

}  // namespace quarvelline::response
