// SPDX-License-Identifier: MIT
// The summary figures as the window's readouts, in the network's one table
// of figures, and a plain warning when the source or the load bends the
// curves, with the pots on sale that would not or where a buffer helps.
// Standard library only.
#pragma once

#include <string>
#include <vector>

#include "figures.h"
#include "network.h"
#include "number_text.h"

namespace quarvelline::response {

struct readout {
  std::string name;   // "Коэффициент передачи на 1 кГц"
  std::string value;  // "−20,8 дБ"; "нет" for a turnover that is never reached
};

// The figures with units and `separator`, in the order of network::figure_rows,
// then the pots of `series` that suit the stages.
std::vector<readout> readouts(const network::summary_figures& s, const network::pot_advice& advice,
                              network::pot_series series, text::decimal_separator separator);

// The warning, empty when the stages bend the curves by at most
// network::shape_error_limit_db:
//   "Сопротивление источника 10 кОм изменяет форму кривых на 3,72 дБ. Не больше 1 дБ — с
//   регуляторами ряда E6 от 680 кОм до 15 МОм, лучший — 15 МОм."
std::string stage_warning(const network::summary_figures& s, const network::controls& c,
                          const network::pot_advice& advice, network::pot_series series,
                          text::decimal_separator separator);

}  // namespace quarvelline::response
