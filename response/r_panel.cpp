// SPDX-License-Identifier: MIT
#include "r_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "named.h"
#include "own_font.h"
#include "tone_block.h"
#include "utf8_text.h"

namespace quarvelline::response {

// Builds one row of caption, field and button, and hands out the last two through ui() for the
// window to connect; nothing here reacts to input. Qt's parent chain owns the widgets. The
// ampersand in the button's text marks its Alt key, so the accessible name is given without it.
r_panel::r_panel(QWidget* owner) : QGroupBox(QStringLiteral("Исходные данные"), owner) {
  ui::named(this, "InputGroup");
  auto* row = new QHBoxLayout(this);
  auto* caption = new QLabel(ui::from_utf8(input_caption), this);
  ui_.r_field = ui::named(new QLineEdit(this), "RField");
  ui_.r_field->setAccessibleName(caption->text());
  take_any_text(ui_.r_field);
  caption->setBuddy(ui_.r_field);
  ui_.calculate = ui::named(new QPushButton(QStringLiteral("&Рассчитать"), this), "Calculate");
  ui_.calculate->setAccessibleName(QStringLiteral("Рассчитать"));
  row->addWidget(caption);
  row->addWidget(ui_.r_field);
  row->addWidget(ui_.calculate);
}

}  // namespace quarvelline::response
