// SPDX-License-Identifier: MIT
// The pots' tapers: the share of the track each law gives a rotation.
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "circuit.h"
#include "network.h"

namespace quarvelline::network {

namespace {

// Two straight pieces that meet at share m at mid rotation. With m = 0.1, p = 0.25 gives 0.05 and
// p = 0.75 gives 0.1 + 0.5 * 0.9 = 0.55.
double audio_share(double m, double p) { return p <= 0.5 ? 2 * p * m : m + 2 * (p - 0.5) * (1 - m); }

}  // namespace

double detail::share_of(const taper& t, double base, double p) {
  switch (t.kind) {
    case taper_kind::linear: return p;
    case taper_kind::audio: return audio_share(t.mid, p);
    case taper_kind::reverse: return 1 - audio_share(t.mid, 1 - p);
    // This is (base^p - 1) / (base - 1), with expm1 keeping precision near p = 0. Base 81 gives 8
    // / 80 = 0.1 at mid rotation; a base of 1 would divide zero by zero.
    case taper_kind::smooth_audio: return std::expm1(p * std::log(base)) / (base - 1);
    case taper_kind::smooth_reverse: return std::log1p((base - 1) * p) / std::log(base);
  }
  throw std::invalid_argument("unknown taper");
}

// Each side gets its end resistance plus its part of the track between the ends. For 1000 ohms,
// ends of 10 and a share of 0.25, that is 255 and 745, unless the floor of end_share times the
// track is higher.
pot_split detail::split_at(double share, double track_ohms, double end_ohms) {
  const double between = track_ohms - 2 * end_ohms;
  const double least = end_share * track_ohms;
  return {std::max(end_ohms + share * between, least), std::max(end_ohms + (1 - share) * between, least)};
}

bool detail::has_mid(taper_kind kind) { return kind == taper_kind::audio || kind == taper_kind::reverse; }

double taper_share(const taper& t, double p) { return detail::share_of(t, law_base, p); }

const taper_name& names_of(taper_kind kind) {
  for (const taper_name& n : taper_names)
    if (n.kind == kind) return n;
  throw std::invalid_argument("unknown taper");
}

const taper_name* named_taper(std::string_view option) {
  for (const taper_name& n : taper_names)
    if (n.option == option) return &n;
  return nullptr;
}

pot_split split(const taper& t, double p, double track_ohms, double end_ohms) {
  return detail::split_at(taper_share(t, p), track_ohms, end_ohms);
}

}  // namespace quarvelline::network
