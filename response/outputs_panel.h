// SPDX-License-Identifier: MIT
// The response window's outputs: the plot, the summary figures below it or,
// in a wide window, beside it, and the stages' warning below them.
#pragma once

#include <QWidget>
#include <vector>

#include "stage_advice.h"

class QBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace quarvelline::response {

class figure_view;

class outputs_panel : public QWidget {
  Q_OBJECT

 public:
  struct widgets {
    figure_view* plot = nullptr;
    QTableWidget* readouts = nullptr;  // none until the first figures
    QLabel* warning = nullptr;
    QProgressBar* progress = nullptr;  // of the tolerance band, under the plot while it runs
    QPushButton* cancel_band = nullptr;
  };

  explicit outputs_panel(QWidget* owner = nullptr);
  const widgets& ui() const { return ui_; }

  // The figures as rows of the table, the first rows in sight; none: an empty table.
  void show_readouts(const std::vector<readout>& rows);
  // The warning below the figures, hidden when `text` is empty.
  void show_warning(const QString& text);
  // The band's progress and «Прервать» while a band of `samples` runs, hidden otherwise.
  void show_band_running(bool running, int samples = 0);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The readouts beside the plot where the panel is wide enough, all of them
  // in sight; below it otherwise, no taller than their share of the column,
  // the plot keeping the rest.
  void fit_readouts();
  QTableWidget* readouts_table();

  widgets ui_;
  QBoxLayout* body_ = nullptr;  // the plot, then the readouts
  bool beside_ = false;
  int readouts_height_ = 0;      // below the plot: the rows in sight, up to readouts_in_sight
  int all_readouts_height_ = 0;  // beside it: every row
};

}  // namespace quarvelline::response
