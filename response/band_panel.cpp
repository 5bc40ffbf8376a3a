// SPDX-License-Identifier: MIT
#include "band_panel.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QSpinBox>

#include "named.h"
#include "panel_widgets.h"

namespace quarvelline::response {

// Builds the tolerance group from one table and reads it back through the same table. A row's
// index ties its caption to its spin box and, through a member pointer, to the field that
// tolerances() fills, so a reordered row keeps its meaning here. The initial percents are not
// applied by the constructor.
const std::array<tolerance_row, 4> tolerance_rows = {{
    {"Резисторы, ±%", "resistors", &network::tolerances::resistor_percent, 5},
    {"Конденсаторы, ±%", "capacitors", &network::tolerances::capacitor_percent, 10},
    {"Переменные резисторы (сопротивление), ±%", "pots", &network::tolerances::pot_percent, 20},
    {"Доля M в среднем положении, ±%", "mid", &network::tolerances::mid_percent, 20},
}};

band_panel::band_panel(QWidget* owner) : QGroupBox(QStringLiteral("Разброс параметров деталей"), owner) {
  ui::named(this, "BandGroup");
  auto* form = new QFormLayout(this);
  ui_.band = ui::named(new QCheckBox(QStringLiteral("&Показать полосу 5–95 %"), this), "Band");
  ui_.band->setAccessibleName(QStringLiteral("Показать полосу разброса 5–95 %"));
  form->addRow(ui_.band);
  for (std::size_t i = 0; i < tolerance_rows.size(); ++i) {
    const QString caption = QString::fromUtf8(tolerance_rows[i].caption);
    ui_.tolerances[i] = make_number(0, 99, 1, QStringLiteral(" %"), caption, this);
    form->addRow(caption + QLatin1Char(':'), ui_.tolerances[i]);
  }
  ui_.samples = ui::named(new QSpinBox(this), "Samples");
  ui_.samples->setRange(10, 100000);
  ui_.samples->setAccessibleName(QStringLiteral("Число испытаний"));
  // Without tracking, valueChanged waits until the entry is finished: typing 5000 does not report
  // 50 and 500 on the way.
  ui_.samples->setKeyboardTracking(false);
  form->addRow(QStringLiteral("Число испытаний:"), ui_.samples);
}

// Starts from a default tolerances object and overwrites just the fields that the table names, in
// percent as shown in the boxes.
network::tolerances band_panel::tolerances() const {
  network::tolerances t;
  for (std::size_t i = 0; i < tolerance_rows.size(); ++i)
    t.*tolerance_rows[i].field = ui_.tolerances[i]->value();
  return t;
}

}  // namespace quarvelline::response
