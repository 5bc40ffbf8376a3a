// SPDX-License-Identifier: MIT
// The software extended type: named cases with their x87 images written out,
// and, where long double is the x87 type, the same cases and a few hundred
// thousand random and edge operands against the hardware, bit for bit.
#include "extended.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "named_rows.h"
#include "tone_block.h"

namespace quarvelline {

// Holds the software extended type to exact bit images: rows from a case file, a table of widened
// values and, where long double is the x87 type, the processor's own results. Rows are read once
// through cases(), which both the parametrised suites and the image lookups use; a line that does
// not read becomes an error that EveryLineReads reports. The helpers soft and hardware load one
// image into either type, apply runs the same operator on both, and extended_bits_of turns the
// results back into bits for comparison. The random tests draw operands from fixed seeds, so a
// failure repeats on the next run.
void PrintTo(const extended_bits& b, std::ostream* out) {
  *out << std::hex << "0x" << b.sign_exponent << ":0x" << b.significand << std::dec;
}

namespace {

soft_extended soft(extended_bits b) { return soft_extended::from_bits(b.significand, b.sign_exponent); }

// The random test prints a failing operation as its number in this list, from 0 for multiply to 3
// for subtract.
enum class operation { multiply, divide, add, subtract };

// One template serves soft_extended and long double, so both go through the same operator
// expression.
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

// The members are filled by position in read_case, so their order has to match it.
struct arithmetic_case {
  std::string name;
  operation op;
  extended_bits a, b, expected;
};

struct single_case {
  std::string name;
  extended_bits value;
  std::uint32_t expected;  // bits of the single
};

// GoogleTest finds these overloads by argument type and prints the row's name in place of its raw
// bytes.
void PrintTo(const arithmetic_case& c, std::ostream* out) { *out << c.name; }
void PrintTo(const single_case& c, std::ostream* out) { *out << c.name; }

// The cases of extended_cases.txt, read once; lines that do not read are
// kept as errors, which a test reports.
struct case_file {
  // Names for images, which later lines of the file may use as operands.
  std::map<std::string, extended_bits> images;
  std::vector<arithmetic_case> arithmetic;
  std::vector<single_case> singles;
  std::vector<std::string> errors;
};

// Accepts a text only if all of it is hexadecimal digits and the value fits in 64 bits. A "0x"
// prefix fails, because reading stops at the x and the end is not reached.
std::optional<std::uint64_t> hex_number(const std::string& text) {
  std::uint64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value, 16);
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

// An operand is a known name or a literal of significand, colon, sign and exponent:
// "8000000000000000:3FFF" is one. Failure messages print the two halves in the opposite order, so
// swap them when copying a value into the file.
std::optional<extended_bits> operand(const std::string& text, const case_file& cases) {
  // Only names from lines already read are found, so an image line must stand above its first use.
  if (const auto named = cases.images.find(text); named != cases.images.end()) return named->second;
  const std::size_t colon = text.find(':');
  if (colon == std::string::npos) return std::nullopt;
  const std::optional<std::uint64_t> significand = hex_number(text.substr(0, colon));
  const std::optional<std::uint64_t> sign_exponent = hex_number(text.substr(colon + 1));
  // Checked before the cast to 16 bits, which would otherwise cut a number that is too long
  // without notice.
  if (!significand || !sign_exponent || *sign_exponent > 0xFFFF) return std::nullopt;
  return extended_bits{*significand, static_cast<std::uint16_t>(*sign_exponent)};
}

std::optional<operation> operation_of(const std::string& text) {
  static const std::map<std::string, operation> operations = {{"*", operation::multiply},
                                                              {"/", operation::divide},
                                                              {"+", operation::add},
                                                              {"-", operation::subtract}};
  const auto found = operations.find(text);
  return found == operations.end() ? std::nullopt : std::optional(found->second);
}

// The first word and the number of words choose the kind of row; a false return makes the caller
// record the line as an error.
bool read_case(const std::vector<std::string>& words, case_file& cases) {
  if (words.size() == 3 && words[0] == "image") {
    const auto value = operand(words[2], cases);
    // Inserting a name that exists already fails, so a duplicate is reported and the first image
    // stays.
    return value && cases.images.emplace(words[1], *value).second;
  }
  if (words.size() == 6 && words[0] == "arithmetic") {
    const auto op = operation_of(words[2]);
    // The words after the row's name are the operator, the two operands and the expected image.
    const auto a = operand(words[3], cases), b = operand(words[4], cases),
               expected = operand(words[5], cases);
    if (!op || !a || !b || !expected) return false;
    cases.arithmetic.push_back({words[1], *op, *a, *b, *expected});
    return true;
  }
  if (words.size() == 4 && words[0] == "single") {
    const auto value = operand(words[2], cases);
    const auto expected = hex_number(words[3]);
    // The expected result is the 32 bits of a single, so a larger number is refused.
    if (!value || !expected || *expected > 0xFFFFFFFF) return false;
    cases.singles.push_back({words[1], *value, static_cast<std::uint32_t>(*expected)});
    return true;
  }
  return false;
}

const case_file& cases() {
  // A local static is built on first use. That use comes before main, when the widening table
  // below looks up its images, so a plain global could still be unbuilt then.
  static const case_file file = [] {
    case_file read;
    std::ifstream in(QUARVELLINE_EXTENDED_CASES);
    // With the file not open the loop below reads nothing, so this is the only error recorded.
    if (!in) read.errors.push_back("cannot open " QUARVELLINE_EXTENDED_CASES);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      // Comments need the # in the first column. A line of blanks alone is not empty and counts as
      // an error.
      if (line.empty() || line[0] == '#') continue;
      std::istringstream fields(line);
      std::vector<std::string> words{std::istream_iterator<std::string>(fields), {}};
      if (!read_case(words, read)) read.errors.push_back("line " + std::to_string(number) + ": " + line);
    }
    // The loop ends both at the end of the file and on a failed read; only the second sets this
    // flag.
    if (in.bad()) read.errors.push_back("read error");
    return read;
  }();
  return file;
}

// An image the case file names; a missing name fails the test that asks.
extended_bits image(const std::string& name) {
  const auto found = cases().images.find(name);
  if (found != cases().images.end()) return found->second;
  ADD_FAILURE() << "no image named " << name;
  return {};
}

// An unreadable or empty file would leave the suites without rows and so without failures; these
// checks make that visible.
TEST(ExtendedCases, EveryLineReads) {
  EXPECT_TRUE(cases().errors.empty()) << testing::PrintToString(cases().errors);
  EXPECT_FALSE(cases().arithmetic.empty());
  EXPECT_FALSE(cases().singles.empty());
}

class ExtendedArithmetic : public testing::TestWithParam<arithmetic_case> {};

#if QUARVELLINE_HARDWARE_EXTENDED
long double hardware(extended_bits b) { return long_double_from_bits(b.significand, b.sign_exponent); }
#endif

// Each row holds for the software type and, where there is one, the x87.
TEST_P(ExtendedArithmetic, GivesTheImage) {
  const arithmetic_case& c = GetParam();
  // Software and hardware are held to the same written image, so a wrong row in the file shows up
  // as a failure of both.
  EXPECT_EQ(extended_bits_of(apply(c.op, soft(c.a), soft(c.b))), c.expected) << "software";
#if QUARVELLINE_HARDWARE_EXTENDED
  EXPECT_EQ(extended_bits_of(apply(c.op, hardware(c.a), hardware(c.b))), c.expected) << "x87";
#endif
}

INSTANTIATE_TEST_SUITE_P(Cases, ExtendedArithmetic, testing::ValuesIn(cases().arithmetic), row_name);

class ExtendedToSingle : public testing::TestWithParam<single_case> {};

TEST_P(ExtendedToSingle, RoundsOnce) {
  const single_case& c = GetParam();
  // Bits are compared and not floats, because -0 equals +0 and a NaN differs from itself.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(to_single(soft(c.value))), c.expected) << "software";
#if QUARVELLINE_HARDWARE_EXTENDED
  EXPECT_EQ(std::bit_cast<std::uint32_t>(to_single(hardware(c.value))), c.expected) << "x87";
#endif
}

INSTANTIATE_TEST_SUITE_P(Cases, ExtendedToSingle, testing::ValuesIn(cases().singles), row_name);

// The value is widened while the table is being built, so the test only compares images.
struct widening_case {
  const char* name;
  soft_extended value;
  // Widening rebiases the exponent and fills the low bits with zeros. The smallest single, 2^-149,
  // gets 0x3FFF - 149 = 0x3F6A; -7 is -1.75 * 2^2, so it gets the significand 0xE000000000000000
  // and 0xC001. The signalling NaN comes out with its quiet bit set.
  extended_bits expected;
};

// clang-format off
const widening_case widening_cases[] = {
    {"single_one", soft_extended(1.0f), image("one")},
    {"single_smallest_subnormal", soft_extended(0x1p-149f), {0x8000000000000000, 0x3F6A}},
    {"single_largest", soft_extended(0x1.fffffep127f), {0xFFFFFF0000000000, 0x407E}},
    {"single_negative_zero", soft_extended(-0.0f), image("negative_zero")},
    {"single_signalling_nan", soft_extended(std::bit_cast<float>(0x7F800001u)), {0xC000010000000000, 0x7FFF}},
    {"single_infinity", soft_extended(std::bit_cast<float>(0xFF800000u)), image("negative_infinity")},
    {"double_tenth", soft_extended(0.1), {0xCCCCCCCCCCCCD000, 0x3FFB}},
    {"double_smallest_subnormal", soft_extended(0x1p-1074), {0x8000000000000000, 0x3BCD}},
    {"double_subnormal_with_low_bits", soft_extended(0x0.0000000000003p-1022), {0xC000000000000000, 0x3BCE}},
    {"integer_zero", soft_extended(0), image("zero")},
    {"integer_ten", soft_extended(10), image("ten")},
    {"integer_negative", soft_extended(-7), {0xE000000000000000, 0xC001}},
};
// clang-format on

class ExtendedWidening : public testing::TestWithParam<widening_case> {};

TEST_P(ExtendedWidening, IsExact) { EXPECT_EQ(extended_bits_of(GetParam().value), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(Cases, ExtendedWidening, testing::ValuesIn(widening_cases), row_name);

TEST(ExtendedComparison, OrdersLikeTheValues) {
  // Strictly ascending, so comparing two positions gives the expected answer for the two values. A
  // new entry has to go in at its place.
  const soft_extended ordered[] = {soft(image("negative_infinity")),
                                   -soft(image("largest")),
                                   -soft(image("ten")),
                                   -soft(image("one")),
                                   -soft(image("smallest_subnormal")),
                                   soft(image("zero")),
                                   soft(image("smallest_subnormal")),
                                   soft(image("smallest_normal")),
                                   soft(image("half")),
                                   soft(image("one")),
                                   soft(image("ten")),
                                   soft(image("largest")),
                                   soft(image("infinity"))};
  // Each pair is tried in both directions and each value against itself, across signs, subnormals
  // and infinities.
  for (std::size_t i = 0; i < std::size(ordered); ++i)
    for (std::size_t j = 0; j < std::size(ordered); ++j) {
      EXPECT_EQ(ordered[i] < ordered[j], i < j) << i << " " << j;
      EXPECT_EQ(ordered[i] == ordered[j], i == j) << i << " " << j;
      EXPECT_EQ(ordered[i] > ordered[j], i > j) << i << " " << j;
    }
  // Equal as values although their bits differ, so equality cannot be a plain comparison of
  // images.
  EXPECT_TRUE(soft(image("zero")) == soft(image("negative_zero")));
  const soft_extended nan = soft(image("quiet_nan"));
  // A NaN is unordered: each comparison is false except !=, even against itself.
  EXPECT_FALSE(nan == nan);
  EXPECT_TRUE(nan != nan);
  EXPECT_FALSE(nan < soft(image("one")) || nan > soft(image("one")) || nan <= nan || nan >= nan);
}

TEST(ExtendedClassification, NanInfinityFinite) {
  EXPECT_TRUE(is_nan(soft(image("quiet_nan"))) && is_nan(soft(image("indefinite"))) &&
              is_nan(soft(image("signalling_nan"))));
  EXPECT_FALSE(is_nan(soft(image("infinity"))) || is_nan(soft(image("largest"))));
  // Infinity and NaN share the all-ones exponent; only the significand tells them apart.
  EXPECT_TRUE(soft(image("negative_infinity")).is_inf() && !soft(image("quiet_nan")).is_inf());
  EXPECT_TRUE(is_finite(soft(image("largest"))) && is_finite(soft(image("smallest_subnormal"))) &&
              is_finite(soft(image("zero"))));
  EXPECT_FALSE(is_finite(soft(image("infinity"))) || is_finite(soft(image("quiet_nan"))));
}

#if QUARVELLINE_HARDWARE_EXTENDED
// Every entry of the conversion's tables (10^1 .. 10^31, 10^32k for k < 16,
// 10^512k for k < 10) read back through "1eK", which multiplies 1 by that
// one entry, against glibc's strtold, which rounds correctly.
TEST(ExtendedConstants, PowersOfTenAreCorrectlyRounded) {
  std::vector<int> exponents;
  for (int k = 1; k < 32; ++k) exponents.push_back(k);
  for (int k = 1; k < 16; ++k) exponents.push_back(32 * k);
  // It stops at 10^4608, since 10^5120 is already beyond the extended range.
  for (int k = 1; k < 10; ++k) exponents.push_back(512 * k);
  for (const int k : exponents) {
    const std::string text = "1e" + std::to_string(k);
    // The texts contain no separator, so the comma plays no part and strtold reads the same string
    // in any locale.
    const std::optional<extended> value = text_to_extended(text, U',');
    // An assertion, because the next line dereferences the value.
    ASSERT_TRUE(value.has_value()) << text;
    EXPECT_EQ(extended_bits_of(*value), extended_bits_of(std::strtold(text.c_str(), nullptr))) << text;
  }
}

// ---- against the hardware ----

// Operands that reach every path: zeros, subnormals, the range ends, values
// near one, special significands (all ones, a single bit, ties), infinities
// and NaNs, each with either sign.
class operand_source {
 public:
  explicit operand_source(std::uint64_t seed) : random_(seed) {}

  // The sign, the significand and the range come from one random stream in this order, so changing
  // a draw changes all operands after it. Each of the first five cases has a chance of one in
  // eight, the moderate exponents three in eight.
  extended_bits next() {
    const auto sign = static_cast<std::uint16_t>(pick(2) == 0 ? 0 : 0x8000);
    const std::uint64_t significand = next_significand();
    switch (pick(8)) {
      // A shift of at least one clears the top bit, which fits the exponent field of 0.
      case 0: return {significand >> (1 + pick(63)), sign};  // subnormal or zero
      // Exponents at the very bottom, where products underflow and differences turn subnormal.
      case 1: return {significand, static_cast<std::uint16_t>(sign | (1 + pick(80)))};
      // Exponents at the very top, where products and sums overflow.
      case 2: return {significand, static_cast<std::uint16_t>(sign | (0x7FFE - pick(80)))};
      case 3:
        // With the all-ones exponent, the top bit alone is an infinity and further bits make a
        // NaN.
        return {pick(4) == 0 ? 0x8000000000000000 : significand | 0x8000000000000000,
                static_cast<std::uint16_t>(sign | 0x7FFF)};
      case 4: return {0, sign};
      // Exponents from -70 to +69. Two such operands can cancel almost fully, or lie more than 64
      // bits apart so that the smaller one matters only for rounding.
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
      // The second bit is one of 0 to 62, so it does not fall on the top bit.
      case 1: return top | (1ULL << pick(63));                      // two bits
      // Keeps up to 63 random low bits; with none kept the value is a power of two.
      case 2: return top | (random_() & ((1ULL << pick(64)) - 1));  // short
      default: return top | random_();
    }
  }
};

TEST(ExtendedAgainstHardware, ArithmeticIsBitExact) {
  operand_source operands(20261215);
  int mismatches = 0;
  // The loop ends once ten mismatches are counted, so a broken operation does not flood the
  // output. One pair can add several.
  for (int i = 0; i < 300000 && mismatches < 10; ++i) {
    const extended_bits a = operands.next(), b = operands.next();
    for (operation op : {operation::multiply, operation::divide, operation::add, operation::subtract}) {
      const extended_bits want = extended_bits_of(apply(op, hardware(a), hardware(b)));
      const extended_bits got = extended_bits_of(apply(op, soft(a), soft(b)));
      // Bits must agree, so the sign of a zero and the payload of a NaN are part of the check.
      if (got != want) {
        ++mismatches;
        ADD_FAILURE() << "operation " << static_cast<int>(op) << " of " << testing::PrintToString(a)
                      << " and " << testing::PrintToString(b) << ": " << testing::PrintToString(got)
                      << ", hardware " << testing::PrintToString(want);
      }
    }
    // Asks only that both types give the same answer, which covers NaNs too, where all three
    // comparisons are false.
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
  // A generator of its own, so that the moved exponents do not disturb the sequence of operands.
  std::mt19937_64 random(149);
  int mismatches = 0;
  for (int i = 0; i < 300000 && mismatches < 10; ++i) {
    // Three of four finite operands with the top bit set get a new exponent from -160 to +139.
    // That runs from below the smallest subnormal single, 2^-149, to above the single range. The
    // others keep theirs, as a new exponent would turn a subnormal or zero into an invalid
    // encoding.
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
    // One draw supplies the single, the double and the integer of a round.
    const std::uint64_t bits = random();
    // Shift some towards the subnormals, zero and the NaNs of either format.
    const auto single_bits = static_cast<std::uint32_t>(i % 3 == 0 ? bits >> 41 : bits);
    // Every third round leaves only 23 bits, a subnormal single or zero. Every fifth sets the
    // whole exponent, which makes an infinity or a NaN.
    const float f = std::bit_cast<float>(i % 5 == 0 ? single_bits | 0x7F800000u : single_bits);
    // Here the subnormal choice wins: in round 15 the double is subnormal or zero, while the
    // single has its exponent all ones.
    const double d = std::bit_cast<double>(i % 3 == 0   ? bits >> 12
                                           : i % 5 == 0 ? bits | 0x7FF0000000000000
                                                        : bits);
    // The low 32 bits are reinterpreted, so negative integers occur as often as others.
    const auto n = static_cast<int>(static_cast<std::uint32_t>(bits));
    const bool same = extended_bits_of(soft_extended(f)) == extended_bits_of(static_cast<long double>(f)) &&
                      extended_bits_of(soft_extended(d)) == extended_bits_of(static_cast<long double>(d)) &&
                      extended_bits_of(soft_extended(n)) == extended_bits_of(static_cast<long double>(n));
    if (!same) {
      ++mismatches;
      // The single and the double are printed as bits, so a NaN or subnormal can be copied exactly
      // into a named case.
      ADD_FAILURE() << std::hex << "0x" << std::bit_cast<std::uint32_t>(f) << ", 0x"
                    << std::bit_cast<std::uint64_t>(d) << ", " << std::dec << n;
    }
  }
}
#endif

}  // namespace
}  // namespace quarvelline
