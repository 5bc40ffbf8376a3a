// SPDX-License-Identifier: MIT
#include "outputs_panel.h"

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

// Rows of figures the window shows without scrolling, as many as the plot leaves room for.
constexpr int readouts_in_sight = 10;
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
  layout->addWidget(ui_.plot, 1);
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
  auto* row = new QHBoxLayout;
  ui_.readouts =
      ui::named(plain_table(0, {QStringLiteral("Показатель"), QStringLiteral("Значение")}, this), "Readouts");
  ui_.readouts->setAccessibleName(QStringLiteral("Показатели регулятора"));
  // Sized to the contents, never stretched: the table's width is what they need.
  ui_.readouts->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  ui_.readouts->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ui_.readouts->setMinimumWidth(readouts_least_width);
  ui_.readouts->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  row->addWidget(ui_.readouts);
  ui_.warning = ui::named(new QLabel(this), "Warning");
  ui_.warning->setWordWrap(true);
  ui_.warning->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  ui_.warning->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  ui_.warning->setAccessibleName(QStringLiteral("Предупреждение"));
  // Below the table, the column's whole width to wrap in, and only when it says something.
  ui_.warning->setVisible(false);
  row->addStretch(1);
  layout->addLayout(row);
  layout->addWidget(ui_.warning);
}

void outputs_panel::show_readouts(const std::vector<readout>& rows) {
  QTableWidget* table = ui_.readouts;
  table->setRowCount(int(rows.size()));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    table->setItem(int(i), 0, read_only_item(ui::from_utf8(rows[i].name)));
    table->setItem(int(i), 1, read_only_item(ui::from_utf8(rows[i].value)));
  }
  if (rows.empty()) return;
  // The boosts, ranges and turnovers in sight, the plot still tall; the rest a scroll away.
  int height = table->horizontalHeader()->height() + 2 * table->frameWidth();
  for (int row = 0; row < std::min(table->rowCount(), readouts_in_sight); ++row)
    height += table->rowHeight(row);
  table->setFixedHeight(height);
  // Wide enough for the longest name and value beside the scroll bar.
  table->resizeColumnsToContents();
  int width = 2 * table->frameWidth() + table->verticalScrollBar()->sizeHint().width();
  for (int column = 0; column < table->columnCount(); ++column) width += table->columnWidth(column);
  table->setMinimumWidth(std::max(width, readouts_least_width));
}

void outputs_panel::fit_readouts() {
  QTableWidget* table = ui_.readouts;
  if (readouts_height_ == 0) return;
  const int row_height = table->rowCount() > 0 ? table->rowHeight(0) : 0;
  const int least =
      table->horizontalHeader()->height() + 2 * table->frameWidth() + readouts_least_rows * row_height;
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
