// SPDX-License-Identifier: MIT
// Resistances and capacitances as a Russian user types and reads them: a
// number with or without a unit prefix and unit word («22 нФ», «38к»,
// «4,7 кОм», «4к7»), or a plain number in the field's shown unit. Values
// come out in ohms and farads, checked against what a part can be, or as a
// refusal the window words from this file's table. Standard library only.
//
// The prefixes read:
//   resistance:  к k К K (kilo), М M (mega), Г G (giga); units Ом ом Ω ohm
//   capacitance: п p (pico), н n (nano), мк µ μ u (micro); units Ф ф F
// A lower-case «м» or "m" (milli) is refused in both: no part here is
// milliohms or millifarads, and it is nearly always a mistyped «мк» or «М».
// A prefix or unit of the other quantity (22 кФ, 22 нОм, 22 Ом in a
// capacitor's field) is refused as the wrong unit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "number_text.h"

namespace quarvelline::response {

enum class quantity : std::uint8_t { resistance, capacitance };

// What a field holds and in which unit it shows a plain number.
struct unit_field {
  quantity kind;
  int shown_exponent;         // the shown unit's power of ten: 3 for kOhm, -12 for pF
  bool zero_allowed = false;  // 0 means "none" (an ideal source, no load capacitance)
};

// The window's fields: each fixed part by its index in network::fixed_parts
// (C1 in pF, C2..C4 in uF, R2, R4, R5 in kOhm), the source and the load in
// kOhm, the load's capacitance in pF.
//   part_field(0) -> {capacitance, -12}   part_field(4) -> {resistance, 3}
unit_field part_field(std::size_t index);
inline constexpr unit_field source_field{quantity::resistance, 3, true};
inline constexpr unit_field load_resistance_field{quantity::resistance, 3, false};
inline constexpr unit_field load_capacitance_field{quantity::capacitance, -12, true};
inline constexpr unit_field pot_field{quantity::resistance, 3, false};

enum class input_refusal : std::uint8_t {
  empty,         // nothing but spaces
  not_a_number,  // "abc", "1,2,3", "22 нФ x"
  wrong_unit,    // a prefix or unit of the other quantity: «22 кФ», «22 Ом» for a capacitor
  milli,         // «22 м», "22m": milli, nearly always a mistyped «мк» or «М»
  negative,      // "-5", "−5", "-0"
  zero,          // "0" where the field wants a part
  out_of_range,  // outside network.h's part ranges (zero aside where the field allows it): "1e308" kOhm,
                 // "1e-320" pF, "1e400"
  not_finite,    // "inf", "nan"
};

// A reading: the value in ohms or farads, or why there is none.
struct unit_reading {
  double si = 0;  // only when accepted; always finite
  std::optional<input_refusal> refusal;
  bool accepted() const { return !refusal; }
};

// The text as a value of the field's quantity. The decimal mark is
// `separator`, ',' or '.', at most one of them; spaces (also no-break and
// thin ones) do not matter anywhere, so digit groups read too («2 073»);
// U+2212 reads as a minus. A prefix between digits marks the decimal point
// as on a part's body («4к7», «2н2»). The scaling to SI shifts the decimal exponent before the one
// conversion to double, so "22 нФ" is exactly the double nearest 22e-9.
//   read_value("22 нФ", part_field(1), ',')     -> 2.2e-8 F
//   read_value("0,022 мкФ", part_field(1), ',') -> 2.2e-8 F
//   read_value("0.022", part_field(1), ',')     -> 2.2e-8 F (plain: in uF)
//   read_value("38к", source_field, ',')        -> 38000 Ohm
//   read_value("4к7", source_field, ',')        -> 4700 Ohm
//   read_value("38", source_field, ',')         -> 38000 Ohm (plain: in kOhm)
//   read_value("1 МОм", part_field(4), ',')     -> 1e6 Ohm
//   read_value("0", source_field, ',')          -> 0
//   read_value("22 кФ", part_field(0), ',')     -> wrong_unit
//   read_value("22 м", part_field(0), ',')      -> milli
//   read_value("1e308", part_field(4), ',')     -> out_of_range
unit_reading read_value(std::string_view text, const unit_field& field, text::decimal_separator separator);

// Whether a value in ohms or farads fits the field: finite, within
// network.h's part ranges, zero only where the field allows it.
//   fits_field(38e3, source_field) -> true    fits_field(0, source_field) -> true
//   fits_field(0, load_resistance_field) -> false   fits_field(1e308, source_field) -> false
//   fits_field(-1, source_field) -> false     fits_field(NAN, load_capacitance_field) -> false
bool fits_field(double si, const unit_field& field);

// Why a text was refused, to follow the field's name and a colon:
//   refusal_text(negative, part_field(0), ',') -> "введите положительное число"
//   refusal_text(wrong_unit, part_field(0), ',') -> "единица не подходит: нужны пФ, нФ или мкФ"
//   refusal_text(out_of_range, part_field(4), ',') -> "допустимо от 0,1 Ом до 1 ГОм"
std::string refusal_text(input_refusal refusal, const unit_field& field, text::decimal_separator separator);

// The status line for a refused text in the field named `name`:
//   refusal_status("R2", zero, part_field(4), ',')
//     -> "R2: введите положительное число; оставлено прежнее значение."
std::string refusal_status(std::string_view name, input_refusal refusal, const unit_field& field,
                           text::decimal_separator separator);

// How value_text writes the unit.
enum class unit_style : std::uint8_t {
  best_prefix,  // the prefix that puts the number at 1 or above and below 1000
                // (Ом/кОм/МОм/ГОм, пФ/нФ/мкФ; past the ends the first or last)
  shown_unit,   // always the field's shown unit
};

// A value in ohms or farads as text with its unit, rounded to `significant`
// digits (to nearest, on the value itself before any prefix, so no scaling
// rounds twice) without trailing zeros; read_value reads it back. Zero
// takes the field's shown unit. Farads past a millifarad stay in мкФ, up
// to 1 Ф.
// Nothing for a value that is not finite or negative.
//   value_text(2.2e-8, part_field(1), ',')                          -> "22 нФ"
//   value_text(2.2e-8, part_field(1), ',', unit_style::shown_unit)  -> "0,022 мкФ"
//   value_text(1e5, part_field(4), ',')                             -> "100 кОм"
//   value_text(8.2e-10, part_field(0), ',')                         -> "820 пФ"
//   value_text(1.2e-6, part_field(1), ',')                          -> "1,2 мкФ"
//   value_text(12345.6, part_field(4), '.')                         -> "12.35 кОм"
//   value_text(0, load_capacitance_field, ',')                      -> "0 пФ"
//   value_text(31234.5, part_field(4), ',', best_prefix, 6)         -> "31,2345 кОм"
//   value_text(1, part_field(1), ',')                               -> "1 Ф"
std::optional<std::string> value_text(double si, const unit_field& field, text::decimal_separator separator,
                                      unit_style style = unit_style::best_prefix, int significant = 4);

// value_text's number and unit apart, for a table with the unit in a column
// of its own; the unit one of this file's names:
//   value_number(8.2e-9, part_field(1), ',') -> {"8,2", "нФ"}
struct number_in_unit {
  std::string number;
  std::string_view unit;
};
std::optional<number_in_unit> value_number(double si, const unit_field& field,
                                           text::decimal_separator separator,
                                           unit_style style = unit_style::best_prefix, int significant = 4);

// The field's shown unit, for a column heading or a spin box's suffix:
//   shown_unit_name(part_field(0)) -> "пФ"   shown_unit_name(source_field) -> "кОм"
std::string_view shown_unit_name(const unit_field& field);

}  // namespace quarvelline::response
