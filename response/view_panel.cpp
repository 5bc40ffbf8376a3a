// SPDX-License-Identifier: MIT
#include "view_panel.h"

#include <QCheckBox>
#include <QVBoxLayout>

#include "named.h"

namespace quarvelline::response {

view_panel::view_panel(QWidget* owner) : QGroupBox(QStringLiteral("График"), owner) {
  ui::named(this, "ViewGroup");
  auto* layout = new QVBoxLayout(this);
  const auto check = [&](QCheckBox*& box, const char* name, const QString& text) {
    box = ui::named(new QCheckBox(text, this), name);
    box->setAccessibleName(QString(text).remove(QLatin1Char('&')));
    layout->addWidget(box);
  };
  check(ui_.wide_range, "WideRange", QStringLiteral("&Частоты от 10 Гц до 100 кГц"));
  check(ui_.phase, "Phase", QStringLiteral("&Фаза"));
  check(ui_.normalise, "Normalise", QStringLiteral("&Нормировать к 1 кГц"));
  check(ui_.exact, "Exact", QStringLiteral("&Кривая с точными (неокруглёнными) значениями деталей"));
}

frequency_range view_panel::range() const {
  return ui_.wide_range->isChecked() ? frequency_range::wide : frequency_range::audio;
}

}  // namespace quarvelline::response
