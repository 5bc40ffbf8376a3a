// SPDX-License-Identifier: MIT
#include "stages_panel.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>

#include "named.h"
#include "panel_widgets.h"

namespace quarvelline::response {

stages_panel::stages_panel(QWidget* owner) : QGroupBox(QStringLiteral("Источник и нагрузка"), owner) {
  ui::named(this, "StagesGroup");
  auto* form = new QFormLayout(this);
  ui_.source_ohms =
      make_number(0, 10e6, 0, QStringLiteral(" Ом"), QStringLiteral("Сопротивление источника"), this);
  form->addRow(QStringLiteral("Сопротивление источника:"), ui_.source_ohms);
  ui_.load = ui::named(new QCheckBox(QStringLiteral("Учитывать нагрузку"), this), "Load");
  ui_.load->setAccessibleName(QStringLiteral("Учитывать нагрузку"));
  ui_.load_kohm =
      make_number(0.001, 100000, 3, QStringLiteral(" кОм"), QStringLiteral("Сопротивление нагрузки"), this);
  // The check box and the field it enables on one line.
  auto* load_row = new QHBoxLayout;
  auto* load_caption = new QLabel(QStringLiteral("Сопротивление нагрузки:"), this);
  load_caption->setBuddy(ui_.load_kohm);
  load_row->addWidget(ui_.load);
  load_row->addStretch(1);
  load_row->addWidget(load_caption);
  load_row->addWidget(ui_.load_kohm);
  form->addRow(load_row);
  ui_.load_pf = make_number(0, 1e7, 0, QStringLiteral(" пФ"), QStringLiteral("Ёмкость нагрузки"), this);
  form->addRow(QStringLiteral("Ёмкость нагрузки:"), ui_.load_pf);
}

void stages_panel::read_controls(network::controls& c) const {
  c.source_ohms = ui_.source_ohms->value();
  if (ui_.load->isChecked()) c.load_ohms = ui_.load_kohm->value() * 1e3;
  c.load_farads = ui_.load_pf->value() * 1e-12;
}

void stages_panel::show_state() { ui_.load_kohm->setEnabled(ui_.load->isChecked()); }

}  // namespace quarvelline::response
