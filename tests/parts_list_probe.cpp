// SPDX-License-Identifier: MIT
// Writes the parts list CSV of a design with "," as decimal separator, for
// the spreadsheet test: R = 4.7 with a typed and a designed part, a source
// and a load.
#include <cstdio>
#include <string>

#include "parts_list.h"

int main() {
  using namespace quarvelline;
  response::parts_list_request r;
  r.r_kohm = "4.7";
  r.used.pot_ohms = 4700;
  r.used.fixed = {33e-9, 0.56e-6, 0.82e-6, 8.2e-6, 470, 47, 282.5};
  r.origins[1] = project::part_origin::typed;
  r.origins[6] = project::part_origin::designed;
  r.controls.source_ohms = 38000;
  r.controls.load_ohms = 1e6;
  r.controls.load_farads = 1.5e-10;
  const std::string csv = response::parts_list_csv(r);
  return std::fwrite(csv.data(), 1, csv.size(), stdout) == csv.size() && std::fflush(stdout) == 0 ? 0 : 1;
}
