// SPDX-License-Identifier: MIT
#include "parts_panel.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "named.h"
#include "panel_widgets.h"
#include "unit_input.h"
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

// The items go in the order of `choices`, since chosen() turns the current row back into a series
// by its position alone. Sorting the box, or inserting an item of another kind, would make it
// report the wrong series.
template <std::size_t n>
QComboBox* series_box(const std::array<network::e_series, n>& choices, const char* name,
                      const QString& accessible, QWidget* owner) {
  auto* box = named(new QComboBox(owner), name);
  for (const network::e_series series : choices)
    box->addItem(from_utf8(network::series_name(series)), from_utf8(network::series_name(series)));
  box->setAccessibleName(accessible);
  return box;
}

const QString used_tip = QStringLiteral(
    "Значение детали, которая у вас есть, с единицей или в единицах столбца («22 нФ», «0,022», «38к»); "
    "пусто — стандартное");
const QString flag_mark = QStringLiteral(" ⚠");

// "7,5 кОм" in the part's shown unit; empty for no value.
QString shown_text(double si, std::size_t field, text::decimal_separator separator) {
  // A value that value_text cannot write becomes an empty cell instead of an error.
  return from_utf8(value_text(si, part_field(field), separator, unit_style::shown_unit).value_or(""));
}

// Why a typed part is marked: "Своё значение отличается от расчётного 7,2 кОм на 35 %."
QString flag_reason(double used, double computed, std::size_t field, text::decimal_separator separator) {
  // The share is taken of the computed value, which therefore must not be zero, and its sign is
  // dropped: 9.72 kOhm used against 7.2 computed is 2.52 / 7.2, shown as 35 %, and 4.68 kOhm gives
  // the same 35 %.
  const long percent = std::lround(std::abs(used - computed) / computed * 100);
  return QStringLiteral("Своё значение отличается от расчётного %1 на %2 %: больше чем на %3 %.")
      .arg(shown_text(computed, field, separator))
      .arg(percent)
      .arg(std::lround(flagged_share * 100));
}

template <std::size_t n>
network::e_series chosen(const std::array<network::e_series, n>& choices, const QComboBox* box) {
  // A combo box without a current item reports -1, which the clamp turns into the first choice.
  // With three choices, -1 gives index 0 and 2 stays 2, so the array is never read outside its
  // bounds.
  return choices[std::size_t(std::clamp(box->currentIndex(), 0, int(n) - 1))];
}

}  // namespace

parts_panel::parts_panel(QWidget* owner) : QGroupBox(QStringLiteral("Детали"), owner) {
  named(this, "PartsGroup");
  auto* layout = new QVBoxLayout(this);
  auto* series = new QFormLayout;
  // No row is selected here, and Qt makes the first item added current, so until someone else sets
  // the boxes choice() answers E12 for resistors and E6 for capacitors.
  ui_.resistor_series =
      series_box(resistor_series_choices, "ResistorSeries", QStringLiteral("Ряд номиналов резисторов"), this);
  ui_.capacitor_series = series_box(capacitor_series_choices, "CapacitorSeries",
                                    QStringLiteral("Ряд номиналов конденсаторов"), this);
  series->addRow(QStringLiteral("Ряд резисторов:"), ui_.resistor_series);
  series->addRow(QStringLiteral("Ряд конденсаторов:"), ui_.capacitor_series);
  // The buttons beside the series, where they cost the column no height.
  auto* top = new QHBoxLayout;
  top->addLayout(series);
  top->addStretch(1);
  ui_.reset_parts = named(new QPushButton(QStringLiteral("Сбросить свои значения"), this), "ResetParts");
  ui_.reset_parts->setAccessibleName(QStringLiteral("Сбросить свои значения"));
  ui_.reset_parts->setToolTip(QStringLiteral("Вернуть всем деталям стандартные значения"));
  ui_.reset_parts->setEnabled(false);
  ui_.design_shown = named(new QPushButton(QStringLiteral("Подбор по заданию"), this), "DesignShown");
  ui_.design_shown->setCheckable(true);
  ui_.design_shown->setAccessibleName(QStringLiteral("Показать подбор по заданию"));
  ui_.design_shown->setToolTip(QStringLiteral("Подобрать R и детали по заданным частотам и пределам"));
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(ui_.design_shown);
  buttons->addWidget(ui_.reset_parts);
  top->addLayout(buttons);
  layout->addLayout(top);

  ui_.parts = named(plain_table(int(result_field_count),
                                {QStringLiteral("Деталь"), QStringLiteral("Расчёт"),
                                 QStringLiteral("Стандартное"), QStringLiteral("Используемое")},
                                this),
                    "Parts");
  ui_.parts->setAccessibleName(QStringLiteral("Детали: расчётные, стандартные и используемые значения"));
  ui_.parts->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  ui_.parts->setSelectionMode(QAbstractItemView::SingleSelection);
  // Every cell gets its item here, once. show_parts only rewrites these items and uses what item()
  // returns without a null check, so a column added to the table needs its items made in this loop
  // too. Row i stands for entry i of both fixed_parts and all_result_fields, whose orders must
  // agree.
  for (std::size_t i = 0; i < result_field_count; ++i) {
    const int row = int(i);
    auto* name = read_only_item(from_utf8(network::fixed_parts[i].name));
    name->setToolTip(QString::fromStdString(field_caption(all_result_fields[i])));
    ui_.parts->setItem(row, int(part_column::name), name);
    for (const part_column c : {part_column::computed, part_column::standard})
      ui_.parts->setItem(row, int(c), read_only_item({}));
    // Made without read_only_item, so this is the one column that keeps Qt's default editable
    // flag.
    auto* used = new QTableWidgetItem;
    used->setToolTip(used_tip);
    ui_.parts->setItem(row, int(part_column::used), used);
  }
  // Summed once, after the rows exist, so that all of them fit without scrolling. Rows added or
  // made taller later would not change this fixed height.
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

void parts_panel::show_parts(const parts_shown& shown, text::decimal_separator separator) {
  // Setting texts, fonts and tooltips would otherwise emit cellChanged, and a listener could not
  // tell this refill from a value typed by the user.
  const QSignalBlocker quiet(ui_.parts);
  for (std::size_t i = 0; i < result_field_count; ++i) {
    const int row = int(i);
    const result_field field = all_result_fields[i];
    const used_part& part = shown.parts[i];
    QString computed_text, standard_text, used_text;
    // The unit is appended only to a number that exists; without a computed value, or when
    // display_text gives none, the cell stays empty rather than showing a lone unit.
    if (shown.computed)
      if (const std::optional<std::string> text =
              display_text(field, (*shown.computed)[field], separator.character()))
        computed_text = from_utf8(*text) + QLatin1Char(' ') + from_utf8(shown_unit_name(part_field(i)));
    if (shown.standard) standard_text = shown_text(shown.standard->fixed[i], i, separator);
    // A standard part repeats the text of its neighbouring cell, so both are empty while no
    // standard values are known; part.value is read only for the other origins.
    used_text = part.origin == part_origin::standard ? standard_text : shown_text(part.value, i, separator);
    // The comparison uses the unrounded values, not the displayed ones, and without them no part
    // is marked. `marked` thus implies that `exact` holds a value, which the next line relies on.
    const bool marked = shown.exact && flagged(part, shown.exact->fixed[i]);
    const QString reason = marked ? flag_reason(part.value, shown.exact->fixed[i], i, separator) : QString();

    QTableWidgetItem* name = ui_.parts->item(row, int(part_column::name));
    // Built afresh from the part's name, so the mark neither piles up over repeated calls nor
    // outlives its cause; the empty reason below clears the old description likewise.
    name->setText(from_utf8(network::fixed_parts[i].name) + (marked ? flag_mark : QString()));
    name->setData(Qt::AccessibleDescriptionRole, reason);
    ui_.parts->item(row, int(part_column::computed))->setText(computed_text);
    ui_.parts->item(row, int(part_column::standard))->setText(standard_text);
    QTableWidgetItem* used = ui_.parts->item(row, int(part_column::used));
    used->setText(used_text);
    QFont font = used->font();
    // The font is copied from the item and may carry the style of the previous origin, so both
    // attributes are set each time, to false as well.
    font.setBold(part.origin == part_origin::typed);  // a part of the user's own stands out
    font.setItalic(part.origin == part_origin::designed);
    used->setFont(font);
    // Later additions go in front: the reason for the mark comes first on its own line, then the
    // note on a designed part, then the general hint.
    QString tip = used_tip;
    if (part.origin == part_origin::designed) tip = QStringLiteral("Подобрано по заданию. ") + tip;
    if (marked) tip = reason + QLatin1Char('\n') + tip;
    used->setToolTip(tip);
    used->setData(Qt::AccessibleDescriptionRole, marked ? reason : QString());
  }
  ui_.reset_parts->setEnabled(!own_part_names(shown.parts).empty());
  ui_.parts->viewport()->update();
}

}  // namespace quarvelline::response
