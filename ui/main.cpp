// SPDX-License-Identifier: MIT
// Кварвеллин: a calculator of passive tone-control networks.
#include "Unit_Quarvelline.h"
#include "application.h"

int main(int argc, char** argv) {
  using namespace quarvelline;
  return ui::run_program(argc, argv, QStringLiteral(QUARVELLINE_APP_ID), [](ui::platform& desktop) {
    return ui::program_window{std::make_unique<TQuarvelline>(desktop)};  // becomes Quarvelline
  });
}
