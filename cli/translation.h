// SPDX-License-Identifier: MIT
// quarvelline-calc's texts in the user's language: GNU gettext's catalogue,
// found from the program's own folder (so the build tree speaks it too), in
// the language the locale names, as every Debian tool chooses it. Numbers
// keep the "C" conventions: the program picks their separator itself.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>

// Marks a text that a table keeps in English for xgettext; translated()
// words it where it is shown.
#define N_(text) text

namespace quarvelline::cli {

// The catalogue's name: quarvelline-calc.mo.
inline constexpr const char* text_domain = "quarvelline-calc";

// Takes the environment's locale for the messages and their characters and
// binds the catalogue beside the program. Without it every text stays
// English, as in the "C" locale.
void use_the_users_language();

// `english` in the user's language, or itself when the catalogue has no
// translation of it.
std::string translated(std::string_view english);

// One "{name}" of a pattern and what stands for it.
struct field {
  std::string_view name;
  std::string_view text;
};

// `pattern` with each "{name}" of `fields` replaced by its text in one pass,
// so that a text put in (an argument quoted) is never read for names; an
// unknown "{...}" stays as it is.
//   filled("'{option}' needs {x}", {{"option", "--{x}"}}) -> "'--{x}' needs {x}"
std::string filled(std::string_view pattern, std::span<const field> fields);
std::string filled(std::string_view pattern, std::initializer_list<field> fields);

// translated(english) filled with `fields`.
std::string translated(std::string_view english, std::initializer_list<field> fields);

}  // namespace quarvelline::cli
