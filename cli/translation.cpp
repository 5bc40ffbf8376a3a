// SPDX-License-Identifier: MIT
#include "translation.h"

#include <libintl.h>

#include <clocale>
#include <filesystem>
#include <system_error>

namespace quarvelline::cli {

void use_the_users_language() {
  // The language and the characters only, each on its own so that a bad
  // LC_TIME cannot silence a good LC_MESSAGES; LC_NUMERIC stays "C", as the
  // numbers choose their separator themselves.
  std::setlocale(LC_CTYPE, "");
  if (std::setlocale(LC_MESSAGES, "") == nullptr) return;  // an unknown locale: English
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  // Without its own path the program looks where glibc looks by default.
  if (!error) {
    const std::filesystem::path catalogues =
        (program.parent_path() / QUARVELLINE_LOCALE_FROM_PROGRAM).lexically_normal();
    bindtextdomain(text_domain, catalogues.c_str());
  }
  // The value messages are UTF-8 whatever the locale's character set.
  bind_textdomain_codeset(text_domain, "UTF-8");
}

std::string translated(std::string_view english) {
  if (english.empty()) return {};  // gettext's "" is the catalogue's header
  const std::string id(english);
  return dgettext(text_domain, id.c_str());
}

std::string filled(std::string_view pattern, std::span<const field> fields) {
  std::string out;
  while (!pattern.empty()) {
    const std::size_t open = pattern.find('{');
    out += pattern.substr(0, open);
    if (open == std::string_view::npos) break;
    pattern.remove_prefix(open);
    const std::size_t close = pattern.find('}');
    const std::string_view name = close == std::string_view::npos ? "" : pattern.substr(1, close - 1);
    const field* match = nullptr;
    for (const field& f : fields)
      if (!name.empty() && f.name == name) match = &f;
    if (match == nullptr) {
      out += '{';
      pattern.remove_prefix(1);
      continue;
    }
    out += match->text;
    pattern.remove_prefix(close + 1);
  }
  return out;
}

std::string filled(std::string_view pattern, std::initializer_list<field> fields) {
  return filled(pattern, std::span<const field>(fields.begin(), fields.size()));
}

std::string translated(std::string_view english, std::initializer_list<field> fields) {
  return filled(translated(english), fields);
}

}  // namespace quarvelline::cli
