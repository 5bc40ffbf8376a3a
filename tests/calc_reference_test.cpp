// SPDX-License-Identifier: MIT
// The core against the exact model of its arithmetic: random input texts of
// every shape, every single near a display-range bound or an input limit,
// and the powers of ten behind the conversion. Values are compared bit for
// bit, texts and messages byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "exact_reference.h"
#include "named_rows.h"
#include "tone_block.h"
#include "utf8.h"

#ifndef QUARVELLINE_REFERENCE_SAMPLES
// A build may define its own count. It is the number of accepted texts in the random comparison,
// and a tenth of it is the number of mutated ones, so a very small value can leave the mutation
// loop empty or meet no rejected text at all.
#define QUARVELLINE_REFERENCE_SAMPLES 1000000
#endif

namespace quarvelline {
namespace {

// One index order runs through everything below: field_names, all_result_fields, the model's
// singles and the display texts are all read with the same f. Indices 0 to 3 are capacitors and 4
// to 6 resistors, which crossing() relies on.
constexpr int field_count = static_cast<int>(result_field_count);
const char* const field_names[field_count] = {"C1", "C2", "C3", "C4", "R2", "R4", "R5"};

// Hexfloat shows the value without decimal rounding, and the raw pattern tells apart values that
// could print alike.
std::string bits_of(float x) {
  std::ostringstream s;
  s << std::hexfloat << x << " (0x" << std::hex << std::bit_cast<std::uint32_t>(x) << ")";
  return s.str();
}

// Empty when the core and the model agree on the text, else what differs.
std::string disagreement(std::string_view text, char32_t separator, bool* accepted = nullptr) {
  // The core takes the separator as a code point, the model as its UTF-8 bytes, so both forms are
  // needed.
  const std::string sep = utf8_string(separator);
  const tone_block_result core = compute_tone_block(text, separator);
  const exact::outcome model = exact::tone_block(text, sep);
  // The verdict reported to the caller is the model's, and it is set before any early return, so
  // texts are sorted into accepted and rejected the same way even when the core disagrees.
  if (accepted != nullptr) *accepted = std::holds_alternative<exact::singles>(model);
  std::ostringstream out;
  out << "input \"" << text << "\" separator \"" << sep << "\": ";

  // Once the model rejects, the core must reject too. The two message types are unrelated, so
  // their wording is what gets compared.
  if (const auto* expected = std::get_if<exact::outcome_message>(&model)) {
    const auto* got = std::get_if<calc_message>(&core);
    if (got == nullptr)
      return out.str() + "accepted, expected: " + std::string(exact::message_text(*expected));
    if (message_text(*got) != exact::message_text(*expected))
      return out.str() + "message \"" + std::string(message_text(*got)) + "\", expected \"" +
             std::string(exact::message_text(*expected)) + "\"";
    return {};
  }
  const auto& expected = std::get<exact::singles>(model);
  const auto* got = std::get_if<component_values>(&core);
  if (got == nullptr)
    return out.str() + "rejected: " + std::string(message_text(std::get<calc_message>(core)));
  // The core formats its own values, while the expected text below comes from the model's single.
  // A wrong value can therefore be reported twice, once as bits and once as text.
  const std::optional<display_texts> texts = format_results(*got, separator);
  if (!texts) return out.str() + "format_results failed";
  bool differs = false;
  for (int f = 0; f < field_count; ++f) {
    const float value = (*got)[all_result_fields[static_cast<std::size_t>(f)]];
    // Comparing patterns rather than floats keeps 0 and -0 apart and does not depend on how NaN
    // compares.
    if (std::bit_cast<std::uint32_t>(value) !=
        std::bit_cast<std::uint32_t>(expected[static_cast<std::size_t>(f)]))
      differs = true, out << field_names[f] << " = " << bits_of(value) << ", expected "
                          << bits_of(expected[static_cast<std::size_t>(f)]) << "; ";
    const std::string expected_text = exact::display_text(f, expected[static_cast<std::size_t>(f)], sep);
    if ((*texts)[static_cast<std::size_t>(f)] != expected_text)
      differs = true, out << field_names[f] << " text \"" << (*texts)[static_cast<std::size_t>(f)]
                          << "\", expected \"" << expected_text << "\"; ";
  }
  return differs ? out.str() : std::string{};
}

// Counts disagreements and keeps the first few for the failure message.
struct tally {
  long checked = 0;
  long failed = 0;
  std::string first_failures;

  void add(const std::string& difference) {
    ++checked;
    if (difference.empty()) return;
    // The count goes on after ten, only the stored text stops growing, so a widespread failure
    // still gives a readable message and a true total.
    if (++failed <= 10) first_failures += difference + "\n";
  }
};

// ---- random texts ----

// A decimal text of a value mostly between 0.1 and 15000, written in one of
// the many ways the input field accepts.
class text_generator {
 public:
  explicit text_generator(std::uint64_t seed) : rng_(seed) {}

  std::string next(char separator) {
    // The first digit is never zero, so 0.<digits> lies in [0.1, 1) and the magnitude alone sets
    // the decade of the value.
    const std::string digits = significant_digits();
    // The value is 0.<digits> * 10^magnitude; magnitude 5 reaches past 15000.
    const int magnitude = pick(0, 9) < 9 ? pick(0, 4) : 5;
    // Four texts in ten have no exponent to apply; of the rest, eight in ten stay within 30 either
    // way and the others reach 400.
    const int exponent = pick(0, 9) < 4 ? 0 : pick(0, 9) < 8 ? pick(-30, 30) : pick(-400, 400);
    // The point moves opposite to the exponent, so the value stays the same however large the
    // exponent is. Digits 314 with magnitude 1 and exponent 3 get point -2 and become 0,00314e3,
    // which is 3.14.
    std::string text = spaces() + sign() + mantissa(digits, magnitude - exponent, separator);
    // A zero exponent is still written now and then, giving endings such as e0 or E+00.
    if (exponent != 0 || pick(0, 19) == 0) text += exponent_part(exponent);
    return text + spaces();
  }

  // The text with one character replaced, removed or added.
  std::string mutated(std::string text) {
    // Characters are picked byte by byte and the last letter is not ASCII, so a mutation can put a
    // lone piece of a UTF-8 sequence into the text.
    static constexpr std::string_view alphabet = " +-,.eE0123456789xа";
    // The position may equal the size. That lets an insertion append, and it also keeps the call
    // valid for an empty text; replacing or erasing there leaves the text as it was.
    const auto at = static_cast<std::size_t>(pick(0, static_cast<int>(text.size())));
    const char c = alphabet[static_cast<std::size_t>(pick(0, static_cast<int>(alphabet.size()) - 1))];
    switch (pick(0, 2)) {
      case 0:
        if (at < text.size()) text[at] = c;
        break;
      case 1:
        if (at < text.size()) text.erase(at, 1);
        break;
      default: text.insert(at, 1, c);
    }
    return text;
  }

 private:
  // Both ends are included. Each draw advances the shared engine, so adding, removing or
  // reordering a draw anywhere changes every text generated after it for the same seed.
  int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
  std::string repeated(char c, int low, int high) {
    return std::string(static_cast<std::size_t>(pick(low, high)), c);
  }

  // Lengths fall into three groups: up to 9 digits, 10 to 19, which still fit a 64-bit integer,
  // and 20 to 45, which can exceed it and force rounding of the digits themselves.
  std::string significant_digits() {
    const int kind = pick(0, 9);
    const int count = kind < 6 ? pick(1, 9) : kind < 8 ? pick(10, 19) : pick(20, 45);
    std::string digits(1, static_cast<char>('1' + pick(0, 8)));
    for (int k = 1; k < count; ++k) digits += static_cast<char>('0' + pick(0, 9));
    return digits;
  }

  std::string spaces() { return pick(0, 4) == 0 ? repeated(' ', 1, 3) : ""; }
  std::string sign() { return pick(0, 7) == 0 ? "+" : ""; }

  // The digits with the separator after `point` of them (before them when
  // negative, after trailing zeros when beyond them).
  std::string mantissa(const std::string& digits, int point, char separator) {
    // Zeros in front never change the value, whether they precede a digit or the separator.
    const std::string leading = pick(0, 5) == 0 ? repeated('0', 1, 3) : "";
    const int size = static_cast<int>(digits.size());
    std::string text;
    // With digits 314, point -1 gives 0,0314 or ,0314, point 2 gives 31,4 and point 5 gives 31400.
    // The zero in front of the separator is optional here because the input may start with the
    // separator.
    if (point <= 0) {
      text = (pick(0, 2) == 0 ? "" : "0") + std::string(1, separator) +
             std::string(static_cast<std::size_t>(-point), '0') + digits;
    } else if (point >= size) {
      text = digits + std::string(static_cast<std::size_t>(point - size), '0');
      // A whole number may also end in a bare separator, as in 31400, with nothing after it.
      if (pick(0, 3) == 0) text += separator;
    } else {
      text = digits.substr(0, static_cast<std::size_t>(point)) + separator +
             digits.substr(static_cast<std::size_t>(point));
    }
    // Zeros may be appended only behind a separator; on a plain 314 they would make 3140 and
    // change the value.
    if (text.find(separator) != std::string::npos && pick(0, 4) == 0) text += repeated('0', 1, 3);
    return leading + text;
  }

  std::string exponent_part(int exponent) {
    std::string text = pick(0, 1) == 0 ? "e" : "E";
    // The minus is required for a negative exponent, the plus is optional otherwise. The digits
    // come from the absolute value, so padding zeros land between sign and number, as in e-05.
    if (exponent < 0) {
      text += '-';
    } else if (pick(0, 1) == 0) {
      text += '+';
    }
    if (pick(0, 5) == 0) text += repeated('0', 1, 2);
    return text + std::to_string(exponent < 0 ? -exponent : exponent);
  }

  std::mt19937_64 rng_;
};

TEST(ReferenceComparison, RandomAcceptedTextsMatchBitForBit) {
  // Only accepted texts count towards the goal; rejected ones are compared as well but come on top
  // of it.
  constexpr long wanted = QUARVELLINE_REFERENCE_SAMPLES;
  text_generator generator(20240607);
  tally accepted, rejected;
  while (accepted.checked < wanted) {
    // The choice follows the accepted count, so the separator stays the same until a text is
    // accepted and then switches.
    const char32_t separator = accepted.checked % 2 == 0 ? U',' : U'.';
    const std::string text = generator.next(static_cast<char>(separator));
    bool is_accepted = false;
    const std::string difference = disagreement(text, separator, &is_accepted);
    (is_accepted ? accepted : rejected).add(difference);
  }
  EXPECT_EQ(accepted.failed, 0) << accepted.first_failures;
  EXPECT_EQ(rejected.failed, 0) << rejected.first_failures;
  EXPECT_GE(accepted.checked, wanted);
  // Magnitude 5 yields values from 10000 up to just under 100000, so some texts must land above
  // the upper limit. None at all would mean the messages were not being exercised.
  EXPECT_GT(rejected.checked, 0);
}

TEST(ReferenceComparison, MutatedTextsGetTheSameMessages) {
  text_generator generator(77);
  tally all;
  for (long k = 0; k < QUARVELLINE_REFERENCE_SAMPLES / 10; ++k) {
    const char32_t separator = k % 3 == 0 ? U'.' : U',';
    std::string text = generator.next(static_cast<char>(separator));
    // One to three mutations are stacked. Because k % 3 also picks the separator, texts with a dot
    // get one and texts with a comma get two or three.
    for (int m = 0; m <= k % 3; ++m) text = generator.mutated(text);
    all.add(disagreement(text, separator));
  }
  EXPECT_EQ(all.failed, 0) << all.first_failures;
}

using separator_case = named_row<char32_t>;

class SeparatorBeyondAscii : public testing::TestWithParam<separator_case> {};

TEST_P(SeparatorBeyondAscii, ReadsLikeAnyOther) {
  const std::string sep = utf8_string(GetParam().value);
  tally all;
  // Besides ordinary placements the list holds a comma and a dot that are not the separator here,
  // and the separator on its own. The model decides what each should give.
  for (const std::string& text : std::vector<std::string>{"1" + sep + "5", sep + "25", "120" + sep,
                                                          "1" + sep + "5e3", "1,5", "1.5", sep})
    all.add(disagreement(text, GetParam().value));
  EXPECT_EQ(all.failed, 0) << all.first_failures;
}

// The separators take two, two, three and four bytes in UTF-8, so each encoded length beyond ASCII
// occurs.
INSTANTIATE_TEST_SUITE_P(ReferenceComparison, SeparatorBeyondAscii,
                         testing::Values(separator_case{"arabic_decimal_separator", U'\u066B'},
                                         separator_case{"middle_dot", U'\u00B7'},
                                         separator_case{"three_bytes", U'\u2396'},
                                         separator_case{"four_bytes", U'\U0001D7D8'}),
                         row_name);

// ---- singles near the bounds ----

float next_up(float x, int steps) {
  // For positive finite singles the order of the bit patterns is the order of the values, so
  // adding to the pattern walks to neighbours. A negative step wraps as unsigned and moves down:
  // 1.0f with step -1 goes from 0x3F800000 to 0x3F7FFFFF.
  return std::bit_cast<float>(std::bit_cast<std::uint32_t>(x) + static_cast<std::uint32_t>(steps));
}
int ulps_between(float a, float b) {
  // The distance between patterns is the number of steps between the values, provided both have
  // the same sign.
  return std::abs(static_cast<int>(std::bit_cast<std::uint32_t>(a)) -
                  static_cast<int>(std::bit_cast<std::uint32_t>(b)));
}

constexpr float smallest_accepted = 0.1f;  // the single nearest 0.1 lies above the double
constexpr float largest_accepted = 15000.0f;

float model_field(float R, int field) {
  // R must lie in the accepted range; for a rejected one std::get throws, because the outcome then
  // holds a message.
  return std::get<exact::singles>(exact::components(R))[static_cast<std::size_t>(field)];
}

// The first accepted R at which the field has crossed the bound (fields are
// monotonic in R: capacitors fall, resistors rise).
float crossing(int field, float bound) {
  const bool rising = field >= 4;
  // Along rising R this turns from false to true once, which is what the bisection needs.
  const auto past = [&](float R) {
    return rising ? model_field(R, field) >= bound : model_field(R, field) <= bound;
  };
  // The search bisects bit patterns, not values, so it ends on an exact single. About 144 million
  // patterns lie between the limits, which takes at most 28 steps.
  std::uint32_t low = std::bit_cast<std::uint32_t>(smallest_accepted);
  std::uint32_t high = std::bit_cast<std::uint32_t>(largest_accepted);
  while (low < high) {
    const std::uint32_t mid = low + (high - low) / 2;
    if (past(std::bit_cast<float>(mid))) {
      high = mid;
    } else {
      low = mid + 1;
    }
  }
  // The upper end itself is never tested. If the bound is not reached, the result is simply the
  // largest accepted R, so callers must rule that case out first.
  return std::bit_cast<float>(low);
}

std::string component_disagreement(float R) {
  // R goes straight into the calculation without any text conversion, so a difference found here
  // belongs to the component arithmetic or the formatting.
  const tone_block_result core = compute_components(R);
  const exact::outcome model = exact::components(R);
  const auto* got = std::get_if<component_values>(&core);
  if (got == nullptr) return "R = " + bits_of(R) + " rejected";
  const auto& expected = std::get<exact::singles>(model);
  std::ostringstream out;
  const std::optional<display_texts> texts = format_results(*got, U',');
  for (int f = 0; f < field_count; ++f) {
    const float value = (*got)[all_result_fields[static_cast<std::size_t>(f)]];
    const float want = expected[static_cast<std::size_t>(f)];
    const std::string want_text = exact::display_text(f, want, ",");
    // The check for missing texts has to come before the one that dereferences them.
    if (std::bit_cast<std::uint32_t>(value) != std::bit_cast<std::uint32_t>(want) || !texts ||
        (*texts)[static_cast<std::size_t>(f)] != want_text)
      out << "R = " << bits_of(R) << ": " << field_names[f] << " = " << bits_of(value) << " \""
          << (texts ? (*texts)[static_cast<std::size_t>(f)] : "?") << "\", expected " << bits_of(want)
          << " \"" << want_text << "\"; ";
  }
  return out.str();
}

struct display_bound {
  int field;
  float value;  // the bound as the single nearest it, for sweeping
};

TEST(ReferenceComparison, EverySingleNearADisplayBound) {
  constexpr int reach = 64;
  // Three capacitors with four bounds and three resistors with two make 18 candidates. Those
  // outside the range a field really covers are skipped below.
  std::vector<display_bound> bounds;
  for (int f : {1, 2, 3})
    for (float b : {10.0f, 0.1f, 0.001f, 0.0001f}) bounds.push_back({f, b});
  for (int f : {4, 5, 6})
    for (float b : {10.0f, 1.0f}) bounds.push_back({f, b});

  tally all;
  int swept_bounds = 0;
  for (const display_bound& b : bounds) {
    // Capacitors have their larger value at the small end of R, so the two ends must be ordered
    // before comparing.
    const float low_end = model_field(smallest_accepted, b.field),
                high_end = model_field(largest_accepted, b.field);
    if (b.value < std::min(low_end, high_end) || b.value > std::max(low_end, high_end))
      continue;  // never reached
    ++swept_bounds;
    const float centre = crossing(b.field, b.value);
    // Walk out from the crossing until the field is `reach` ulps from the
    // bound on each side, or the accepted range ends.
    for (int direction : {-1, 1}) {
      for (float R = centre;; R = next_up(R, direction)) {
        // This test comes first because the model has no components to offer outside the accepted
        // range. The distance test comes after the comparison, so the first single beyond the
        // reach is still checked.
        if (R < smallest_accepted || R > largest_accepted) break;
        all.add(component_disagreement(R));
        if (ulps_between(model_field(R, b.field), b.value) > reach) break;
      }
    }
  }
  // Three of the 18 candidates are never reached. A different number means the fields or the
  // bounds have changed and the sweep covers something else.
  EXPECT_EQ(swept_bounds, 15);
  EXPECT_GT(all.checked, 15 * 2 * reach);
  EXPECT_EQ(all.failed, 0) << all.first_failures;
}

// Texts that convert to exactly R: the shortest round-trip decimal, in plain
// and in exponent form, with either separator.
std::vector<std::pair<std::string, char32_t>> texts_for(float R) {
  std::vector<std::pair<std::string, char32_t>> texts;
  for (auto format : {std::chars_format::general, std::chars_format::scientific}) {
    char buffer[64];
    // to_chars writes no terminating zero, so the returned end pointer is what delimits the text.
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, R, format).ptr;
    std::string text(buffer, end);
    texts.emplace_back(text, U'.');
    // A text without a point, such as 15000, passes unchanged and is then tried with both
    // separators.
    std::replace(text.begin(), text.end(), '.', ',');
    texts.emplace_back(text, U',');
  }
  return texts;
}

using limit_case = named_row<float>;

class InputLimit : public testing::TestWithParam<limit_case> {};

TEST_P(InputLimit, EverySingleNearItMatches) {
  tally all;
  for (int step = -64; step <= 64; ++step) {
    // The steps run to both sides of the limit, so accepted values and rejected ones are both
    // covered, down to the single where the verdict changes.
    const float R = next_up(GetParam().value, step);
    for (const auto& [text, separator] : texts_for(R)) all.add(disagreement(text, separator));
    // The first entry of texts_for uses the dot, so it must be paired with that separator here.
    all.add(disagreement("-" + texts_for(R)[0].first, U'.'));
  }
  // 129 singles with four positive texts and one negative text each make 645 checks.
  EXPECT_EQ(all.checked, 129 * 5);
  EXPECT_EQ(all.failed, 0) << all.first_failures;
}

INSTANTIATE_TEST_SUITE_P(ReferenceComparison, InputLimit,
                         testing::Values(limit_case{"smallest_accepted", smallest_accepted},
                                         limit_case{"largest_accepted", largest_accepted}),
                         row_name);

// ---- conversion ----

exact::x87_image image_of(extended x) {
  // Repacks the core's bits into the model's image type, so that both sides can be compared and
  // printed by the same functions.
  const extended_bits b = extended_bits_of(x);
  return {b.significand, b.sign_exponent};
}
#if QUARVELLINE_HARDWARE_EXTENDED
exact::x87_image image_of_long_double(long double x) {
  const extended_bits b = extended_bits_of(x);
  return {b.significand, b.sign_exponent};
}
#endif

// The x87 image as "sign_exponent:significand" in hex.
std::string image_text(exact::x87_image x) {
  std::ostringstream s;
  s << std::hex << "0x" << x.sign_exponent << ":0x" << x.significand;
  return s.str();
}

// Every power of ten the conversion can scale by goes through the core's
// constant tables; their entries, and the order of the three steps, show in
// the extended values.
TEST(ReferenceComparison, ConversionMatchesAtEveryDecimalExponent) {
  // The last two need more than 64 bits, so their digits cannot be held exactly in an extended
  // significand.
  const std::string significands[] = {"1", "7", "3,14159", "123456789012345678901", "99999999999999999999"};
  tally all;
  // The extended format spans roughly 10^-4951 to 10^4932, so the loop runs past both ends and
  // also covers results that vanish or overflow.
  for (int n = -5200; n <= 4999; ++n) {
    for (const std::string& d : significands) {
      // Exponents below -4999 need leading fraction zeros as well.
      const std::string text = n >= -4999 ? d + "e" + std::to_string(n)
                                          : "0," + std::string(static_cast<std::size_t>(-4999 - n), '0') +
                                                (d.find(',') == std::string::npos ? d : "1") + "e-4999";
      const std::optional<extended> core = text_to_extended(text, U',');
      const std::optional<exact::binary> model = exact::text_value(text, ",");
      std::string difference;
      if (core.has_value() != model.has_value()) {
        difference = text + ": core " + (core ? image_text(image_of(*core)) : "not a number") + ", model " +
                     (model ? image_text(exact::to_x87(*model)) : "not a number");
      } else if (core && exact::compare(exact::from_x87(image_of(*core)), *model) != 0) {
        difference =
            text + ": core " + image_text(image_of(*core)) + ", model " + image_text(exact::to_x87(*model));
      }
      all.add(difference);
    }
  }
  EXPECT_EQ(all.failed, 0) << all.first_failures;
}

struct edge_case {
  const char* name;
  // An owning string, since several rows build texts of thousands of digits at run time.
  std::string text;
};

// GoogleTest finds this by argument-dependent lookup and prints the short name in place of the
// whole text.
void PrintTo(const edge_case& c, std::ostream* out) { *out << c.name; }

// The smallest subnormal extended is 2^-16445, about 3.6e-4951, and half of it is about 1.8e-4951.
// So 1e-4951 lies below the halfway point and 3e-4951 above it, on opposite sides of the rounding
// to zero.
std::vector<edge_case> extended_range_edges() {
  return {
      // 10^4932 is the largest power of ten in range; the long digit strings
      // overflow D itself.
      {"largest_power_of_ten", "1e4932"},
      {"just_below_the_largest_extended", "1,18973149535723176502e4932"},
      {"largest_extended", "1,18973149535723176509e4932"},
      {"power_of_ten_beyond_range", "1e4933"},
      {"two_digit_mantissa_near_the_top", "11e4931"},
      {"below_the_smallest_subnormal_extended", "1e-4951"},
      {"smallest_subnormal_extended", "3e-4951"},
      {"far_below_the_smallest_subnormal_extended", "1e-4952"},
      {"exponent_digit_left_over", "1e-5000"},
      {"mantissa_of_4933_nines", std::string(4933, '9')},
      {"mantissa_of_4932_nines", std::string(4932, '9')},
      {"mantissa_of_4932_nines_scaled_down", std::string(4932, '9') + "e-4940"},
      {"fraction_with_4990_zeros", "0," + std::string(4990, '0') + "1"},
      // Around the single subnormals: 2^-150 (half the smallest) and just above it.
      {"smallest_subnormal_single", "1e-45"},
      {"negative_below_half_the_smallest_single", "-1e-46"},
      {"exactly_half_the_smallest_single",
       "7,00649232162408535461864791644958065640130970938257885878534141944895541342930300743"
       "319094181060791015625e-46"},
      {"just_above_half_the_smallest_single",
       "7,00649232162408535461864791644958065640130970938257885878534141944895541342930300743"
       "31909418106079101563e-46"},
      {"largest_subnormal_single", "1,17549421e-38"},
      {"largest_subnormal_single_shortest", "1,1754942e-38"},
  };
}

class ExtendedRangeEdge : public testing::TestWithParam<edge_case> {};

TEST_P(ExtendedRangeEdge, ConvertsAndAnswersLikeTheModel) {
  const std::string& text = GetParam().text;
  const std::optional<extended> core = text_to_extended(text, U',');
  const std::optional<exact::binary> model = exact::text_value(text, ",");
  // With equal has_value() results, an empty core means both are empty, and the short circuit
  // keeps either from being dereferenced.
  const bool same = core.has_value() == model.has_value() &&
                    (!core || exact::compare(exact::from_x87(image_of(*core)), *model) == 0);
  EXPECT_TRUE(same) << text.substr(0, 40) << "...: core and model differ";
  EXPECT_EQ(disagreement(text, U','), "");
}

INSTANTIATE_TEST_SUITE_P(ReferenceComparison, ExtendedRangeEdge, testing::ValuesIn(extended_range_edges()),
                         row_name);

// ---- the model itself ----

TEST(ExactModel, KnownRoundingsAndConstants) {
  // The double nearest 0.1 and the extended nearest 10^28, written out.
  const exact::binary tenth = exact::nearest(1, 1, exact::double_format);
  EXPECT_TRUE(exact::compare(tenth, exact::binary{false, exact::natural(3602879701896397), -55}) == 0);
  // 10^28 is the first power of ten that does not fit a 64-bit significand, as 5^28 takes 66 bits,
  // so its image depends on the rounding. The exponent 0x405C less the bias 0x3FFF is 93, and
  // 10^28 is slightly above 2^93.
  const exact::binary p28 = *exact::nearest_extended_power_of_ten(28);
  EXPECT_EQ(exact::to_x87(p28), (exact::x87_image{0x813F3978F8940984, 0x405C}));
  EXPECT_EQ(exact::to_x87(*exact::nearest_extended_power_of_ten(4096)),
            (exact::x87_image{0xC46052028A20979B, 0x7525}));
#if QUARVELLINE_HARDWARE_EXTENDED
  // The compiler's own rounding of the literals agrees.
  EXPECT_EQ(image_of_long_double(1e28L), exact::to_x87(p28));
  EXPECT_EQ(image_of_long_double(1e4096L), exact::to_x87(*exact::nearest_extended_power_of_ten(4096)));
#endif
  EXPECT_FALSE(exact::nearest_extended_power_of_ten(4933).has_value());
  // Ties go to even; the smallest subnormal single and what lies below half of it.
  const exact::binary three_halves_ulp{false, exact::natural((1ULL << 24) + 1), -1};
  // The value is 8388608.5, halfway between two neighbouring singles, and the even one is the
  // lower.
  EXPECT_EQ(exact::to_float(*exact::rounded(three_halves_ulp, exact::single)), 8388608.0f);
  EXPECT_EQ(exact::to_float(*exact::rounded(exact::binary{false, exact::natural(1), -150}, exact::single)),
            0.0f);
  // 3 * 2^-151 is three quarters of the smallest subnormal, so it rounds up to it, while the exact
  // half above goes to zero.
  EXPECT_EQ(exact::to_float(*exact::rounded(exact::binary{false, exact::natural(3), -151}, exact::single)),
            0x1p-149f);
  EXPECT_FALSE(exact::rounded(exact::binary{false, exact::natural(1), 128}, exact::single).has_value());
  // Halfway between the largest single and 2^128 goes to the even side, out of range.
  EXPECT_FALSE(exact::rounded(exact::binary{false, exact::natural((1ULL << 25) - 1), 103}, exact::single));
  // This is 2^128 - 3 * 2^102, a quarter of a unit below the halfway point 2^128 - 2^103, so it
  // still rounds down to the largest single.
  EXPECT_EQ(exact::to_float(
                *exact::rounded(exact::binary{false, exact::natural((1ULL << 26) - 3), 102}, exact::single)),
            0x1.fffffep127f);
  // Containers round-trip bit for bit.
  for (float x : {0.1f, 0x1p-149f, 0x1.fffffep127f, -3.5f})
    EXPECT_EQ(std::bit_cast<std::uint32_t>(exact::to_float(exact::from_float(x))),
              std::bit_cast<std::uint32_t>(x));
  // 0.1, the smallest subnormal, 1e4932 and -1e-4940 (subnormal).
  for (exact::x87_image x :
       {exact::x87_image{0xCCCCCCCCCCCCCCCD, 0x3FFB}, exact::x87_image{1, 0},
        exact::x87_image{0xD72CB2A95C7EF6CD, 0x7FFE}, exact::x87_image{0x663278E62, 0x8000}})
    EXPECT_EQ(exact::to_x87(exact::from_x87(x)), x) << image_text(x);
#if QUARVELLINE_HARDWARE_EXTENDED
  // The same four images as above, now taken from the hardware format, confirm that the written
  // constants are right.
  EXPECT_EQ(image_of_long_double(0.1L), (exact::x87_image{0xCCCCCCCCCCCCCCCD, 0x3FFB}));
  EXPECT_EQ(image_of_long_double(0x1p-16445L), (exact::x87_image{1, 0}));
  EXPECT_EQ(image_of_long_double(1e4932L), (exact::x87_image{0xD72CB2A95C7EF6CD, 0x7FFE}));
  EXPECT_EQ(image_of_long_double(-1e-4940L), (exact::x87_image{0x663278E62, 0x8000}));
#endif
}

TEST(ExactModel, RoundedValueAlwaysWritesAsItsInteger) {
  // n * 10^-d (double) rounded to extended, then to a single, lies within
  // half a unit of the d-th decimal of n for every n the display can hold,
  // with room to spare: its text with d decimals is n.
  int failures = 0;
  for (int d = 1; d <= 6; ++d) {
    // The scale is rounded to a double first, so each value passes three roundings: to double, to
    // extended and to single.
    const exact::binary scale = exact::nearest(1, d, exact::double_format);
    const exact::binary up{false, exact::natural::power_of_ten(d), 0};
    for (std::uint64_t n = 1; n <= 15000; ++n) {
      const exact::binary v =
          *exact::rounded(*exact::product(exact::binary::integer(n), scale, exact::extended), exact::single);
      // This product is exact, so the comparison sees only the error already in v. For n = 15000
      // the rounding to a single contributes at most about 15000 * 2^-24, or 0.0009, far less than
      // the bounds allow.
      const exact::binary scaled = exact::exact_product(v, up);
      // n - 0.4999 < v * 10^d < n + 0.4999, as dyadic bounds.
      const exact::binary low{false, exact::natural((n << 20) - (1 << 19) + 64), -20};
      // In units of 2^-20, one half is 2^19, and the 64 taken off narrows it by about 0.00006, to
      // 0.49994. Integers over a power of two keep the bound exact, which a decimal 0.4999 would
      // not be.
      const exact::binary high{false, exact::natural((n << 20) + (1 << 19) - 64), -20};
      if (exact::compare(scaled, low) <= 0 || exact::compare(scaled, high) >= 0) ++failures;
    }
  }
  EXPECT_EQ(failures, 0);
}

}  // namespace
}  // namespace quarvelline
