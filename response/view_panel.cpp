// SPDX-License-Identifier: MIT
#include "view_panel.h"

#include <QCheckBox>
#include <QGridLayout>

#include "named.h"

namespace quarvelline::response {

view_panel::view_panel(QWidget* owner) : QGroupBox(QStringLiteral("График"), owner) {
  ui::named(this, "ViewGroup");
  // The two short ones side by side, a row less for the column to scroll.
  auto* layout = new QGridLayout(this);
  const auto check = [&](QCheckBox*& box, const char* name, const QString& text, int row, int column,
                         int span) {
    box = ui::named(new QCheckBox(text, this), name);
    box->setAccessibleName(QString(text).remove(QLatin1Char('&')));
    layout->addWidget(box, row, column, 1, span);
  };
  check(ui_.wide_range, "WideRange", QStringLiteral("&Частоты от 10 Гц до 100 кГц"), 0, 0, 1);
  // Beside the frequencies rather than a row of its own: the column fits a large screen unscrolled.
  check(ui_.automatic_axes, "AutomaticAxes", QStringLiteral("&Ось усиления: авто"), 0, 1, 1);
  ui_.automatic_axes->setToolTip(
      QStringLiteral("Выключено: шкала охватывает все положения регуляторов и не меняется при их движении."));
  check(ui_.phase, "Phase", QStringLiteral("&Фаза"), 1, 0, 1);
  check(ui_.normalise, "Normalise", QStringLiteral("&Нормировать к 1 кГц"), 1, 1, 1);
  check(ui_.exact, "Exact", QStringLiteral("&Кривая с точными (неокруглёнными) значениями деталей"), 2, 0, 2);
  layout->setColumnStretch(1, 1);
}

bool view_panel::automatic_axes() const { return ui_.automatic_axes->isChecked(); }

frequency_range view_panel::range() const {
  return ui_.wide_range->isChecked() ? frequency_range::wide : frequency_range::audio;
}

}  // namespace quarvelline::response
