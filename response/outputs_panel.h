// SPDX-License-Identifier: MIT
// The response window's outputs: the plot, the summary figures beside it and
// the stages' warning below them.
#pragma once

#include <QWidget>
#include <vector>

#include "stage_advice.h"

class QLabel;
class QTableWidget;

namespace quarvelline::response {

class figure_view;

class outputs_panel : public QWidget {
  Q_OBJECT

 public:
  struct widgets {
    figure_view* plot = nullptr;
    QTableWidget* readouts = nullptr;
    QLabel* warning = nullptr;
  };

  explicit outputs_panel(QWidget* owner = nullptr);
  const widgets& ui() const { return ui_; }

  // The figures as rows of the table, the first rows in sight; none: an empty table.
  void show_readouts(const std::vector<readout>& rows);
  // The warning below the figures, hidden when `text` is empty.
  void show_warning(const QString& text);

 private:
  widgets ui_;
};

}  // namespace quarvelline::response
