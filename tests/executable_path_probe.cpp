// SPDX-License-Identifier: MIT
// Prints the desktop layer's path of this very program, byte for byte, so a
// test can copy it into a folder with an odd name and ask it where it is.
#include <QCoreApplication>
#include <cstdio>

#include "platform.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const std::string path = quarvelline::ui::desktop_platform().executable_path().native();
  return std::fwrite(path.data(), 1, path.size(), stdout) == path.size() && std::fflush(stdout) == 0 ? 0 : 1;
}
