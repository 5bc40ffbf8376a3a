// quarvelline-calc: reads one input text per line (UTF-8) from standard input
// and prints for each either the message or the seven display texts,
// separated by tabs.
//   printf '120\nabc\n' | quarvelline-calc --separator ,
#include <clocale>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "tone_block.h"

namespace {

// The first character of a UTF-8 text; "." when the text is empty or broken.
char32_t first_character(const char* s) {
  const auto* b = reinterpret_cast<const unsigned char*>(s);
  if (b[0] == 0) return U'.';
  if (b[0] < 0x80) return b[0];
  int length = b[0] >= 0xF0 ? 4 : b[0] >= 0xE0 ? 3 : b[0] >= 0xC0 ? 2 : 0;
  if (length == 0) return U'.';
  char32_t c = b[0] & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    if ((b[i] & 0xC0) != 0x80) return U'.';
    c = (c << 6) | (b[i] & 0x3F);
  }
  return c;
}

char32_t locale_decimal_separator() {
  std::setlocale(LC_ALL, "");
  const std::lconv* conventions = std::localeconv();
  return conventions ? first_character(conventions->decimal_point) : U'.';
}

int usage(const char* program) {
  std::fprintf(stderr,
               "usage: %s [--separator C]\n"
               "Reads resistances of R1 and R3 in kilohms, one per line, and prints\n"
               "C1 C2 C3 C4 R2 R4 R5 separated by tabs, or the message for the input.\n",
               program);
  return 2;
}

std::string outcome_line(const std::string& input, char32_t separator) {
  using namespace quarvelline;
  const tone_block_result result = compute_tone_block(input, separator);
  if (const auto* message = std::get_if<calc_message>(&result)) return std::string(message_text(*message));
  const std::optional<display_texts> texts = format_results(std::get<component_values>(result), separator);
  if (!texts) return std::string(message_text(calc_message::display_error));
  std::string line;
  for (const std::string& text : *texts) {
    if (!line.empty()) line += '\t';
    line += text;
  }
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  char32_t separator = locale_decimal_separator();
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--separator") == 0 && i + 1 < argc && argv[i + 1][0] != 0) {
      separator = first_character(argv[++i]);
    } else {
      return usage(argv[0]);
    }
  }
  std::string input;
  while (std::getline(std::cin, input)) {
    if (!input.empty() && input.back() == '\r') input.pop_back();
    std::cout << outcome_line(input, separator) << '\n';
  }
  return 0;
}
