// SPDX-License-Identifier: MIT
// The summary figures as the window's readouts, and a plain warning when the
// source or the load bends the curves, with the R that would avoid it: a
// source matters less with a larger R, a load less with a smaller one.
// Standard library only.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "network.h"
#include "number_text.h"

namespace quarvelline::response {

// Points a decade of the summary figures, as quarvelline-calc takes by default.
inline constexpr int summary_per_decade = 10;

struct readout {
  std::string name;   // "Коэффициент передачи на 1 кГц"
  std::string value;  // "−20,8 дБ"; "нет" for a turnover that is never reached
};

// The figures with units and `separator`, in the order of summary_figures.
std::vector<readout> readouts(const network::summary_figures& s, text::decimal_separator separator);

enum class stage_part { source, load };

// Among the E12 values of the accepted R (lowest_r_kohm to highest_r_kohm), the one
// nearest `r_kohm` on the side where the part bends the curves by at most
// network::stage_error_limit_db (above R for the source, below it for the load), with the
// parts chosen by `choice` and the same controls; nothing when none does.
//   r_avoiding(source, 10, {}, {.source_ohms = 5000}) -> 47 (say)
std::optional<double> r_avoiding(stage_part part, float r_kohm, const network::value_choice& choice,
                                 const network::controls& c);

// The warning, empty when the stages bend the curves by at most
// network::stage_error_limit_db; `source_r` and `load_r` as r_avoiding found them.
std::string stage_warning(const network::summary_figures& s, const network::controls& c,
                          std::optional<double> source_r, std::optional<double> load_r,
                          text::decimal_separator separator);

}  // namespace quarvelline::response
