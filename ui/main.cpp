// SPDX-License-Identifier: MIT
// Кварвеллин: a calculator of passive tone-control networks.
#include "application.h"

int main(int argc, char** argv) { return quarvelline::ui::run_program(argc, argv); }
