// SPDX-License-Identifier: MIT
#include "pots_panel.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>

#include "named.h"
#include "panel_widgets.h"
#include "utf8_text.h"
#include "window_figure.h"

namespace quarvelline::response {

namespace {

using ui::from_utf8;
using ui::named;

// The slider counts in whole steps, so its range is the scale times the steps per unit: a scale of
// 10 with 10 steps per unit gives 0 to 100.
constexpr int slider_top = scale_top * slider_steps_per_unit;

// The fixed texts of one pot. The key also serves as the slider's object name, so changing it
// affects both uses.
struct pot_row {
  const char* caption;
  const char* key;  // in the settings
};
// Indexed by network::pot_role, as are the widget arrays, so R1 for treble must stay before R3 for
// bass.
constexpr std::array<pot_row, 2> pot_rows = {
    {{"Регулятор высоких частот R1", "treble"}, {"Регулятор низких частот R3", "bass"}}};

// The law by its ГОСТ group and the marking it is sold under:
//   audio -> "обратнологарифмический (группа В, маркировка A)"
//   smooth_audio -> "показательный (группа В)"
QString taper_caption(const network::taper_name& t) {
  QString text = from_utf8(t.russian) + QStringLiteral(" (группа ") + from_utf8(t.group);
  if (!t.asian.empty()) text += QStringLiteral(", маркировка ") + from_utf8(t.asian);
  return text + QLatin1Char(')');
}

// Relies on the constructor adding the tapers in the order of taper_names. An index of -1, for no
// selection, gives the first taper.
const network::taper_name& chosen_taper(const QComboBox* box) {
  return network::taper_names[std::size_t(
      std::clamp(box->currentIndex(), 0, int(network::taper_names.size()) - 1))];
}

}  // namespace

const char* pots_panel::key(network::pot_role role) { return pot_rows[std::size_t(role)].key; }

// Builds the same set of widgets for both pots, from pot_rows. The position labels stay empty and
// M stays enabled until show_state is called, and no signals are connected here, so the owner has
// to call it once at the start and after each change.
pots_panel::pots_panel(QWidget* owner) : QGroupBox(QStringLiteral("Регуляторы"), owner) {
  named(this, "PotsGroup");
  auto* layout = new QVBoxLayout(this);
  for (std::size_t i = 0; i < pot_rows.size(); ++i) {
    const QString caption = QString::fromUtf8(pot_rows[i].caption);
    auto* title = new QLabel(caption + QLatin1Char(':'), this);
    auto* row = new QHBoxLayout;
    QSlider* slider = ui_.sliders[i] = named(new QSlider(Qt::Horizontal, this), pot_rows[i].key);
    slider->setRange(0, slider_top);
    slider->setSingleStep(1);
    // A page step or a tick is one whole unit of the scale, ten times the arrow key's step.
    slider->setPageStep(slider_steps_per_unit);
    slider->setTickInterval(slider_steps_per_unit);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setAccessibleName(caption + QStringLiteral(", положение от 0 до 10"));
    title->setBuddy(slider);
    ui_.positions[i] = new QLabel(this);
    ui_.positions[i]->setMinimumWidth(36);
    ui_.positions[i]->setAccessibleName(caption + QStringLiteral(", положение"));
    row->addWidget(slider, 1);
    row->addWidget(ui_.positions[i]);

    auto* taper_row = new QHBoxLayout;
    QComboBox* taper = ui_.tapers[i] = new QComboBox(this);
    // The box shows the full caption, while the item's data holds the short option name, which
    // does not depend on the wording.
    for (const network::taper_name& t : network::taper_names)
      taper->addItem(taper_caption(t), from_utf8(t.option));
    taper->setAccessibleName(caption + QStringLiteral(", закон изменения сопротивления"));
    // The box works in percent and the network in shares, so the limits are multiplied by 100 here
    // and read_controls divides by 100.
    QDoubleSpinBox* mid = ui_.mids[i] =
        make_number(network::lowest_mid * 100, network::highest_mid * 100, 1, QStringLiteral(" %"),
                    caption + QStringLiteral(", доля сопротивления в середине (M)"), this);
    taper_row->addWidget(new QLabel(QStringLiteral("Закон:"), this));
    taper_row->addWidget(taper, 1);

    // M beside the ends rather than the law, so that the law's full name fits a narrow column.
    auto* end_row = new QHBoxLayout;
    ui_.end_ohms[i] = make_number(0, 100000, 0, QStringLiteral(" Ом"),
                                  caption + QStringLiteral(", остаточное сопротивление на концах"), this);
    end_row->addWidget(new QLabel(QStringLiteral("M ="), this));
    end_row->addWidget(mid);
    end_row->addStretch(1);
    end_row->addWidget(new QLabel(QStringLiteral("Остаточное сопротивление на концах:"), this));
    end_row->addWidget(ui_.end_ohms[i]);
    layout->addWidget(title);
    layout->addLayout(row);
    layout->addLayout(taper_row);
    layout->addLayout(end_row);
  }
}

void pots_panel::read_controls(network::controls& c) const {
  // The cast comes before the division: two integers would give 0 everywhere below the top. With a
  // top of 100, a slider at 50 gives 0.5.
  c.treble = double(ui_.sliders[std::size_t(network::pot_role::treble)]->value()) / slider_top;
  c.bass = double(ui_.sliders[std::size_t(network::pot_role::bass)]->value()) / slider_top;
  for (std::size_t i = 0; i < c.tapers.size(); ++i) {
    // M is read even while its box is disabled, so a taper that takes no M still carries the
    // number; 10 % becomes 0.1.
    c.tapers[i] = {chosen_taper(ui_.tapers[i]).kind, ui_.mids[i]->value() / 100};
    c.end_ohms[i] = ui_.end_ohms[i]->value();
  }
}

void pots_panel::show_state(text::decimal_separator separator) {
  for (std::size_t i = 0; i < ui_.sliders.size(); ++i) {
    // Divides by the steps per unit and not by slider_top, because the label shows the scale and
    // not the share: a slider at 50 reads "5,0".
    ui_.positions[i]->setText(
        from_utf8(text::number_text(double(ui_.sliders[i]->value()) / slider_steps_per_unit, 1, separator)));
    // Disabling the box keeps its number, so M is back as it was when a taper that takes it is
    // chosen again.
    ui_.mids[i]->setEnabled(chosen_taper(ui_.tapers[i]).has_mid);
  }
}

}  // namespace quarvelline::response
