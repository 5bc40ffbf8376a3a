// SPDX-License-Identifier: MIT
// quarvelline-response [R]: the response of the tone network, live.
#include "application.h"
#include "response_window.h"

int main(int argc, char** argv) {
  using namespace quarvelline;
  return ui::run_program(
      argc, argv, QStringLiteral(QUARVELLINE_APP_ID ".Response"), [](ui::platform& desktop) {
        auto window = std::make_unique<response::response_window>(
            desktop, response::real_window_desktop(), nullptr,
            response::response_window::first_calculation::after_shown);
        response::response_window& shown = *window;
        // R on the command line replaces the remembered one.
        return ui::program_window{std::move(window), [&shown](const QStringList& arguments) {
                                    if (arguments.size() > 1) shown.calculate(arguments.at(1));
                                  }};
      });
}
