// SPDX-License-Identifier: MIT
#include "parts_panel.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "named.h"
#include "panel_widgets.h"
#include "utf8_text.h"

namespace quarvelline::response {

namespace {

using ui::from_utf8;
using ui::named;

// The choices of the series boxes, named as the network library names them.
constexpr std::array resistor_series_choices = {network::e_series::e12, network::e_series::e24,
                                                network::e_series::e96};
constexpr std::array capacitor_series_choices = {network::e_series::e6, network::e_series::e12,
                                                 network::e_series::e24, network::e_series::e96};

template <std::size_t n>
QComboBox* series_box(const std::array<network::e_series, n>& choices, const char* name,
                      const QString& accessible, QWidget* owner) {
  auto* box = named(new QComboBox(owner), name);
  for (const network::e_series series : choices)
    box->addItem(from_utf8(network::series_name(series)), from_utf8(network::series_name(series)));
  box->setAccessibleName(accessible);
  return box;
}

template <std::size_t n>
network::e_series chosen(const std::array<network::e_series, n>& choices, const QComboBox* box) {
  return choices[std::size_t(std::clamp(box->currentIndex(), 0, int(n) - 1))];
}

}  // namespace

parts_panel::parts_panel(QWidget* owner) : QGroupBox(QStringLiteral("Детали"), owner) {
  named(this, "PartsGroup");
  auto* layout = new QVBoxLayout(this);
  auto* series = new QFormLayout;
  ui_.resistor_series =
      series_box(resistor_series_choices, "ResistorSeries", QStringLiteral("Ряд номиналов резисторов"), this);
  ui_.capacitor_series = series_box(capacitor_series_choices, "CapacitorSeries",
                                    QStringLiteral("Ряд номиналов конденсаторов"), this);
  series->addRow(QStringLiteral("Ряд резисторов:"), ui_.resistor_series);
  series->addRow(QStringLiteral("Ряд конденсаторов:"), ui_.capacitor_series);
  layout->addLayout(series);

  ui_.parts = named(new QTableWidget(int(result_field_count), part_column_count, this), "Parts");
  ui_.parts->setAccessibleName(QStringLiteral("Детали: расчётные, стандартные и используемые значения"));
  ui_.parts->setHorizontalHeaderLabels({QStringLiteral("Деталь"), QStringLiteral("Расчёт"),
                                        QStringLiteral("Стандартное"), QStringLiteral("Используемое")});
  ui_.parts->verticalHeader()->hide();
  ui_.parts->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  ui_.parts->setSelectionMode(QAbstractItemView::SingleSelection);
  for (std::size_t i = 0; i < result_field_count; ++i) {
    const int row = int(i);
    auto* name = read_only_item(from_utf8(network::fixed_parts[i].name));
    name->setToolTip(QString::fromStdString(field_caption(all_result_fields[i])));
    ui_.parts->setItem(row, int(part_column::name), name);
    for (const part_column c : {part_column::computed, part_column::standard})
      ui_.parts->setItem(row, int(c), read_only_item({}));
    auto* used = new QTableWidgetItem;
    used->setToolTip(QStringLiteral("Значение детали, которая у вас есть; пусто — стандартное"));
    ui_.parts->setItem(row, int(part_column::used), used);
  }
  ui_.parts->resizeRowsToContents();
  int height = ui_.parts->horizontalHeader()->sizeHint().height() + 4;
  for (int row = 0; row < ui_.parts->rowCount(); ++row) height += ui_.parts->rowHeight(row);
  ui_.parts->setFixedHeight(height);
  layout->addWidget(ui_.parts);
}

network::value_choice parts_panel::choice() const {
  network::value_choice c;
  c.resistor_series = chosen(resistor_series_choices, ui_.resistor_series);
  c.capacitor_series = chosen(capacitor_series_choices, ui_.capacitor_series);
  return c;
}

void parts_panel::show_parts(const std::optional<component_values>& computed,
                             const std::optional<network::part_values>& standard, const own_parts& own,
                             char32_t separator_char, text::decimal_separator separator) {
  const QSignalBlocker quiet(ui_.parts);
  for (std::size_t i = 0; i < result_field_count; ++i) {
    const int row = int(i);
    const result_field field = all_result_fields[i];
    QString computed_text, standard_text;
    if (computed) {
      if (const std::optional<std::string> text = display_text(field, (*computed)[field], separator_char))
        computed_text = from_utf8(*text);
    }
    if (standard)
      standard_text = from_utf8(
          text::scaled_decimal_text(standard->fixed[i], -network::shown_unit_exponents[i], separator));
    ui_.parts->item(row, int(part_column::computed))->setText(computed_text);
    ui_.parts->item(row, int(part_column::standard))->setText(standard_text);
    QTableWidgetItem* used = ui_.parts->item(row, int(part_column::used));
    used->setText(own[i] ? from_utf8(text::decimal_text(*own[i], separator)) : standard_text);
    QFont font = used->font();
    font.setBold(own[i].has_value());  // a part of the user's own stands out
    used->setFont(font);
  }
  ui_.parts->viewport()->update();
}

}  // namespace quarvelline::response
