// SPDX-License-Identifier: MIT
// The window's report bytes for an input text and seven label texts, on
// standard output: what the page's report must equal.
//   report_probe INPUT C1 C2 C3 C4 R2 R4 R5
#include <cstdio>
#include <string>

#include "report.h"

int main(int argc, char** argv) {
  if (argc != 2 + static_cast<int>(quarvelline::result_field_count)) return 2;
  quarvelline::result_texts texts;
  for (std::size_t i = 0; i < texts.size(); ++i) texts[i] = argv[i + 2];
  const std::string bytes = quarvelline::report_bytes(argv[1], texts);
  return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() && std::fflush(stdout) == 0 ? 0
                                                                                                        : 1;
}
