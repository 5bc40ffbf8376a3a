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
  std::string name;  // "Коэффициент передачи на 1 кГц"
  std::string value;  // "−20,84 дБ"; "нет" for a turnover never reached, "не вычисляется" for no number
};

// Every figure with its unit and `separator`, one row each in the order of
// network::figure_rows, then two rows: the pots of `series` that suit the
// stages and the best of them. A figure that is no number reads "не вычисляется",
// and so does a turnover whose curve is no number (its boost or cut), which
// the library reports as never reached.
std::vector<readout> readouts(const network::summary_figures& s, const network::pot_advice& advice,
                              network::pot_series series, text::decimal_separator separator);

// The warning, one sentence, empty when the stages bend the curves by at
// most network::shape_error_limit_db. The pots are those of `advice`, which
// the caller takes from network::advise_pot with the same `series`; when
// none suits, the buffer that would help:
//   "Выходное сопротивление источника 38 кОм искажает АЧХ на 3,72 дБ; не больше 1 дБ — при R не
//   менее 680 кОм (ряд E6), лучший — 4,7 МОм."
//   "Источник и нагрузка искажают АЧХ на 3,50 дБ, и ни один регулятор ряда E6 не удерживает
//   искажение в пределах 1 дБ: поставьте буфер (катодный или эмиттерный повторитель) между
//   источником и регулятором тембра."
std::string stage_warning(const network::summary_figures& s, const network::controls& c,
                          const network::pot_advice& advice, network::pot_series series,
                          text::decimal_separator separator);

}  // namespace quarvelline::response
