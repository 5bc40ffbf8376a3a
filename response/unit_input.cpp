// SPDX-License-Identifier: MIT
#include "unit_input.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <span>
#include <stdexcept>
#include <system_error>

#include "network.h"

namespace quarvelline::response {

namespace {

// ---- The words a user types ----

// A prefix: its power of ten and the quantity it belongs to. Longer texts
// first, so that «мк» wins over «м».
struct prefix_word {
  std::string_view text;
  quantity kind;
  int exponent;
};
constexpr std::array<prefix_word, 17> prefix_words = {{
    {"мк", quantity::capacitance, -6},
    {"µ", quantity::capacitance, -6},  // U+00B5 micro sign
    {"μ", quantity::capacitance, -6},  // U+03BC Greek mu
    {"u", quantity::capacitance, -6},
    {"п", quantity::capacitance, -12},
    {"p", quantity::capacitance, -12},
    {"н", quantity::capacitance, -9},
    {"n", quantity::capacitance, -9},
    {"к", quantity::resistance, 3},
    {"К", quantity::resistance, 3},
    {"k", quantity::resistance, 3},
    {"K", quantity::resistance, 3},
    {"М", quantity::resistance, 6},  // Cyrillic capital
    {"M", quantity::resistance, 6},  // Latin capital
    {"Г", quantity::resistance, 9},
    {"G", quantity::resistance, 9},
    {"R", quantity::resistance, 0},  // "4R7", "47R": ohms as marked on a part
}};
// Milli stands apart from the prefix table because it belongs to neither quantity: read_suffix
// looks for it first, and suffix_refusal turns it down whatever the field holds.
constexpr std::array<std::string_view, 2> milli_words = {"м", "m"};

struct unit_word {
  std::string_view text;
  quantity kind;
};
// The first match wins in word_at_front, so "ohms" has to stand before "ohm"; the other way round
// "ohms" would leave an "s" behind and the text would not be understood.
constexpr std::array<unit_word, 12> unit_words = {{
    {"Ом", quantity::resistance},
    {"ом", quantity::resistance},
    {"ОМ", quantity::resistance},
    {"Ω", quantity::resistance},  // U+03A9
    {"Ω", quantity::resistance},  // U+2126 ohm sign
    {"ohms", quantity::resistance},
    {"ohm", quantity::resistance},
    {"Ohm", quantity::resistance},
    {"OHM", quantity::resistance},
    {"Ф", quantity::capacitance},
    {"ф", quantity::capacitance},
    {"F", quantity::capacitance},
}};

// Some of these take several bytes in UTF-8, so they are matched and removed as whole sequences,
// not byte by byte.
constexpr std::array<std::string_view, 5> spaces = {" ", "\t", "\u00A0", "\u202F", "\u2009"};

// What value_text writes, by quantity: the prefixes read_value reads back.
struct written_unit {
  int exponent;
  std::string_view name;
};
// Both written-unit tables must stay in ascending order of exponent: value_number starts from the
// first entry as its fallback and keeps the last one that is not too large.
constexpr std::array<written_unit, 4> ohm_units = {{{0, "Ом"}, {3, "кОм"}, {6, "МОм"}, {9, "ГОм"}}};
// No "мФ": read_value takes a lower-case «м» for a slip, so 1 mF is written "1000 мкФ".
constexpr std::array<written_unit, 4> farad_units = {{{-12, "пФ"}, {-9, "нФ"}, {-6, "мкФ"}, {0, "Ф"}}};

std::span<const written_unit> written_units(quantity kind) {
  if (kind == quantity::resistance) return ohm_units;
  return farad_units;
}

// ---- Reading ----

std::string without_spaces(std::string_view text) {
  std::string out;
  while (!text.empty()) {
    bool skipped = false;
    for (const std::string_view space : spaces)
      if (text.starts_with(space)) {
        text.remove_prefix(space.size());
        skipped = true;
        break;
      }
    // Start over after a removed space, since the next bytes may be another one; only a byte that
    // begins no listed space is copied.
    if (skipped) continue;
    out += text.front();
    text.remove_prefix(1);
  }
  return out;
}

// Compares ASCII codes only, so the result depends on no locale and a byte of a multi-byte
// character is never taken for a digit.
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The number at the front of the text, its decimal mark made '.', and
// whether it has a point or an exponent.
struct number_part {
  std::string mantissa;  // "-0.022", "4"
  std::string exponent;  // "-3" of "1e-3", empty when none
  std::size_t marks = 0;
  bool has_digits = false;
  std::string_view rest;
};

// Takes marks without limit and only counts them, so that "1,2,3" is consumed as one number and
// read_value can refuse it by the count. The digits are copied, but `rest` is a view into the
// caller's text, which must outlive the result.
number_part take_number(std::string_view text, text::decimal_separator separator) {
  number_part n;
  if (text.starts_with('-')) {
    n.mantissa += '-';
    text.remove_prefix(1);
  }
  while (!text.empty()) {
    if (is_digit(text.front())) {
      n.has_digits = true;
      n.mantissa += text.front();
      text.remove_prefix(1);
    } else if (text.starts_with(',') || text.starts_with('.')) {
      n.mantissa += '.';
      ++n.marks;
      text.remove_prefix(1);
    } else if (text.starts_with(separator.utf8())) {
      n.mantissa += '.';
      ++n.marks;
      text.remove_prefix(separator.utf8().size());
    } else {
      break;
    }
  }
  // An exponent only where digits follow the "e", so "e" alone stays in the rest.
  if (n.has_digits && (text.starts_with('e') || text.starts_with('E'))) {
    // `at` looks past the "e" and an optional sign; the text is shortened only once a digit is
    // found there.
    std::size_t at = 1;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
    if (at < text.size() && is_digit(text[at])) {
      std::size_t end = at;
      while (end < text.size() && is_digit(text[end])) ++end;
      n.exponent = std::string(text.substr(1, end - 1));
      // std::from_chars, which reads this later, takes a leading minus but not a plus.
      if (n.exponent.starts_with('+')) n.exponent.erase(0, 1);
      text.remove_prefix(end);
    }
  }
  n.rest = text;
  return n;
}

// Returns the first entry that begins the text, not the longest, so the order of a table decides
// between words that share a beginning. The pointer leads into the table passed in, here the
// constants above; null means no match.
template <std::size_t n, typename word>
const word* word_at_front(std::string_view text, const std::array<word, n>& words) {
  for (const word& w : words)
    if (text.starts_with(w.text)) return &w;
  return nullptr;
}

bool milli_at_front(std::string_view text) {
  for (const std::string_view m : milli_words)
    if (text.starts_with(m)) return true;
  return false;
}

// "inf", "nan", "infinity", "∞", any case, after an optional minus.
bool names_no_finite_number(std::string_view text) {
  if (text.starts_with('-')) text.remove_prefix(1);
  if (text == "∞") return true;
  std::string lower;
  for (const char c : text) lower += (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
  return lower == "inf" || lower == "infinity" || lower == "nan";
}

unit_reading refused(input_refusal why) { return {0, why}; }

// The suffix after the number: a prefix and a unit word, each optional; or,
// for an integer, a prefix standing for the point and the fraction's digits.
struct suffix {
  const prefix_word* prefix = nullptr;
  const unit_word* unit = nullptr;
  std::string fraction;  // «4к7»: "7"
  bool milli = false;
  bool understood = false;
};

// Reads in a fixed order: milli, prefix, fraction digits, unit word. `integer` says the number had
// neither a mark nor an exponent. An empty rest counts as understood, which is how a plain number
// gets through. Whether the words suit the field is left to suffix_refusal.
suffix read_suffix(std::string_view rest, bool integer) {
  suffix s;
  // «мк» also begins with «м», so it is let through to the prefix table. What follows a milli is
  // not examined: «22 мОм» is refused as milli too.
  if (milli_at_front(rest) && !rest.starts_with("мк")) {
    s.milli = true;
    s.understood = true;
    return s;
  }
  s.prefix = word_at_front(rest, prefix_words);
  if (s.prefix) rest.remove_prefix(s.prefix->text.size());
  // The prefix can stand for the point only if the number has none yet: in «4,7к7» the last 7
  // stays in the rest, and the text is not understood.
  if (s.prefix && integer)
    while (!rest.empty() && is_digit(rest.front())) {
      s.fraction += rest.front();
      rest.remove_prefix(1);
    }
  s.unit = word_at_front(rest, unit_words);
  if (s.unit) rest.remove_prefix(s.unit->text.size());
  s.understood = rest.empty();
  return s;
}

// Why the suffix does not suit the field, if it does not.
std::optional<input_refusal> suffix_refusal(const suffix& s, const unit_field& field) {
  if (s.milli) return input_refusal::milli;
  // Prefix and unit are both checked because either alone can be wrong: in «22 кФ» the prefix
  // betrays a capacitor's field and the unit a resistor's.
  if (s.prefix && s.prefix->kind != field.kind) return input_refusal::wrong_unit;
  if (s.unit && s.unit->kind != field.kind) return input_refusal::wrong_unit;
  return std::nullopt;
}

// The power of ten the number is in.
int exponent_of(const suffix& s, const unit_field& field) {
  if (s.prefix) return s.prefix->exponent;
  // A bare unit word means the unit itself, not the field's shown one: «600 Ом» in a kOhm field is
  // 600 ohms, while a plain "600" there is 600000.
  if (s.unit) return 0;
  return field.shown_exponent;
}

// The mantissa shifted by `shift` decimal places, read once: nothing when
// the result overflows or leaves the normal doubles.
std::optional<double> shifted(const number_part& n, const std::string& mantissa, int shift,
                              text::decimal_separator separator) {
  long long exponent = 0;
  if (!n.exponent.empty()) {
    const auto [end, ec] =
        std::from_chars(n.exponent.data(), n.exponent.data() + n.exponent.size(), exponent);
    // An exponent with too many digits for a long long fails here, and read_value reports it as
    // out of range.
    if (ec != std::errc{} || end != n.exponent.data() + n.exponent.size()) return std::nullopt;
  }
  // Keeps the sum with `shift` below far from overflowing.
  if (exponent > 100000 || exponent < -100000) return std::nullopt;
  // The scaling happens in the text: "22" with a shift of -9 becomes "22e-9" and is rounded once.
  // Multiplying a converted 22 by 1e-9 could round a second time.
  return text::read_decimal(mantissa + "e" + std::to_string(exponent + shift), separator);
}

}  // namespace

unit_field part_field(std::size_t index) {
  const network::fixed_part& part = network::fixed_parts.at(index);
  // No fixed part may be zero, so a typed "0" is refused as input_refusal::zero in these fields.
  return {part.kind == network::part_kind::resistor ? quantity::resistance : quantity::capacitance,
          network::shown_unit_exponents.at(index), false};
}

// Cleans the text, splits it into number and suffix, then checks in an order that decides which
// refusal the user sees: form first, then unit, sign, and range last. A wrong unit is therefore
// reported even when the number is negative as well.
unit_reading read_value(std::string_view text, const unit_field& field, text::decimal_separator separator) {
  std::string t = without_spaces(text);
  if (t.empty()) return refused(input_refusal::empty);
  // Has to come before the checks below, which know only the ASCII minus.
  if (std::string_view(t).starts_with("\u2212")) t.replace(0, std::string_view("\u2212").size(), "-");
  if (t.starts_with('+')) t.erase(0, 1);
  if (names_no_finite_number(t)) return refused(input_refusal::not_finite);

  const number_part n = take_number(t, separator);
  if (!n.has_digits || n.marks > 1) return refused(input_refusal::not_a_number);
  const bool integer = n.marks == 0 && n.exponent.empty();
  const suffix s = read_suffix(n.rest, integer);
  if (!s.understood) return refused(input_refusal::not_a_number);
  if (const auto why = suffix_refusal(s, field)) return refused(*why);

  std::string mantissa = n.mantissa;
  // «4к7» gives "4" and then "4.7", which the prefix's exponent of 3 makes 4700. The fraction is
  // collected only for an integer, so this cannot add a second point.
  if (!s.fraction.empty()) mantissa += "." + s.fraction;
  // Tested on the text, not the value, so "-0" is refused even where zero is allowed.
  if (mantissa.starts_with('-')) return refused(input_refusal::negative);
  // The number as typed, before any unit: too many digits of exponent for a double at all.
  if (!shifted(n, mantissa, 0, separator)) return refused(input_refusal::out_of_range);
  const std::optional<double> si = shifted(n, mantissa, exponent_of(s, field), separator);
  if (!si) return refused(input_refusal::out_of_range);
  // Zero is settled before fits_field, which could only say that it does not fit, not that the
  // field wants a part.
  if (*si == 0) {
    // A typed zero; a non-zero number that underflowed is out of range.
    const std::optional<double> typed = shifted(n, mantissa, 0, separator);
    if (typed && *typed != 0) return refused(input_refusal::out_of_range);
    return field.zero_allowed ? unit_reading{0, std::nullopt} : refused(input_refusal::zero);
  }
  if (!fits_field(*si, field)) return refused(input_refusal::out_of_range);
  return {*si, std::nullopt};
}

// A negative zero passes over the first test and fails the lower limit. NaN fails both
// comparisons, so it needs no test of its own.
bool fits_field(double si, const unit_field& field) {
  if (si == 0 && !std::signbit(si)) return field.zero_allowed;
  const bool resistance = field.kind == quantity::resistance;
  const double least = resistance ? network::least_resistor_ohms : network::least_capacitor_farads;
  const double most = resistance ? network::most_resistor_ohms : network::most_capacitor_farads;
  return si >= least && si <= most;
}

std::string refusal_text(input_refusal refusal, const unit_field& field, text::decimal_separator separator) {
  const bool resistance = field.kind == quantity::resistance;
  // Shared by the refusals for which the remedy is simply a proper number; whether zero counts as
  // one depends on the field.
  const std::string positive =
      field.zero_allowed ? "введите число не меньше нуля" : "введите положительное число";
  switch (refusal) {
    case input_refusal::empty: return "введите значение";
    case input_refusal::not_a_number: return positive;
    case input_refusal::wrong_unit:
      return resistance ? "единица не подходит: нужны Ом, кОм или МОм"
                        : "единица не подходит: нужны пФ, нФ или мкФ";
    case input_refusal::milli:
      return resistance ? "«м» (милли) не подходит: мегаомы пишутся с «М»"
                        : "«м» (милли) не подходит: микрофарады пишутся с «мк»";
    case input_refusal::negative: return positive;
    case input_refusal::zero: return positive;
    case input_refusal::out_of_range:
      // The lower limit is formatted from network.h's constants, but the upper one is fixed text,
      // so a change to the upper constants needs a change here too.
      return "допустимо от " +
             value_text(resistance ? network::least_resistor_ohms : network::least_capacitor_farads, field,
                        separator)
                 .value_or("?") +
             " до " + (resistance ? std::string("1 ГОм") : std::string("1 Ф"));
    case input_refusal::not_finite: return positive;
  }
  // Reached only by a value outside the enum, since each enumerator returns above.
  throw std::invalid_argument("unknown input refusal");
}

std::string refusal_status(std::string_view name, input_refusal refusal, const unit_field& field,
                           text::decimal_separator separator) {
  return std::string(name) + ": " + refusal_text(refusal, field, separator) + "; оставлено прежнее значение.";
}

std::string_view shown_unit_name(const unit_field& field) {
  for (const written_unit& u : written_units(field.kind))
    if (u.exponent == field.shown_exponent) return u.name;
  throw std::invalid_argument("a field shown in a unit value_text does not write");
}

// Formats the value in scientific notation, takes the digits and the exponent apart, picks a unit
// and places the point by moving it in the text. No division by the unit takes place, so the only
// rounding is the one in to_chars.
std::optional<number_in_unit> value_number(double si, const unit_field& field,
                                           text::decimal_separator separator, unit_style style,
                                           int significant) {
  // signbit turns away negative zero as well. Seventeen digits are enough to tell any two doubles
  // apart, and they fit the buffer with room to spare.
  if (!std::isfinite(si) || std::signbit(si) || significant < 1 || significant > 17) return std::nullopt;
  if (si == 0) return number_in_unit{"0", shown_unit_name(field)};
  // The significant digits of the value itself: "2.200e-08" for four.
  std::array<char, 32> buffer{};
  // The precision counts digits after the point, hence one less. Rounding comes before the unit is
  // chosen, so 999.96 ohms to four digits is "1.000e+03" and is written "1 кОм", not "1000 Ом".
  const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), si,
                                       std::chars_format::scientific, significant - 1);
  if (ec != std::errc{}) return std::nullopt;
  const std::string_view s(buffer.data(), std::size_t(end - buffer.data()));
  const std::size_t e = s.find('e');
  std::string digits;
  for (const char c : s.substr(0, e))
    if (is_digit(c)) digits += c;
  int exponent = 0;  // of the first digit
  const std::string_view exponent_text = s.substr(e + 1);
  // from_chars does not take a plus, so it is stepped over; a minus is left in place.
  const std::size_t skip = exponent_text.starts_with('+') ? 1 : 0;
  if (std::from_chars(exponent_text.data() + skip, exponent_text.data() + exponent_text.size(), exponent)
          .ec != std::errc{})
    return std::nullopt;

  const std::span<const written_unit> units = written_units(field.kind);
  const written_unit* unit = &units.front();
  if (style == unit_style::shown_unit) {
    for (const written_unit& u : units)
      if (u.exponent == field.shown_exponent) unit = &u;
  } else {
    // Ends on the largest unit not above the first digit. 2.2e-8 F has exponent -8 and gets нФ;
    // 5e-13 F lies below them all, stays with пФ and reads "0,5 пФ".
    for (const written_unit& u : units)
      if (u.exponent <= exponent) unit = &u;
  }
  // The digits with the point after `whole` of them.
  const int whole = exponent - unit->exponent + 1;
  std::string number;
  if (whole <= 0) {
    number = "0." + std::string(std::size_t(-whole), '0') + digits;
  } else if (std::size_t(whole) >= digits.size()) {
    number = digits + std::string(std::size_t(whole) - digits.size(), '0');
  } else {
    number = digits.substr(0, std::size_t(whole)) + "." + digits.substr(std::size_t(whole));
  }
  // Trailing zeros may go only after a point; without this test "1000" would shrink to "1".
  if (number.find('.') != std::string::npos) {
    number.erase(number.find_last_not_of('0') + 1);
    if (number.ends_with('.')) number.pop_back();
  }
  // Replaced last, because the steps above search for '.' and the separator may be longer than one
  // byte.
  if (const std::size_t at = number.find('.'); at != std::string::npos)
    number.replace(at, 1, separator.utf8());
  return number_in_unit{number, unit->name};
}

std::optional<std::string> value_text(double si, const unit_field& field, text::decimal_separator separator,
                                      unit_style style, int significant) {
  const std::optional<number_in_unit> n = value_number(si, field, separator, style, significant);
  if (!n) return std::nullopt;
  return n->number + " " + std::string(n->unit);
}

}  // namespace quarvelline::response
