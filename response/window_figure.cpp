// SPDX-License-Identifier: MIT
#include "window_figure.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>

#include "response_figure.h"

namespace quarvelline::response {

namespace {

using network::pot_role;

using network::reference_hz;
const plot::stroke current_look{"#440154", 3.5, false};
const plot::stroke other_look{"#b4b4b4", 1.2, false};
const plot::stroke exact_look{"#d55e00", 2, true};
const plot::stroke compared_look{"#0072b2", 2.5, true};
constexpr std::string_view band_colour = "#21918c";

// The enumerators number the entries of network::pots, so the two orders must agree or a pot gets
// the other's name.
std::size_t index_of(pot_role role) { return static_cast<std::size_t>(role); }

// A reference into `c`, so add_other_positions can both read and overwrite the position through
// it. Anything but treble counts as bass.
double& position_of(network::controls& c, pot_role role) {
  return role == pot_role::treble ? c.treble : c.bass;
}

std::string_view pot_name(pot_role role) { return network::pots[index_of(role)].name; }

// The frequency the curves are normalised at: "1 кГц".
std::string reference_text(text::decimal_separator separator) {
  return text::decimal_text(reference_hz / 1000, separator) + " кГц";
}

// A rotation on the window's scale: 0.75 -> "7,5".
std::string scale_text(double rotation, text::decimal_separator separator) {
  // Rounded to tenths before the text is made: a rotation of 0.754 gives 75.4, then 75, then 7.5.
  return text::number_text(std::round(rotation * scale_top * 10) / 10, 1, separator);
}

// The gains stay as computed and the normalising shift is kept beside them, so gain_curve can
// subtract it while largest_difference may compare with or without it.
struct traced_curve {
  std::vector<network::response_point> points;
  double offset_db = 0;  // subtracted from the gain
};

// The shift is the same network's gain computed at reference_hz itself, not read from the sweep,
// so it does not depend on whether `hz` contains that frequency. Without normalising it stays 0
// and the curve is drawn as computed.
traced_curve compute_trace(const network::part_values& v, const network::controls& c,
                           const std::vector<double>& hz, bool normalise) {
  traced_curve t{network::response_curve(v, c, hz), 0};
  if (normalise) t.offset_db = network::response_at(v, c, reference_hz).gain_db;
  return t;
}

// Every input of a trace. The faint curves of a slider's other positions
// stay the same while it moves: a step finds them here rather than anew.
struct trace_key {
  // Copies, not references: an entry outlives the call that made it.
  network::part_values v;
  network::controls c;
  std::vector<double> hz;
  bool normalise;
};

// A new field of either would go unseen by same_trace: name it there, then here.
static_assert(sizeof(network::part_values) == 8 * (1 + result_field_count));
static_assert(sizeof(network::controls) == 96);

// Compared exactly; tapers that differ only slightly count as different, which costs a new
// computation but never shows a wrong curve.
bool same_taper(const network::taper& a, const network::taper& b) {
  return a.kind == b.kind && a.mid == b.mid;
}

// Equality is exact on purpose: a match must stand for the very curve the same inputs would
// compute. An input that is NaN equals nothing, itself included, so such a trace is computed anew
// each time.
bool same_trace(const trace_key& k, const network::part_values& v, const network::controls& c,
                const std::vector<double>& hz, bool normalise) {
  return k.v.pot_ohms == v.pot_ohms && k.v.fixed == v.fixed && k.c.treble == c.treble && k.c.bass == c.bass &&
         same_taper(k.c.tapers[0], c.tapers[0]) && same_taper(k.c.tapers[1], c.tapers[1]) &&
         k.c.end_ohms == c.end_ohms && k.c.source_ohms == c.source_ohms && k.c.load_ohms == c.load_ohms &&
         k.c.load_farads == c.load_farads && k.hz == hz && k.normalise == normalise;
}

// The last traces of this thread, newest last: room for the faint curves of
// one pot and the curves at its position.
constexpr std::size_t kept_traces = 16;

// Looks among the kept traces first and computes only on a miss. The result is returned by value,
// so a later call may reorder or drop entries without touching a curve already handed out.
// Anything new that changes a trace must enter trace_key and same_trace, or a stale curve comes
// back.
traced_curve trace(const network::part_values& v, const network::controls& c, const std::vector<double>& hz,
                   bool normalise) {
  // One list per thread, so figures made on different threads need no lock here; it lives until
  // its thread ends.
  thread_local std::vector<std::pair<trace_key, traced_curve>> kept;
  for (auto it = kept.begin(); it != kept.end(); ++it)
    if (same_trace(it->first, v, c, hz, normalise)) {
      // A hit on B turns {A, B, C, D} into {A, C, D, B}, which keeps the front the least recently
      // used. The iterators are not used after this, as the function returns at once.
      std::rotate(it, it + 1, kept.end());  // the newest again
      return kept.back().second;
    }
  traced_curve t = compute_trace(v, c, hz, normalise);
  // One figure asks for at most 11 faint curves, the current one, the exact one and the compared
  // one: 14 of the 16 places. While a slider moves, the faint ones are asked for again first and
  // move to the back, so what falls off the front is the curves of its earlier positions.
  if (kept.size() == kept_traces) kept.erase(kept.begin());
  kept.emplace_back(trace_key{v, c, hz, normalise}, t);
  return t;
}

// The normalising shift is applied here, once; columns made from the drawn curve through column_of
// carry it already and must not subtract it again.
plot::curve gain_curve(const traced_curve& t, std::string label, const plot::stroke& look) {
  plot::curve c{std::move(label), {}, look};
  for (const network::response_point& p : t.points) c.points.push_back({p.hz, p.gain_db - t.offset_db});
  return c;
}

// Degrees travel in the point's gain_db, which is how column_of can read a phase curve too. The
// normalising shift is a gain and leaves the phase alone.
plot::curve phase_curve(const traced_curve& t, std::string label, const plot::stroke& look) {
  plot::curve c{std::move(label), {}, look};
  for (const network::response_point& p : t.points) c.points.push_back({p.hz, p.phase_deg});
  return c;
}

// Taken from the curve as drawn rather than from the trace, so the exported and read-out numbers
// match the plot, normalised or not.
data_column column_of(std::string name, const plot::curve& c) {
  data_column column{std::move(name), {}};
  for (const plot::point& p : c.points) column.values.push_back(p.gain_db);
  return column;
}

// "R1 — 5,0; R3 — 5,0" with `between` " — ": a semicolon parts them, the
// comma being the decimal separator.
std::string positions_text(const network::controls& c, text::decimal_separator separator,
                           std::string_view between = " — ") {
  return std::string(pot_name(pot_role::treble)) + std::string(between) + scale_text(c.treble, separator) +
         "; " + std::string(pot_name(pot_role::bass)) + std::string(between) + scale_text(c.bass, separator);
}

// "R1 5,0/R3 5,0": the positions as the readout names their curve.
std::string readout_positions(const network::controls& c, text::decimal_separator separator) {
  return std::string(pot_name(pot_role::treble)) + " " + scale_text(c.treble, separator) + "/" +
         std::string(pot_name(pot_role::bass)) + " " + scale_text(c.bass, separator);
}

// The other positions of the pot last moved, 0 to 10 by whole steps.
void add_other_positions(const figure_request& r, const std::vector<double>& hz, plot::panel& gain,
                         std::vector<data_column>& columns) {
  for (int step = 0; step <= scale_top; ++step) {
    // A fresh copy for each step: only the pot last moved differs from the request, the other
    // keeps its position.
    network::controls c = r.controls;
    const double rotation = static_cast<double>(step) / scale_top;
    // The current position has its own curve, so a faint one under it is left out. At 0.5 step 5
    // is skipped and ten curves remain; at 0.55 no step matches and all eleven are drawn. The
    // tolerance absorbs the rounding of a position that was itself computed.
    if (std::abs(rotation - position_of(c, r.last_moved)) < 1e-9) continue;
    position_of(c, r.last_moved) = rotation;
    gain.curves.push_back(gain_curve(trace(r.used, c, hz, r.normalise), "", other_look));
    columns.push_back(
        column_of(std::string(pot_name(r.last_moved)) + " в положении " + std::to_string(step) + ", дБ",
                  gain.curves.back()));
  }
}

// The largest |a - b| of finite gains, and its frequency; {0, first} when
// none. As drawn: each less its offset.
difference largest_difference(const traced_curve& a, const traced_curve& b, bool as_drawn) {
  // Points are paired by index, so both traces must come from the same sweep. Only a strictly
  // larger difference replaces the held one, so of equal ones the lowest frequency is reported.
  difference largest{0, a.points.empty() ? 0 : a.points.front().hz};
  // Taking both shifts off at once: gains of -20 and -23 with shifts of -18 and -20 differ by 3 dB
  // as computed, and by 3 - 2 = 1 dB as drawn (-2 against -3).
  const double offset = as_drawn ? a.offset_db - b.offset_db : 0;
  for (std::size_t i = 0; i < a.points.size() && i < b.points.size(); ++i) {
    const double d = std::abs(a.points[i].gain_db - b.points[i].gain_db - offset);
    // A point where either gain is no number is passed over, so it cannot hide the largest
    // difference of the others.
    if (std::isfinite(d) && d > largest.db) largest = {d, a.points[i].hz};
  }
  return largest;
}

// Declared ahead for add_compared; the definition stands with the summary's helpers in a later
// unnamed namespace, which is the same namespace within this source file.
std::string hz_text(double hz, text::decimal_separator separator);

// The compared design at the request's positions, after the exact overlay.
void add_compared(const figure_request& r, const std::vector<double>& hz, const traced_curve& current,
                  window_figure& out) {
  // The compared design keeps its own stages and takes only the two pot positions from the
  // request, so both networks are seen at the same settings. The caller checks that `compared` is
  // set.
  network::controls c = r.compared->stages;
  c.treble = r.controls.treble;
  c.bass = r.controls.bass;
  const traced_curve compared = trace(r.compared->parts, c, hz, r.normalise);
  // Compared as drawn, so the label states the gap seen on the plot; when normalised, a mere
  // difference of level between the designs does not count.
  const difference d = largest_difference(current, compared, true);
  out.largest_compared_difference = d;
  const std::string label = "Проект «" + r.compared->name + "»: наибольшее отличие " +
                            text::number_text(d.db, 2, r.separator) + " дБ на " + hz_text(d.hz, r.separator);
  plot::panel& gain = out.figure.panels[0];
  gain.curves.push_back(gain_curve(compared, label, compared_look));
  out.columns.push_back(column_of("Проект «" + r.compared->name + "», дБ", gain.curves.back()));
  out.readout.push_back(column_of("проект «" + r.compared->name + "»", gain.curves.back()));
}

}  // namespace

range_limits limits_of(frequency_range range) {
  return range == frequency_range::wide ? range_limits{10, 100000}
                                        : range_limits{network::band_low_hz, network::band_high_hz};
}

std::vector<double> window_frequencies(frequency_range range) {
  const range_limits limits = limits_of(range);
  return network::decade_sweep(curve_per_decade, limits.low_hz, limits.high_hz);
}

namespace {

// Starts inverted, with low above high, so the first finite value sets both ends and any() stays
// false until there is one.
struct extremes {
  double low = std::numeric_limits<double>::infinity();
  double high = -std::numeric_limits<double>::infinity();
  void take(double value) {
    // One infinite gain would otherwise stretch the axis without end.
    if (!std::isfinite(value)) return;
    low = std::min(low, value);
    high = std::max(high, value);
  }
  bool any() const { return low <= high; }
};

// [low, high] widened to multiples of `step`: {-43.2, -1} by 5 -> {-45, 0}.
plot::axis_range rounded_out(const extremes& e, double step) {
  // Needs any() to be true: the starting infinities have no multiple to round to.
  return {std::floor(e.low / step) * step, std::ceil(e.high / step) * step};
}

}  // namespace

// Tries both pots at every whole step, 11 by 11 = 121 positions, and takes the range of all gains
// and phases, so the axes need not change when a pot moves. The positions in `c` are overwritten;
// its other fields count, as do the parts, the frequencies and the normalising, and a change in
// one of them calls for new axes.
std::optional<held_axes> held_axes_for(const network::part_values& used, const network::controls& c,
                                       frequency_range range, bool normalise) {
  const std::vector<double> hz = window_frequencies(range);
  extremes gain, phase;
  network::controls at = c;
  for (int treble = 0; treble <= scale_top; ++treble)
    for (int bass = 0; bass <= scale_top; ++bass) {
      at.treble = static_cast<double>(treble) / scale_top;
      at.bass = static_cast<double>(bass) / scale_top;
      // Computed directly, not through trace: 121 traces would push the faint curves out of the 16
      // kept ones, and the next slider step would compute them all again.
      const traced_curve t = compute_trace(used, at, hz, normalise);
      for (const network::response_point& p : t.points) {
        gain.take(p.gain_db - t.offset_db);
        phase.take(p.phase_deg);
      }
    }
  // With no finite gain or phase at any position there is nothing to hold.
  if (!gain.any() || !phase.any()) return std::nullopt;
  constexpr double gain_step = 5, phase_step = 45, phase_limit = 180;
  plot::axis_range phase_range = rounded_out(phase, phase_step);
  // A phase a hair past the limit by rounding, say -180.0001, is widened to -225 by the step of
  // 45; this brings the end back to -180.
  phase_range.low = std::max(phase_range.low, -phase_limit);
  phase_range.high = std::min(phase_range.high, phase_limit);
  return held_axes{rounded_out(gain, gain_step), phase_range};
}

// Builds the plot, the export's columns and the cursor's readout side by side from the same
// curves. The order matters: faint curves first, then the exact and the compared ones, the current
// one last, since figure_summary takes the last gain curve for the current one.
window_figure make_window_figure(const figure_request& r) {
  const std::vector<double> hz = window_frequencies(r.range);
  const range_limits limits = limits_of(r.range);
  window_figure out;
  out.hz = hz;
  plot::figure& f = out.figure;
  f.separator = r.separator;
  f.low_hz = limits.low_hz;
  f.high_hz = limits.high_hz;
  if (r.axes) f.held_axes = {r.axes->gain, r.axes->phase};
  f.title_lines = {"АЧХ регулятора тембра: R1 = R3 = " + r.r_text + " кОм" +
                       (r.normalise ? ", относительно " + reference_text(r.separator) : ""),
                   plot::conditions_line(r.controls, r.separator, r.parts)};
  f.title_lines.insert(f.title_lines.end(), r.conditions.begin(), r.conditions.end());
  // All but the title itself: the line of conditions and the request's own lines, which csv_text
  // puts above the table. The list has at least two lines here, so skipping one is valid.
  out.conditions.assign(f.title_lines.begin() + 1, f.title_lines.end());

  plot::panel& gain = f.panels[0];
  gain.title = "Положения: " + positions_text(r.controls, r.separator) + ". Серые линии — " +
               std::string(pot_name(r.last_moved)) + " в других положениях.";
  add_other_positions(r, hz, gain, out.columns);

  // Traced before the overlays, which are measured against it, yet added to the panel after them.
  const traced_curve current = trace(r.used, r.controls, hz, r.normalise);
  std::optional<traced_curve> exact;
  if (r.exact) {
    exact = trace(*r.exact, r.controls, hz, r.normalise);
    // Compared without the normalising shifts, even when the plot is normalised, so a difference
    // in level caused by rounding the parts still counts.
    out.largest_exact_difference_db = largest_difference(current, *exact, false).db;
    const std::string label = "точные значения деталей (расхождение до " +
                              text::number_text(*out.largest_exact_difference_db, 2, r.separator) + " дБ)";
    gain.curves.push_back(gain_curve(*exact, label, exact_look));
    out.columns.push_back(column_of("Точные значения деталей, дБ", gain.curves.back()));
    out.readout.push_back(column_of("точные значения деталей", gain.curves.back()));
  }
  if (r.compared) add_compared(r, hz, current, out);
  // Must stay the last curve added to this panel: figure_summary reads curves.back() as the
  // current one.
  gain.curves.push_back(gain_curve(current, "при этих положениях", current_look));
  out.columns.push_back(
      column_of("Коэффициент передачи при " + positions_text(r.controls, r.separator, " = ") + ", дБ",
                gain.curves.back()));
  out.readout.push_back(column_of(readout_positions(r.controls, r.separator), gain.curves.back()));

  if (r.band) {
    // The band's edges come unshifted and move with the current curve's own shift, so the band
    // stays around that curve. Both edges move alike, so its width is unchanged.
    const double offset = current.offset_db;
    plot::shaded_band band{"разброс 5–95 %", std::string(band_colour), {}};
    data_column low{"Нижняя граница разброса (5 %), дБ", {}}, high{"Верхняя граница разброса (95 %), дБ", {}};
    for (const network::band_point& p : *r.band) {
      band.edges.push_back({p.hz, p.low_db - offset, p.high_db - offset});
      low.values.push_back(p.low_db - offset);
      high.values.push_back(p.high_db - offset);
    }
    gain.bands.push_back(std::move(band));
    out.columns.push_back(std::move(low));
    out.columns.push_back(std::move(high));
  }

  plot::panel& phase = f.panels[1];
  phase.shown = r.phase;
  phase.axis = plot::panel_axis::phase;
  phase.title = "Фаза при этих положениях";
  // A hidden phase adds no curves and no column to the export, though the panel keeps its axis and
  // title. The compared design has a gain curve only.
  if (r.phase) {
    if (exact) phase.curves.push_back(phase_curve(*exact, "точные значения деталей", exact_look));
    phase.curves.push_back(phase_curve(current, "при этих положениях", current_look));
    out.columns.push_back(column_of("Фаза, °", phase.curves.back()));
  }
  return out;
}

namespace {

std::string hz_text(double hz, text::decimal_separator separator) {
  // One decimal below 10 kHz and none from there on: 20 gives "20 Гц", 1500 gives "1,5 кГц", 20000
  // gives "20 кГц".
  return hz >= 1000 ? text::number_text(hz / 1000, hz >= 10000 ? 0 : 1, separator) + " кГц"
                    : text::number_text(hz, 0, separator) + " Гц";
}

std::string db_text(double db, text::decimal_separator separator) {
  return text::number_text(db, 1, separator) + " дБ";
}

// The current curve's gain at the frequency nearest `hz`.
double gain_near(const plot::curve& c, double hz) {
  // Nearest by ratio, as on a logarithmic axis: for 1000 Hz between points at 500 and 1600, the
  // second wins (a factor of 1.6 against 2) though 500 is fewer hertz away. The curve must have
  // points; figure_summary returns early when it has none.
  const auto nearest =
      std::min_element(c.points.begin(), c.points.end(), [hz](const plot::point& a, const plot::point& b) {
        return std::abs(std::log(a.hz / hz)) < std::abs(std::log(b.hz / hz));
      });
  return nearest->gain_db;
}

}  // namespace

// `drawn` must be the figure made from this same `r`: the numbers come from the drawn curve, the
// positions, limits and band from the request. Gains are therefore normalised exactly when the
// plot is.
std::string figure_summary(const figure_request& r, const window_figure& drawn) {
  const text::decimal_separator sep = r.separator;
  const std::vector<plot::curve>& curves = drawn.figure.panels[0].curves;
  if (curves.empty() || curves.back().points.empty()) return {};
  const plot::curve& current = curves.back();
  const auto [lowest, highest] =
      std::minmax_element(current.points.begin(), current.points.end(),
                          [](const plot::point& a, const plot::point& b) { return a.gain_db < b.gain_db; });
  // The sweep runs upward between these limits, so the first and last points give the gains at its
  // ends.
  const range_limits limits = limits_of(r.range);
  std::string text = "Положения: " + positions_text(r.controls, sep) + ". Коэффициент передачи" +
                     (r.normalise ? " относительно " + reference_text(sep) : "") + ": " +
                     hz_text(limits.low_hz, sep) + " " + db_text(current.points.front().gain_db, sep) + ", " +
                     reference_text(sep) + " " + db_text(gain_near(current, reference_hz), sep) + ", " +
                     hz_text(limits.high_hz, sep) + " " + db_text(current.points.back().gain_db, sep) +
                     "; наибольшее " + db_text(highest->gain_db, sep) + " на " + hz_text(highest->hz, sep) +
                     ", наименьшее " + db_text(lowest->gain_db, sep) + " на " + hz_text(lowest->hz, sep) +
                     ".";
  if (drawn.largest_exact_difference_db)
    text += " С точными значениями деталей расхождение до " +
            text::number_text(*drawn.largest_exact_difference_db, 2, sep) + " дБ.";
  if (const std::optional<difference>& d = drawn.largest_compared_difference; d && r.compared)
    text += " С проектом «" + r.compared->name + "» наибольшее отличие " + text::number_text(d->db, 2, sep) +
            " дБ на " + hz_text(d->hz, sep) + ".";
  if (r.band) {
    double widest = 0;
    // Measured on the request's unshifted edges: a shift common to both cancels in the difference.
    for (const network::band_point& p : *r.band) widest = std::max(widest, p.high_db - p.low_db);
    text += " Разброс 5–95 % шириной до " + db_text(widest, sep) + ".";
  }
  return text;
}

// Reads each readout column between its two neighbouring points, linearly in dB over the logarithm
// of the frequency, which follows the straight segments of a logarithmic plot.
cursor_reading cursor_values(const window_figure& drawn, double hz) {
  const std::vector<double>& f = drawn.hz;
  // Written as a negation so that NaN is turned away too; the logarithm below needs a positive
  // frequency.
  if (f.empty() || !(hz > 0)) return {hz, {}};
  // A pointer beyond either end reads the end point, and the reading reports that clamped
  // frequency.
  hz = std::clamp(hz, f.front(), f.back());
  // The first frequency above hz, but for the last: hz lies in [f[i - 1], f[i]].
  const auto above = std::upper_bound(f.begin(), f.end(), hz);
  // At the last frequency upper_bound gives the end, one past the last index; the clamp brings it
  // back so that both i - 1 and i are points.
  const std::size_t i = std::clamp<std::size_t>(static_cast<std::size_t>(above - f.begin()), 1, f.size() - 1);
  cursor_reading reading{hz, {}};
  for (const data_column& c : drawn.readout) {
    // Values are matched to frequencies by index, so a column of another length cannot be read.
    if (c.values.size() != f.size()) continue;
    double value = c.values[0];
    if (f.size() > 1) {
      // Halfway by ratio is halfway in dB: between 1000 Hz at -20 dB and 2000 Hz at -18 dB, 1414
      // Hz gives t = 0.5 and -19 dB.
      const double t = std::log(hz / f[i - 1]) / std::log(f[i] / f[i - 1]);
      value = c.values[i - 1] + t * (c.values[i] - c.values[i - 1]);
    }
    // A curve with no number here is left out of the reading rather than shown as one.
    if (std::isfinite(value)) reading.gains.emplace_back(c.name, value);
  }
  return reading;
}

namespace {

// Three digits: 245 Гц, 1,00 кГц, 12,3 кГц, 100 кГц.
std::string readout_hz_text(double hz, text::decimal_separator separator) {
  // The limit is where rounding would reach a fourth digit: 999.4 reads "999 Гц", while 999.5 goes
  // on to read "1,00 кГц".
  if (hz < 999.5) return text::number_text(std::round(hz), 0, separator) + " Гц";
  const double khz = hz / 1000;
  // The same care at each step: 9.996 kHz would round to 10,00, so it takes one decimal and reads
  // "10,0"; 99.96 reads "100".
  const int decimals = khz < 9.995 ? 2 : khz < 99.95 ? 1 : 0;
  return text::number_text(khz, decimals, separator) + " кГц";
}

}  // namespace

std::string cursor_text(const cursor_reading& reading, text::decimal_separator separator) {
  // cursor_values hands a NaN frequency back as it came, and it ends here as an empty text.
  if (!std::isfinite(reading.hz)) return {};
  std::string text = readout_hz_text(reading.hz, separator) + ":";
  for (std::size_t i = 0; i < reading.gains.size(); ++i)
    text += (i > 0 ? "; " : " ") + reading.gains[i].first + " " +
            text::number_text(reading.gains[i].second, 2, separator) + " дБ";
  return text;
}

namespace {

// A header field in quotes, its own quotes doubled.
std::string csv_field(std::string_view text) {
  std::string field = "\"";
  // Going byte by byte is enough for UTF-8, where a quote's byte never occurs inside a longer
  // character.
  for (const char c : text) field += c == '"' ? std::string("\"\"") : std::string(1, c);
  return field + "\"";
}

}  // namespace

// Writes the conditions, one row of column names, then one row per frequency. The numbers are
// those of the drawn columns, so a normalised plot exports normalised gains.
std::string csv_text(const window_figure& drawn, text::decimal_separator separator) {
  // A number that is not finite is an empty field.
  const auto number = [separator](double x) { return text::fixed_text(x, 4, separator).value_or(""); };
  constexpr std::string_view line_end = "\r\n";
  // The conditions first, each a line of one field, so the numbers below stay numbers.
  std::string csv;
  for (const std::string& line : drawn.conditions) csv += csv_field(line) + std::string(line_end);
  std::vector<std::string> fields = {csv_field("Частота, Гц")};
  for (const data_column& c : drawn.columns) fields.push_back(csv_field(c.name));
  csv += text::csv_line(fields, separator) + std::string(line_end);
  for (std::size_t row = 0; row < drawn.hz.size(); ++row) {
    fields = {number(drawn.hz[row])};
    // A column shorter than the sweep is filled with empty fields, which keeps the columns after
    // it in their places.
    for (const data_column& c : drawn.columns)
      fields.push_back(row < c.values.size() ? number(c.values[row]) : "");
    csv += text::csv_line(fields, separator) + std::string(line_end);
  }
  return csv;
}

}  // namespace quarvelline::response
