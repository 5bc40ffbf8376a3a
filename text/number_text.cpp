// SPDX-License-Identifier: MIT
#include "number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

namespace quarvelline::text {

namespace {

constexpr std::string_view minus_sign = "\u2212";

// The text of to_chars's arguments after `value`, or nothing.
template <typename... Format>
std::optional<std::string> chars_of(double value, Format... format) {
  // For an infinity or NaN, to_chars would succeed and write "inf" or "nan", so these are turned
  // away first and no caller has to recognise such texts.
  if (!std::isfinite(value)) return std::nullopt;
  // A text longer than the array makes to_chars report an error, which becomes nothing too: 1e70
  // in fixed format needs 71 digits.
  std::array<char, 64> text{};
  const auto [end, ec] = std::to_chars(text.data(), text.data() + text.size(), value, format...);
  if (ec != std::errc{}) return std::nullopt;
  return std::string(text.data(), end);
}

// The C locale's "." replaced by the separator.
std::string with_separator(std::string text, decimal_separator separator) {
  if (const std::size_t at = text.find('.'); at != std::string::npos) text.replace(at, 1, separator.utf8());
  return text;
}

// A negative number that rounds to zero is zero.
std::string without_negative_zero(std::string text) {
  // Must run before with_separator, since the set holds only ".": "-0.00" loses its sign here,
  // while "-0,00" would keep it. "-0.05" has a nonzero digit and stays.
  if (text.starts_with('-') && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
  return text;
}

// For people: U+2212 rather than the hyphen-minus.
std::string with_minus_sign(std::string text) {
  if (text.starts_with('-')) text.replace(0, 1, minus_sign);
  return text;
}

// A finite value rounded to shown_significant_digits, its shortest decimal
// as its digits and the power of ten of the first one: 4700 -> {"47", 3},
// 0.0022 -> {"22", -3}, 0 -> {"0", 0}, 3.2999999999999998e-9 -> {"33", -9}.
struct decimal_digits {
  bool negative;
  std::string digits;
  int exponent;
};

// Scientific format puts one digit before the point, hence one decimal fewer than the significant
// digits: 4700 gives "4.70000e+03", so digits "470000", cut to "47", and exponent 3. For zero no
// nonzero digit is found, npos + 1 wraps to 0, and the max keeps a single "0".
std::optional<decimal_digits> digits_of(double value) {
  const std::optional<std::string> text =
      chars_of(value, std::chars_format::scientific, shown_significant_digits - 1);
  if (!text) return std::nullopt;
  const std::string_view s = *text;
  const std::size_t e = s.find('e');
  decimal_digits d{s.starts_with('-'), {}, 0};
  for (const char c : s.substr(0, e))
    if (c >= '0' && c <= '9') d.digits += c;
  // The rounded digits' trailing zeros: the shortest decimal of the rounded double.
  d.digits.erase(std::max<std::size_t>(d.digits.find_last_not_of('0') + 1, 1));
  const std::string_view exponent = s.substr(e + 1);
  // from_chars takes a leading "-" but not a "+", so "+03" is read from its "0".
  const bool plus = exponent.starts_with('+');
  const auto [_, exponent_ec] =
      std::from_chars(exponent.data() + (plus ? 1 : 0), exponent.data() + exponent.size(), d.exponent);
  if (exponent_ec != std::errc{}) return std::nullopt;
  return d;
}

// The digits with `whole` of them before the point, padded with zeros.
std::string place_point(const std::string& digits, int whole) {
  // A count of zero or less is that many zeros after the point: "22" with -2 gives "0.0022".
  if (whole <= 0) return "0." + std::string(static_cast<std::size_t>(-whole), '0') + digits;
  const auto w = static_cast<std::size_t>(whole);
  // "47" with 4 gives "4700"; with 1 it falls through to "4.7".
  if (w >= digits.size()) return digits + std::string(w - digits.size(), '0');
  return digits.substr(0, w) + "." + digits.substr(w);
}

struct unit_step {
  int exponent;
  std::string_view name;
};

// Both tables must stay in ascending order, because quantity_text keeps the last entry that fits.
constexpr std::array<unit_step, 4> ohm_units = {{{0, "Ом"}, {3, "кОм"}, {6, "МОм"}, {9, "ГОм"}}};
constexpr std::array<unit_step, 5> farad_units = {
    {{-12, "пФ"}, {-9, "нФ"}, {-6, "мкФ"}, {-3, "мФ"}, {0, "Ф"}}};

template <std::size_t n>
std::string quantity_text(double value, const std::array<unit_step, n>& units, decimal_separator separator) {
  const std::optional<decimal_digits> d = digits_of(value);
  // The prefix is chosen by the rounded exponent, and scaled_decimal_text rounds the same value
  // the same way, so number and prefix agree. 4700 has exponent 3, takes the entry with 3 and is
  // shifted by -3 to "4.7". 5e-13 F is below every entry, keeps the first and reads 0.5 of it.
  if (!d) return "?";
  // The largest prefix not above the value; zero takes the plain unit.
  const unit_step* unit = &units.front();
  for (const unit_step& u : units)
    if (value == 0 ? u.exponent == 0 : u.exponent <= d->exponent) unit = &u;
  return scaled_decimal_text(value, -unit->exponent, separator) + " " + std::string(unit->name);
}

}  // namespace

decimal_separator separator_or_point(std::string_view radix) {
  return decimal_separator::of_utf8(radix).value_or(decimal_separator{});
}

std::optional<double> read_decimal(std::string_view text, decimal_separator separator) {
  std::string c_text(text);
  // Only the first separator is replaced: "1,2,3" becomes "1.2,3", parsing stops at the comma, and
  // the end check below refuses it.
  if (const std::size_t at = c_text.find(separator.utf8()); at != std::string::npos)
    c_text.replace(at, separator.utf8().size(), ".");
  double x{};
  const auto [end, ec] = std::from_chars(c_text.data(), c_text.data() + c_text.size(), x);
  // The whole text must be used up, so trailing spaces fail. from_chars also accepts "inf" and
  // "nan", which the last test turns away.
  if (ec != std::errc{} || end != c_text.data() + c_text.size() || !std::isfinite(x)) return std::nullopt;
  return x;
}

std::optional<std::string> fixed_text(double x, int decimals, decimal_separator separator) {
  const std::optional<std::string> text = chars_of(x, std::chars_format::fixed, decimals);
  if (!text) return std::nullopt;
  return with_separator(without_negative_zero(*text), separator);
}

// Unlike fixed_text, this keeps the sign of a zero: -0.0 gives "-0".
std::optional<std::string> general_text(double x, int significant, decimal_separator separator) {
  const std::optional<std::string> text = chars_of(x, std::chars_format::general, significant);
  if (!text) return std::nullopt;
  return with_separator(*text, separator);
}

char csv_delimiter(decimal_separator separator) { return separator == decimal_separator(U',') ? ';' : ','; }

std::string csv_line(std::span<const std::string> fields, decimal_separator separator) {
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += csv_delimiter(separator);
    // Fields go in unchanged, so one that contains the delimiter has to arrive already quoted.
    line += fields[i];
  }
  return line;
}

std::string number_text(double value, int decimals, decimal_separator separator) {
  const std::optional<std::string> text = fixed_text(value, decimals, separator);
  return text ? with_minus_sign(*text) : "?";
}

std::string decimal_text(double value, decimal_separator separator) {
  return scaled_decimal_text(value, 0, separator);
}

std::string scaled_decimal_text(double value, int exponent, decimal_separator separator) {
  const std::optional<decimal_digits> d = digits_of(value);
  if (!d) return "?";
  // Without this, place_point would pad a zero by the shift, "000" for exponent 2, and -0.0 would
  // keep its sign.
  if (d->digits == "0") return "0";
  // The exponent counts from the first digit, so one more gives the digits before the point: 124
  // with -4 is 2 - 4 + 1 = -1, hence "0.0124".
  const std::string number = place_point(d->digits, d->exponent + exponent + 1);
  return with_minus_sign(with_separator((d->negative ? "-" : "") + number, separator));
}

std::string resistance_text(double ohms, decimal_separator separator) {
  return quantity_text(ohms, ohm_units, separator);
}

std::string capacitance_text(double farads, decimal_separator separator) {
  return quantity_text(farads, farad_units, separator);
}

}  // namespace quarvelline::text
