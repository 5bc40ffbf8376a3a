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

// The .param names of a pot: its position, its taper's mid share, the share
// of its track below the wiper, its end resistance.
struct pot_params {
  std::string_view position, mid, share, end;
};

// By pot_role.
constexpr std::array<pot_params, pots.size()> pot_param_names = {{
    {"treble", "treble_mid", "treble_share", "treble_end"},
    {"bass", "bass_mid", "bass_share", "bass_end"},
}};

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

// The audio taper's two segments through (0.5, m) for a rotation `p`, an
// expression itself.
std::string audio_expression(const std::string& p, const std::string& m) {
  return "(" + p + "<=0.5 ? 2*" + p + "*" + m + " : " + m + "+2*(" + p + "-0.5)*(1-" + m + "))";
}

// The taper's share as a SPICE expression of the position, in the order of
// operations of taper_share so that both round alike; log() is the natural
// logarithm in SPICE.
std::string share_expression(taper_kind kind, const pot_params& names) {
  const std::string p(names.position), m(names.mid);
  const std::string base = std::to_string(law_base), scale = std::to_string(law_base - 1);
  switch (kind) {
    case taper_kind::linear: return p;
    case taper_kind::audio: return audio_expression(p, m);
    case taper_kind::reverse: return "1-" + audio_expression("(1-" + p + ")", m);
    case taper_kind::smooth_audio: return "(exp(" + p + "*log(" + base + "))-1)/" + scale;
    case taper_kind::smooth_reverse: return "log(1+" + scale + "*" + p + ")/log(" + base + ")";
  }
  throw std::invalid_argument("unknown taper");
}

std::string line(std::string_view name, node a, node b, std::string_view value) {
  std::string out(name);
  out.append(" ").append(name_of(a)).append(" ").append(name_of(b)).append(" ").append(value).append("\n");
  return out;
}

// A segment of the pot's end resistance `end` plus its share of the track
// between the ends, at least end_share of the track, as split() has it.
std::string segment(std::string_view share, std::string_view end) {
  const std::string e(end);
  return "{max(" + e + "+" + std::string(share) + "*(pot-2*" + e + ")," + number(end_share) + "*pot)}";
}

std::string pot_lines(const pot_part& pot, const pot_params& names) {
  const std::string share(names.share);
  return line(std::string(pot.name) + "_zero", pot.wiper, pot.zero_end, segment(share, names.end)) +
         line(std::string(pot.name) + "_full", pot.wiper, pot.full_end,
              segment("(1-" + share + ")", names.end));
}

std::string taper_params(const taper& t, const pot_params& names) {
  std::string out;
  if (names_of(t.kind).has_mid) out += ".param " + std::string(names.mid) + "=" + number(t.mid) + "\n";
  return out + ".param " + std::string(names.share) + "={" + share_expression(t.kind, names) + "}\n";
}

}  // namespace

std::string spice_netlist(const part_values& v, const controls& c, int per_decade) {
  if (per_decade < 1) throw std::invalid_argument("points per decade must be at least 1");
  std::string out = "* Tone network: R1 treble, R3 bass\n";
  const std::array<double, pots.size()> positions = {c.treble, c.bass};
  out += ".param";
  for (std::size_t i = 0; i < pots.size(); ++i)
    out += " " + std::string(pot_param_names[i].position) + "=" + number(positions[i]);
  out += "\n";
  out += ".param pot=" + number(v.pot_ohms);
  for (std::size_t i = 0; i < pots.size(); ++i)
    out += " " + std::string(pot_param_names[i].end) + "=" + number(c.end_ohms[i]);
  out += "\n";
  for (std::size_t i = 0; i < pots.size(); ++i) out += taper_params(c.tapers[i], pot_param_names[i]);
  if (c.source_ohms == 0) {
    out += "Vsource in 0 DC 0 AC 1\n";
  } else {
    out += "Vsource source 0 DC 0 AC 1\n";
    out += "Rsource source in " + number(c.source_ohms) + "\n";
  }
  for (std::size_t i = 0; i < fixed_parts.size(); ++i)
    out += line(fixed_parts[i].name, fixed_parts[i].a, fixed_parts[i].b, number(v.fixed[i]));
  for (std::size_t i = 0; i < pots.size(); ++i) out += pot_lines(pots[i], pot_param_names[i]);
  if (c.load_ohms) out += line("Rload", node::output, node::common, number(*c.load_ohms));
  if (c.load_farads > 0) out += line("Cload", node::output, node::common, number(c.load_farads));
  out +=
      ".ac dec " + std::to_string(per_decade) + " " + number(band_low_hz) + " " + number(band_high_hz) + "\n";
  // Without an output line `ngspice -b` runs nothing; vp() is in radians.
  out += "* ngspice -b prints gain (dB) and phase; vp() is in radians, so times 180/pi: degrees\n";
  out += ".options nopage\n";
  out += ".print ac vdb(out) vp(out)*180/pi\n";
  out += ".end\n";
  return out;
}

}  // namespace quarvelline::network
