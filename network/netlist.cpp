// SPDX-License-Identifier: MIT
#include "netlist.h"

#include <array>
#include <charconv>
#include <stdexcept>
#include <string_view>
#include <system_error>

namespace quarvelline::network {

namespace {

constexpr std::array<std::string_view, node_count> node_names = {
    "in", "out", "treble_top", "treble_bottom", "bass_top", "bass_bottom", "bass_wiper", "0"};

constexpr std::array<std::string_view, 2> position_names = {"treble", "bass"};

std::string_view name_of(node n) { return node_names[static_cast<std::size_t>(n)]; }

// Fifteen significant digits: every digit a double holds for sure, so a
// value read from a short decimal prints as that decimal (1.83e-07, not
// 1.8299999999999998e-07).
std::string number(double x) {
  std::array<char, 32> text{};
  const auto [end, ec] =
      std::to_chars(text.data(), text.data() + text.size(), x, std::chars_format::general, 15);
  if (ec != std::errc{}) throw std::runtime_error("number too long");
  return {text.data(), end};
}

// The law's share as a SPICE expression of the position; log() is the
// natural logarithm in SPICE.
std::string law_expression(pot_law law, std::string_view p) {
  const std::string name(p);
  const std::string base = std::to_string(law_base), scale = std::to_string(law_base - 1);
  switch (law) {
    case pot_law::linear: return name;
    case pot_law::logarithmic: return "log(1+" + scale + "*" + name + ")/log(" + base + ")";
    case pot_law::inverse_logarithmic: return "(exp(" + name + "*log(" + base + "))-1)/" + scale;
  }
  throw std::invalid_argument("unknown pot law");
}

std::string line(std::string_view name, node a, node b, std::string_view value) {
  std::string out(name);
  out.append(" ").append(name_of(a)).append(" ").append(name_of(b)).append(" ").append(value).append("\n");
  return out;
}

std::string pot_lines(const pot_part& pot, std::string_view position, std::string_view ohms) {
  const std::string share = std::string(position) + "_share";
  const std::string floor = number(end_share);
  return line(std::string(pot.name) + "_zero", pot.wiper, pot.zero_end,
              "{" + std::string(ohms) + "*max(" + share + "," + floor + ")}") +
         line(std::string(pot.name) + "_full", pot.wiper, pot.full_end,
              "{" + std::string(ohms) + "*max(1-" + share + "," + floor + ")}");
}

}  // namespace

std::string spice_netlist(const part_values& v, const controls& c, int per_decade) {
  if (per_decade < 1) throw std::invalid_argument("points per decade must be at least 1");
  std::string out = "* Tone network: R1 treble, R3 bass\n";
  out += ".param treble=" + number(c.treble) + " bass=" + number(c.bass) + "\n";
  out += ".param pot=" + number(v.pot_ohms) + "\n";
  for (std::string_view p : position_names)
    out += ".param " + std::string(p) + "_share={" + law_expression(c.law, p) + "}\n";
  if (c.source_ohms == 0) {
    out += "Vsource in 0 DC 0 AC 1\n";
  } else {
    out += "Vsource source 0 DC 0 AC 1\n";
    out += "Rsource source in " + number(c.source_ohms) + "\n";
  }
  for (std::size_t i = 0; i < fixed_parts.size(); ++i)
    out += line(fixed_parts[i].name, fixed_parts[i].a, fixed_parts[i].b, number(v.fixed[i]));
  for (std::size_t i = 0; i < pots.size(); ++i) out += pot_lines(pots[i], position_names[i], "pot");
  if (c.load_ohms) out += line("Rload", node::output, node::common, number(*c.load_ohms));
  out += ".ac dec " + std::to_string(per_decade) + " 20 20k\n";
  out += ".end\n";
  return out;
}

}  // namespace quarvelline::network
