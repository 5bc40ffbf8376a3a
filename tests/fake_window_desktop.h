// SPDX-License-Identifier: MIT
// What the response window's tests put in place of the desktop's open
// dialog and programs, and the parts they compare the window's with.
#pragma once

#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <variant>
#include <vector>

#include "network.h"
#include "response_window.h"
#include "tone_block.h"

namespace quarvelline::testing_window {

// Answers the open dialog from `choice`, finds only the programs in
// `programs` and records each start instead of starting anything.
class fake_window_desktop : public response::window_desktop {
 public:
  struct start {
    QString program;
    QStringList arguments;
  };

  std::optional<QString> choice;
  std::map<QString, QString> programs;  // name -> full path
  bool starts = true;
  std::vector<start> started;

  std::optional<QString> choose_open_file(QWidget*, const QString&, const QStringList&) override {
    return choice;
  }
  std::optional<QString> find_program(const QString& name) override {
    const auto found = programs.find(name);
    if (found == programs.end()) return std::nullopt;
    return found->second;
  }
  bool start_program(const QString& program, const QStringList& arguments) override {
    started.push_back({program, arguments});
    return starts;
  }
};

// The parts for R as the window takes them by default, worked out here from
// the core's components: resistors from E24, capacitors from E12, or every
// part unrounded.
inline network::part_values standard_parts_for(float r_kohm, bool exact = false) {
  const auto computed = std::get<component_values>(compute_components(r_kohm));
  network::value_choice choice{.resistor_series = network::e_series::e24,
                               .capacitor_series = network::e_series::e12};
  if (exact) choice = {.origin = network::value_origin::exact_single};
  return *network::part_values_from_components(computed, choice);
}

}  // namespace quarvelline::testing_window
