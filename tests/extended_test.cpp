// SPDX-License-Identifier: MIT
// The software extended type: named cases with their x87 images written out,
// and, where long double is the x87 type, the same cases and a few hundred
// thousand random and edge operands against the hardware, bit for bit.
#include "extended.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "tone_block.h"

namespace quarvelline {

void PrintTo(const extended_bits& b, std::ostream* out) {
  *out << std::hex << "0x" << b.sign_exponent << ":0x" << b.significand << std::dec;
}

namespace {

// x87 images of the values the cases use.
constexpr extended_bits one{0x8000000000000000, 0x3FFF};
constexpr extended_bits half{0x8000000000000000, 0x3FFE};
constexpr extended_bits one_and_a_half{0xC000000000000000, 0x3FFF};
constexpr extended_bits three{0xC000000000000000, 0x4000};
constexpr extended_bits five{0xA000000000000000, 0x4001};
constexpr extended_bits ten{0xA000000000000000, 0x4002};
constexpr extended_bits zero{0, 0};
constexpr extended_bits negative_zero{0, 0x8000};
constexpr extended_bits largest{0xFFFFFFFFFFFFFFFF, 0x7FFE};
constexpr extended_bits smallest_normal{0x8000000000000000, 0x0001};
constexpr extended_bits smallest_subnormal{1, 0};
constexpr extended_bits infinity{0x8000000000000000, 0x7FFF};
constexpr extended_bits negative_infinity{0x8000000000000000, 0xFFFF};
constexpr extended_bits indefinite{0xC000000000000000, 0xFFFF};  // what an invalid operation leaves
constexpr extended_bits quiet_nan{0xC000000000000005, 0x7FFF};
constexpr extended_bits signalling_nan{0x8000000000000005, 0x7FFF};

soft_extended soft(extended_bits b) { return soft_extended::from_bits(b.significand, b.sign_exponent); }

enum class operation { multiply, divide, add, subtract };

template <class T>
T apply(operation op, T a, T b) {
  switch (op) {
    case operation::multiply: return a * b;
    case operation::divide: return a / b;
    case operation::add: return a + b;
    case operation::subtract: return a - b;
  }
  return a;
}

// Names each test after its row, so one row can be run alone.
const auto row_name = [](const auto& info) { return std::string(info.param.name); };

struct arithmetic_case {
  const char* name;
  operation op;
  extended_bits a, b, expected;
};

// clang-format off
const arithmetic_case arithmetic_cases[] = {
    {"exact_product", operation::multiply, three, five, {0xF000000000000000, 0x4002}},
    // (1 + 2^-63) * 1.5 lies halfway between two neighbours: the even one.
    {"product_tie_rounds_up_to_even", operation::multiply, {0x8000000000000001, 0x3FFF}, one_and_a_half,
     {0xC000000000000002, 0x3FFF}},
    {"product_tie_rounds_down_to_even", operation::multiply, {0x8000000000000003, 0x3FFF}, one_and_a_half,
     {0xC000000000000004, 0x3FFF}},
    {"product_tail_far_below_half_rounds_down", operation::multiply, {0x8000000000000001, 0x3FFF},
     {0x8000000000000001, 0x3FFF}, {0x8000000000000002, 0x3FFF}},
    {"product_overflows", operation::multiply, largest, {0x8000000000000000, 0x4000}, infinity},
    {"negative_product_overflows", operation::multiply, largest, {0x8000000000000000, 0xC000},
     negative_infinity},
    {"product_underflows_to_subnormal", operation::multiply, smallest_normal, half, {0x4000000000000000, 0}},
    {"subnormal_tie_rounds_to_zero", operation::multiply, smallest_subnormal, half, zero},
    {"subnormal_tie_rounds_to_two", operation::multiply, {3, 0}, half, {2, 0}},
    {"subnormal_rounds_up_to_smallest_normal", operation::multiply, smallest_normal,
     {0xFFFFFFFFFFFFFFFF, 0x3FFE}, smallest_normal},
    {"negative_times_zero_is_negative_zero", operation::multiply, {0x8000000000000000, 0xBFFF}, zero,
     negative_zero},
    {"zero_times_infinity_is_invalid", operation::multiply, zero, infinity, indefinite},
    {"quiet_nan_goes_through", operation::multiply, quiet_nan, one, quiet_nan},
    {"signalling_nan_comes_out_quiet", operation::multiply, one, signalling_nan, quiet_nan},
    {"quiet_nan_before_signalling_nan", operation::add, {0x8000000000000009, 0x7FFF}, quiet_nan, quiet_nan},
    {"equal_nan_significands_give_the_positive_one", operation::multiply, {0xC000000000000005, 0xFFFF},
     quiet_nan, quiet_nan},
    {"nan_subtrahend_keeps_its_sign", operation::subtract, one, {0xC000000000000005, 0xFFFF},
     {0xC000000000000005, 0xFFFF}},
    {"larger_nan_significand_wins", operation::add, {0xC000000000000003, 0xFFFF}, quiet_nan, quiet_nan},
    {"one_third", operation::divide, one, three, {0xAAAAAAAAAAAAAAAB, 0x3FFD}},
    {"ten_thirds", operation::divide, ten, three, {0xD555555555555555, 0x4000}},
    {"exact_quotient", operation::divide, {0xF000000000000000, 0x4002}, five, three},
    {"division_by_zero", operation::divide, one, zero, infinity},
    {"negative_division_by_zero", operation::divide, one, negative_zero, negative_infinity},
    {"zero_by_zero_is_invalid", operation::divide, zero, zero, indefinite},
    {"infinity_by_infinity_is_invalid", operation::divide, infinity, infinity, indefinite},
    {"division_by_infinity", operation::divide, one, infinity, zero},
    {"quotient_by_subnormal_overflows", operation::divide, one, smallest_subnormal, infinity},
    {"quotient_underflows_to_subnormal", operation::divide, smallest_normal, {0x8000000000000000, 0x4001},
     {0x2000000000000000, 0}},
    {"exact_sum", operation::add, three, five, {0x8000000000000000, 0x4002}},
    {"sum_tie_rounds_to_even", operation::add, one, {0x8000000000000000, 0x3FBF}, one},
    {"sum_above_tie_rounds_up", operation::add, one, {0x8000000000000001, 0x3FBF}, {0x8000000000000001, 0x3FFF}},
    {"sum_carries_into_the_exponent", operation::add, {0xFFFFFFFFFFFFFFFF, 0x3FFF}, {0x8000000000000000, 0x3FC0},
     {0x8000000000000000, 0x4000}},
    {"sum_overflows_on_rounding", operation::add, largest, {0x8000000000000000, 0x7FBE}, infinity},
    {"sum_far_below_rounds_away", operation::add, one, smallest_subnormal, one},
    {"sum_of_subnormals", operation::add, {3, 0}, {5, 0}, {8, 0}},
    {"subnormals_sum_to_normal", operation::add, {0x7FFFFFFFFFFFFFFF, 0}, smallest_subnormal, smallest_normal},
    {"opposite_signs", operation::add, {0xC000000000000000, 0xC000}, five, {0x8000000000000000, 0x4000}},
    {"equal_magnitudes_cancel_to_positive_zero", operation::subtract, three, three, zero},
    {"negative_zeros_sum_to_negative_zero", operation::add, negative_zero, negative_zero, negative_zero},
    {"zeros_of_both_signs_sum_to_positive_zero", operation::add, negative_zero, zero, zero},
    {"exact_difference_below_one", operation::subtract, one, {0x8000000000000000, 0x3FBF},
     {0xFFFFFFFFFFFFFFFF, 0x3FFE}},
    // 2^64 - (0.5 + 2^-64): just below the midpoint of 2^64 - 1 and 2^64,
    // which only the bits shifted out of the smaller operand show.
    {"difference_with_dropped_bits_below_tie", operation::subtract, {0x8000000000000000, 0x403F},
     {0x8000000000000001, 0x3FFE}, {0xFFFFFFFFFFFFFFFF, 0x403E}},
    {"difference_tie_rounds_to_even", operation::subtract, {0x8000000000000000, 0x403F}, half,
     {0x8000000000000000, 0x403F}},
    {"infinity_minus_infinity_is_invalid", operation::subtract, infinity, infinity, indefinite},
    {"infinity_plus_finite", operation::add, negative_infinity, largest, negative_infinity},
};
// clang-format on

class ExtendedArithmetic : public testing::TestWithParam<arithmetic_case> {};

#if QUARVELLINE_HARDWARE_EXTENDED
long double hardware(extended_bits b) { return long_double_from_bits(b.significand, b.sign_exponent); }
#endif

// Each row holds for the software type and, where there is one, the x87.
TEST_P(ExtendedArithmetic, GivesTheImage) {
  const arithmetic_case& c = GetParam();
  EXPECT_EQ(extended_bits_of(apply(c.op, soft(c.a), soft(c.b))), c.expected) << "software";
#if QUARVELLINE_HARDWARE_EXTENDED
  EXPECT_EQ(extended_bits_of(apply(c.op, hardware(c.a), hardware(c.b))), c.expected) << "x87";
#endif
}

INSTANTIATE_TEST_SUITE_P(Cases, ExtendedArithmetic, testing::ValuesIn(arithmetic_cases), row_name);

struct single_case {
  const char* name;
  extended_bits value;
  std::uint32_t expected;  // bits of the single
};

// clang-format off
const single_case single_cases[] = {
    {"one", one, 0x3F800000},
    {"negative_zero", negative_zero, 0x80000000},
    {"tie_rounds_down_to_even", {0x8000008000000000, 0x3FFF}, 0x3F800000},
    {"tie_rounds_up_to_even", {0x8000018000000000, 0x3FFF}, 0x3F800002},
    // 1 + 2^-24 + 2^-60: through a double first it would be a tie and go down.
    {"no_double_rounding", {0x8000008000000008, 0x3FFF}, 0x3F800001},
    {"largest_single", {0xFFFFFF0000000000, 0x407E}, 0x7F7FFFFF},
    {"just_below_overflow_midpoint", {0xFFFFFF7FFFFFFFFF, 0x407E}, 0x7F7FFFFF},
    {"overflow_midpoint_goes_to_infinity", {0xFFFFFF8000000000, 0x407E}, 0x7F800000},
    {"far_beyond_the_range", {0x8000000000000000, 0xC0C7}, 0xFF800000},
    {"smallest_subnormal_single", {0x8000000000000000, 0x3F6A}, 0x00000001},
    {"half_the_smallest_subnormal_is_zero", {0x8000000000000000, 0x3F69}, 0x00000000},
    {"just_above_half_the_smallest_subnormal", {0x8000000000000001, 0x3F69}, 0x00000001},
    {"subnormal_tie_rounds_to_even", {0xC000000000000000, 0x3F6A}, 0x00000002},
    {"subnormal_rounds_up_to_smallest_normal", {0xFFFFFFC000000000, 0x3F80}, 0x00800000},
    {"extended_subnormal_vanishes", {5, 0x8000}, 0x80000000},
    {"infinity", negative_infinity, 0xFF800000},
    {"indefinite", indefinite, 0xFFC00000},
    {"nan_keeps_its_top_payload_bits", {0xC000030000000000, 0x7FFF}, 0x7FC00003},
};
// clang-format on

class ExtendedToSingle : public testing::TestWithParam<single_case> {};

TEST_P(ExtendedToSingle, RoundsOnce) {
  const single_case& c = GetParam();
  EXPECT_EQ(std::bit_cast<std::uint32_t>(to_single(soft(c.value))), c.expected) << "software";
#if QUARVELLINE_HARDWARE_EXTENDED
  EXPECT_EQ(std::bit_cast<std::uint32_t>(to_single(hardware(c.value))), c.expected) << "x87";
#endif
}

INSTANTIATE_TEST_SUITE_P(Cases, ExtendedToSingle, testing::ValuesIn(single_cases), row_name);

struct widening_case {
  const char* name;
  soft_extended value;
  extended_bits expected;
};

// clang-format off
const widening_case widening_cases[] = {
    {"single_one", soft_extended(1.0f), one},
    {"single_smallest_subnormal", soft_extended(0x1p-149f), {0x8000000000000000, 0x3F6A}},
    {"single_largest", soft_extended(0x1.fffffep127f), {0xFFFFFF0000000000, 0x407E}},
    {"single_negative_zero", soft_extended(-0.0f), negative_zero},
    {"single_signalling_nan", soft_extended(std::bit_cast<float>(0x7F800001u)), {0xC000010000000000, 0x7FFF}},
    {"single_infinity", soft_extended(std::bit_cast<float>(0xFF800000u)), negative_infinity},
    {"double_tenth", soft_extended(0.1), {0xCCCCCCCCCCCCD000, 0x3FFB}},
    {"double_smallest_subnormal", soft_extended(0x1p-1074), {0x8000000000000000, 0x3BCD}},
    {"double_subnormal_with_low_bits", soft_extended(0x0.0000000000003p-1022), {0xC000000000000000, 0x3BCE}},
    {"integer_zero", soft_extended(0), zero},
    {"integer_ten", soft_extended(10), ten},
    {"integer_negative", soft_extended(-7), {0xE000000000000000, 0xC001}},
};
// clang-format on

class ExtendedWidening : public testing::TestWithParam<widening_case> {};

TEST_P(ExtendedWidening, IsExact) { EXPECT_EQ(extended_bits_of(GetParam().value), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(Cases, ExtendedWidening, testing::ValuesIn(widening_cases), row_name);

TEST(ExtendedComparison, OrdersLikeTheValues) {
  const soft_extended ordered[] = {soft(negative_infinity),
                                   -soft(largest),
                                   -soft(ten),
                                   -soft(one),
                                   -soft(smallest_subnormal),
                                   soft(zero),
                                   soft(smallest_subnormal),
                                   soft(smallest_normal),
                                   soft(half),
                                   soft(one),
                                   soft(ten),
                                   soft(largest),
                                   soft(infinity)};
  for (std::size_t i = 0; i < std::size(ordered); ++i)
    for (std::size_t j = 0; j < std::size(ordered); ++j) {
      EXPECT_EQ(ordered[i] < ordered[j], i < j) << i << " " << j;
      EXPECT_EQ(ordered[i] == ordered[j], i == j) << i << " " << j;
      EXPECT_EQ(ordered[i] > ordered[j], i > j) << i << " " << j;
    }
  EXPECT_TRUE(soft(zero) == soft(negative_zero));
  const soft_extended nan = soft(quiet_nan);
  EXPECT_FALSE(nan == nan);
  EXPECT_TRUE(nan != nan);
  EXPECT_FALSE(nan < soft(one) || nan > soft(one) || nan <= nan || nan >= nan);
}

TEST(ExtendedClassification, NanInfinityFinite) {
  EXPECT_TRUE(is_nan(soft(quiet_nan)) && is_nan(soft(indefinite)) && is_nan(soft(signalling_nan)));
  EXPECT_FALSE(is_nan(soft(infinity)) || is_nan(soft(largest)));
  EXPECT_TRUE(soft(negative_infinity).is_inf() && !soft(quiet_nan).is_inf());
  EXPECT_TRUE(is_finite(soft(largest)) && is_finite(soft(smallest_subnormal)) && is_finite(soft(zero)));
  EXPECT_FALSE(is_finite(soft(infinity)) || is_finite(soft(quiet_nan)));
}

// The conversion's power-of-ten tables are read back through "1eK", which
// multiplies 1 by one table entry; the compiler rounds each literal itself.
#if QUARVELLINE_HARDWARE_EXTENDED
struct power_case {
  const char* text;
  long double literal;
};

#define QUARVELLINE_POWER(k) \
  { "1e" #k, 1e##k##L }
// clang-format off
const power_case power_cases[] = {
    QUARVELLINE_POWER(1), QUARVELLINE_POWER(2), QUARVELLINE_POWER(3), QUARVELLINE_POWER(4),
    QUARVELLINE_POWER(5), QUARVELLINE_POWER(6), QUARVELLINE_POWER(7), QUARVELLINE_POWER(8),
    QUARVELLINE_POWER(9), QUARVELLINE_POWER(10), QUARVELLINE_POWER(11), QUARVELLINE_POWER(12),
    QUARVELLINE_POWER(13), QUARVELLINE_POWER(14), QUARVELLINE_POWER(15), QUARVELLINE_POWER(16),
    QUARVELLINE_POWER(17), QUARVELLINE_POWER(18), QUARVELLINE_POWER(19), QUARVELLINE_POWER(20),
    QUARVELLINE_POWER(21), QUARVELLINE_POWER(22), QUARVELLINE_POWER(23), QUARVELLINE_POWER(24),
    QUARVELLINE_POWER(25), QUARVELLINE_POWER(26), QUARVELLINE_POWER(27), QUARVELLINE_POWER(28),
    QUARVELLINE_POWER(29), QUARVELLINE_POWER(30), QUARVELLINE_POWER(31), QUARVELLINE_POWER(32),
    QUARVELLINE_POWER(64), QUARVELLINE_POWER(96), QUARVELLINE_POWER(128), QUARVELLINE_POWER(160),
    QUARVELLINE_POWER(192), QUARVELLINE_POWER(224), QUARVELLINE_POWER(256), QUARVELLINE_POWER(288),
    QUARVELLINE_POWER(320), QUARVELLINE_POWER(352), QUARVELLINE_POWER(384), QUARVELLINE_POWER(416),
    QUARVELLINE_POWER(448), QUARVELLINE_POWER(480), QUARVELLINE_POWER(512), QUARVELLINE_POWER(1024),
    QUARVELLINE_POWER(1536), QUARVELLINE_POWER(2048), QUARVELLINE_POWER(2560), QUARVELLINE_POWER(3072),
    QUARVELLINE_POWER(3584), QUARVELLINE_POWER(4096), QUARVELLINE_POWER(4608),
};
// clang-format on
#undef QUARVELLINE_POWER

TEST(ExtendedConstants, PowersOfTenAreTheCompilersLiterals) {
  for (const power_case& c : power_cases) {
    const std::optional<extended> value = text_to_extended(c.text, U',');
    ASSERT_TRUE(value.has_value()) << c.text;
    EXPECT_EQ(extended_bits_of(*value), extended_bits_of(c.literal)) << c.text;
  }
}

// ---- against the hardware ----

// Operands that reach every path: zeros, subnormals, the range ends, values
// near one, special significands (all ones, a single bit, ties), infinities
// and NaNs, each with either sign.
class operand_source {
 public:
  explicit operand_source(std::uint64_t seed) : random_(seed) {}

  extended_bits next() {
    const auto sign = static_cast<std::uint16_t>(pick(2) == 0 ? 0 : 0x8000);
    const std::uint64_t significand = next_significand();
    switch (pick(8)) {
      case 0: return {significand >> (1 + pick(63)), sign};  // subnormal or zero
      case 1: return {significand, static_cast<std::uint16_t>(sign | (1 + pick(80)))};
      case 2: return {significand, static_cast<std::uint16_t>(sign | (0x7FFE - pick(80)))};
      case 3:
        return {pick(4) == 0 ? 0x8000000000000000 : significand | 0x8000000000000000,
                static_cast<std::uint16_t>(sign | 0x7FFF)};
      case 4: return {0, sign};
      default: return {significand, static_cast<std::uint16_t>(sign | (0x3FFF - 70 + pick(140)))};
    }
  }

 private:
  std::mt19937_64 random_;

  std::uint64_t pick(std::uint64_t n) { return random_() % n; }
  // Normal significands (top bit set) of a few shapes.
  std::uint64_t next_significand() {
    const std::uint64_t top = 0x8000000000000000;
    switch (pick(5)) {
      case 0: return ~0ULL << pick(64);                             // ones, then zeros
      case 1: return top | (1ULL << pick(63));                      // two bits
      case 2: return top | (random_() & ((1ULL << pick(64)) - 1));  // short
      default: return top | random_();
    }
  }
};

TEST(ExtendedAgainstHardware, ArithmeticIsBitExact) {
  operand_source operands(20261215);
  int mismatches = 0;
  for (int i = 0; i < 300000 && mismatches < 10; ++i) {
    const extended_bits a = operands.next(), b = operands.next();
    for (operation op : {operation::multiply, operation::divide, operation::add, operation::subtract}) {
      const extended_bits want = extended_bits_of(apply(op, hardware(a), hardware(b)));
      const extended_bits got = extended_bits_of(apply(op, soft(a), soft(b)));
      if (got != want) {
        ++mismatches;
        ADD_FAILURE() << "operation " << static_cast<int>(op) << " of " << testing::PrintToString(a)
                      << " and " << testing::PrintToString(b) << ": " << testing::PrintToString(got)
                      << ", hardware " << testing::PrintToString(want);
      }
    }
    const bool same_order = (soft(a) < soft(b)) == (hardware(a) < hardware(b)) &&
                            (soft(a) == soft(b)) == (hardware(a) == hardware(b)) &&
                            (soft(a) > soft(b)) == (hardware(a) > hardware(b));
    if (!same_order) {
      ++mismatches;
      ADD_FAILURE() << "comparison of " << testing::PrintToString(a) << " and " << testing::PrintToString(b);
    }
  }
}

TEST(ExtendedAgainstHardware, RoundingToSingleIsBitExact) {
  operand_source operands(4932);
  std::mt19937_64 random(149);
  int mismatches = 0;
  for (int i = 0; i < 300000 && mismatches < 10; ++i) {
    extended_bits a = operands.next();
    // Most of them where singles live, subnormal singles included.
    if (i % 4 != 0 && (a.sign_exponent & 0x7FFF) != 0x7FFF && a.significand >> 63 != 0)
      a.sign_exponent =
          static_cast<std::uint16_t>((a.sign_exponent & 0x8000) | (0x3FFF - 160 + random() % 300));
    const std::uint32_t want = std::bit_cast<std::uint32_t>(to_single(hardware(a)));
    const std::uint32_t got = std::bit_cast<std::uint32_t>(to_single(soft(a)));
    if (got != want) {
      ++mismatches;
      ADD_FAILURE() << testing::PrintToString(a) << ": 0x" << std::hex << got << ", hardware 0x" << want;
    }
  }
}

TEST(ExtendedAgainstHardware, WideningIsBitExact) {
  std::mt19937_64 random(1074);
  int mismatches = 0;
  for (int i = 0; i < 300000 && mismatches < 10; ++i) {
    const std::uint64_t bits = random();
    // Shift some towards the subnormals, zero and the NaNs of either format.
    const auto single_bits = static_cast<std::uint32_t>(i % 3 == 0 ? bits >> 41 : bits);
    const float f = std::bit_cast<float>(i % 5 == 0 ? single_bits | 0x7F800000u : single_bits);
    const double d = std::bit_cast<double>(i % 3 == 0   ? bits >> 12
                                           : i % 5 == 0 ? bits | 0x7FF0000000000000
                                                        : bits);
    const auto n = static_cast<int>(static_cast<std::uint32_t>(bits));
    const bool same = extended_bits_of(soft_extended(f)) == extended_bits_of(static_cast<long double>(f)) &&
                      extended_bits_of(soft_extended(d)) == extended_bits_of(static_cast<long double>(d)) &&
                      extended_bits_of(soft_extended(n)) == extended_bits_of(static_cast<long double>(n));
    if (!same) {
      ++mismatches;
      ADD_FAILURE() << std::hex << "0x" << std::bit_cast<std::uint32_t>(f) << ", 0x"
                    << std::bit_cast<std::uint64_t>(d) << ", " << std::dec << n;
    }
  }
}
#endif

}  // namespace
}  // namespace quarvelline
