// SPDX-License-Identifier: MIT
#include "outputs_panel.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "figure_view.h"
#include "named.h"
#include "panel_widgets.h"
#include "utf8_text.h"

namespace quarvelline::response {

namespace {

// Rows of figures the window shows below the plot without scrolling, as many as the plot leaves room for.
constexpr int readouts_in_sight = 10;
// Beside the plot, all of them, where the figure keeps at least this width.
constexpr int least_figure_width_beside = 560;
constexpr int readouts_least_width = 420;
// At most this share of the column's height for the readouts; the plot keeps the rest.
constexpr double readouts_height_share = 0.3;
constexpr int readouts_least_rows = 3;

}  // namespace

outputs_panel::outputs_panel(QWidget* owner) : QWidget(owner) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins({});
  ui_.plot = ui::named(new figure_view(this), "Plot");
  ui_.plot->setAccessibleName(QStringLiteral("График АЧХ"));
  // The plot and the readouts below it, or beside it where the panel is wide (fit_readouts).
  body_ = new QBoxLayout(QBoxLayout::TopToBottom);
  body_->addWidget(ui_.plot, 1);
  layout->addLayout(body_, 1);
  auto* band_row = new QHBoxLayout;
  ui_.progress = ui::named(new QProgressBar(this), "BandProgress");
  ui_.progress->setAccessibleName(QStringLiteral("Расчёт разброса"));
  ui_.progress->setVisible(false);
  ui_.cancel_band = ui::named(new QPushButton(QStringLiteral("Прервать"), this), "CancelBand");
  ui_.cancel_band->setAccessibleName(QStringLiteral("Прервать расчёт разброса"));
  ui_.cancel_band->setVisible(false);
  band_row->addWidget(ui_.progress, 1);
  band_row->addWidget(ui_.cancel_band);
  layout->addLayout(band_row);
  ui_.warning = ui::named(new QLabel(this), "Warning");
  ui_.warning->setWordWrap(true);
  ui_.warning->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  ui_.warning->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  ui_.warning->setAccessibleName(QStringLiteral("Предупреждение"));
  // Below the table, the column's whole width to wrap in, and only when it says something.
  ui_.warning->setVisible(false);
  layout->addWidget(ui_.warning);
}

// Made with the first figures, which come from another thread after the window
// opens: an empty table would only hold up the opening.
QTableWidget* outputs_panel::readouts_table() {
  if (ui_.readouts != nullptr) return ui_.readouts;
  auto* table = ui_.readouts =
      ui::named(plain_table(0, {QStringLiteral("Показатель"), QStringLiteral("Значение")}, this), "Readouts");
  table->setAccessibleName(QStringLiteral("Показатели регулятора"));
  // Sized to the contents, never stretched: the table's width is what they need.
  table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setMinimumWidth(readouts_least_width);
  table->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  body_->addWidget(table, 0, beside_ ? Qt::AlignTop : Qt::AlignLeft);
  table->show();  // in the frame that brings the figures, not one later
  return table;
}

void outputs_panel::show_readouts(const std::vector<readout>& rows) {
  if (rows.empty() && ui_.readouts == nullptr) return;
  QTableWidget* table = readouts_table();
  table->setRowCount(int(rows.size()));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    table->setItem(int(i), 0, read_only_item(ui::from_utf8(rows[i].name)));
    table->setItem(int(i), 1, read_only_item(ui::from_utf8(rows[i].value)));
  }
  if (rows.empty()) return;
  // Below the plot the boosts, ranges and turnovers in sight, the plot still tall; the rest a scroll away.
  const int frame_height = table->horizontalHeader()->sizeHint().height() + 2 * table->frameWidth();
  readouts_height_ = frame_height + std::min(table->rowCount(), readouts_in_sight) * table->rowHeight(0);
  all_readouts_height_ = frame_height + table->rowCount() * table->rowHeight(0);
  // Wide enough for the longest name and value beside the scroll bar.
  table->resizeColumnsToContents();
  int width = 2 * table->frameWidth() + table->verticalScrollBar()->sizeHint().width();
  for (int column = 0; column < table->columnCount(); ++column) width += table->columnWidth(column);
  table->setMinimumWidth(std::max(width, readouts_least_width));
  fit_readouts();
}

void outputs_panel::fit_readouts() {
  QTableWidget* table = ui_.readouts;
  if (table == nullptr) return;
  const bool beside = width() - table->minimumWidth() >= least_figure_width_beside;
  if (beside != beside_) {
    beside_ = beside;
    body_->setDirection(beside ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    body_->setAlignment(table, beside ? Qt::AlignTop : Qt::AlignLeft);
  }
  if (readouts_height_ == 0) return;
  if (beside) {
    table->setFixedHeight(std::min(all_readouts_height_, height()));
    return;
  }
  const int least = table->horizontalHeader()->sizeHint().height() + 2 * table->frameWidth() +
                    readouts_least_rows * table->rowHeight(0);
  const int share = int(std::lround(readouts_height_share * height()));
  table->setFixedHeight(std::min(readouts_height_, std::max(least, share)));
}

void outputs_panel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  fit_readouts();
}

void outputs_panel::show_band_running(bool running, int samples) {
  if (running) {
    ui_.progress->setRange(0, samples);
    ui_.progress->setValue(0);
  }
  ui_.progress->setVisible(running);
  ui_.cancel_band->setVisible(running);
}

void outputs_panel::show_warning(const QString& text) {
  ui_.warning->setText(text);
  ui_.warning->setVisible(!text.isEmpty());
}

}  // namespace quarvelline::response
