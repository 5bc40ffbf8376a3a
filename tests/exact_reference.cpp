// SPDX-License-Identifier: MIT
#include "exact_reference.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

namespace quarvelline::exact {
namespace {

// Computes the reference results with integers alone: natural is an integer of any size, and
// binary adds a sign and a power of two to it. An operation first forms an exact result, or a
// quotient with a marker bit for the remainder, and hands it to rounded once, so the place of each
// rounding is visible. An input text runs through parse, accumulated and power-of-ten scaling in
// text_value; tone_block then rounds to single, checks the limits and calls components. For
// output, display_text goes through decimals, rounded_integer and fixed_point. A broken
// precondition calls std::abort, while overflow comes back as an empty optional.
__extension__ using u128 = unsigned __int128;

}  // namespace

// ---- natural ----

natural::natural(std::uint64_t v) {
  // Zero is stored as no limbs at all, because is_zero looks only at whether the buffer is empty.
  if (v != 0) limbs_.push_back(v);
}

// Restores the rule that the top limb is non-zero. Operations that may leave zeros at the top call
// it before returning, since bit_length, the ordering and is_zero trust the limb count.
void natural::trim() {
  while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
}

// Multiplies by 10^19 while k allows and finishes with one small factor. For k = 40 that is two
// big steps and then 10^2; k = 0 gives 1.
natural natural::power_of_ten(int k) {
  // 10^19 is the largest power of ten that fits in 64 bits, so the leftover factor, at most 10^18,
  // fits as well.
  constexpr std::uint64_t ten_to_19 = 10'000'000'000'000'000'000ULL;
  natural p(1);
  for (; k >= 19; k -= 19) p = p * natural(ten_to_19);
  std::uint64_t rest = 1;
  while (k-- > 0) rest *= 10;
  return p * natural(rest);
}

// Full limbs below the top count 64 bits each, and the top one counts up to its highest set bit.
// 2^64 is stored as {0, 1} and gives 64 + 1 = 65; zero gives 0.
int natural::bit_length() const {
  if (limbs_.empty()) return 0;
  return 64 * static_cast<int>(limbs_.size() - 1) + std::bit_width(limbs_.back());
}

// Bits above the top limb read as zero, so rounded may ask about a position far beyond the number.
// The index must not be negative.
bool natural::bit(int i) const {
  const auto limb = static_cast<std::size_t>(i / 64);
  return limb < limbs_.size() && ((limbs_[limb] >> (i % 64)) & 1) != 0;
}

// Tells whether bits 0 to i - 1 hold a one, which decides between a tie and more than a tie in
// rounding. For i = 70 it looks at the whole of limb 0 and the low 6 bits of limb 1; for i = 0 the
// answer is false.
bool natural::any_bit_below(int i) const {
  const auto whole = static_cast<std::size_t>(i / 64);
  for (std::size_t k = 0; k < whole && k < limbs_.size(); ++k)
    if (limbs_[k] != 0) return true;
  const int part = i % 64;
  return part != 0 && whole < limbs_.size() && (limbs_[whole] & ((std::uint64_t{1} << part) - 1)) != 0;
}

std::uint64_t natural::to_u64() const {
  // With no zero limb at the top, a second limb means the value needs more than 64 bits; it stops
  // here rather than drop the high part.
  if (limbs_.size() > 1) std::abort();
  return limbs_.empty() ? 0 : limbs_[0];
}

// Whole limbs of zeros go in at the bottom, then each limb is moved by the remaining 0 to 63 bits
// with the carry from the one below. The count must not be negative.
natural natural::shifted_left(int bits) const {
  if (limbs_.empty() || bits == 0) return *this;
  const auto whole = static_cast<std::size_t>(bits / 64);
  const int part = bits % 64;
  natural r;
  r.limbs_.resize(whole);
  std::uint64_t carry = 0;
  for (std::uint64_t limb : limbs_) {
    // A shift of a 64-bit value by 64 is undefined, so a part of 0 needs its own branch here and
    // for the carry.
    r.limbs_.push_back(part == 0 ? limb : (limb << part) | carry);
    carry = part == 0 ? 0 : limb >> (64 - part);
  }
  // The last carry is often zero; trim takes that limb off again.
  r.limbs_.push_back(carry);
  r.trim();
  return r;
}

// Discards the low bits, so the result is the floor of the division by 2^bits. Callers that care
// about what was lost ask bit or any_bit_below on the original number.
natural natural::shifted_right(int bits) const {
  const auto whole = static_cast<std::size_t>(bits / 64);
  if (whole >= limbs_.size()) return natural();
  const int part = bits % 64;
  natural r;
  for (std::size_t k = whole; k < limbs_.size(); ++k) {
    // The bits that enter from above come from the next limb, or are zero at the top.
    const std::uint64_t high = k + 1 < limbs_.size() ? limbs_[k + 1] : 0;
    r.limbs_.push_back(part == 0 ? limbs_[k] : (limbs_[k] >> part) | (high << (64 - part)));
  }
  r.trim();
  return r;
}

natural operator+(const natural& a, const natural& b) {
  natural r;
  const std::size_t n = std::max(a.limbs_.size(), b.limbs_.size());
  u128 carry = 0;
  for (std::size_t k = 0; k < n; ++k) {
    // Two limbs and a carry of at most 1 stay below 2^65, so the 128-bit sum cannot overflow.
    const u128 sum =
        carry + (k < a.limbs_.size() ? a.limbs_[k] : 0) + (k < b.limbs_.size() ? b.limbs_[k] : 0);
    r.limbs_.push_back(static_cast<std::uint64_t>(sum));
    carry = sum >> 64;
  }
  r.limbs_.push_back(static_cast<std::uint64_t>(carry));
  r.trim();
  return r;
}

// Long multiplication, one row for each limb of a, added into the result as it goes.
natural operator*(const natural& a, const natural& b) {
  natural r;
  if (a.is_zero() || b.is_zero()) return r;
  r.limbs_.resize(a.limbs_.size() + b.limbs_.size());
  for (std::size_t i = 0; i < a.limbs_.size(); ++i) {
    u128 carry = 0;
    for (std::size_t j = 0; j < b.limbs_.size(); ++j) {
      // The largest case, (2^64 - 1)^2 plus two more values of 2^64 - 1, is exactly 2^128 - 1, so
      // this sum still fits.
      const u128 t = static_cast<u128>(a.limbs_[i]) * b.limbs_[j] + r.limbs_[i + j] + carry;
      r.limbs_[i + j] = static_cast<std::uint64_t>(t);
      carry = t >> 64;
    }
    // Earlier rows reached only the limb below this one, so the carry is stored and not added.
    r.limbs_[i + b.limbs_.size()] = static_cast<std::uint64_t>(carry);
  }
  r.trim();
  return r;
}

// Long division from the top limb down, with a single-limb divisor. Dividing zero gives zero and
// remainder zero.
std::pair<natural, std::uint64_t> natural::divided_by(std::uint64_t divisor) const {
  if (divisor == 0) std::abort();
  natural q;
  q.limbs_.resize(limbs_.size());
  u128 remainder = 0;
  for (std::size_t k = limbs_.size(); k-- > 0;) {
    // The remainder is smaller than the divisor, so it fits in the upper half here and each
    // partial quotient fits in one limb.
    const u128 current = (remainder << 64) | limbs_[k];
    q.limbs_[k] = static_cast<std::uint64_t>(current / divisor);
    remainder = current % divisor;
  }
  q.trim();
  return {q, static_cast<std::uint64_t>(remainder)};
}

std::strong_ordering operator<=>(const natural& a, const natural& b) {
  // The limb count alone can decide because neither number has a zero limb at the top; equal
  // counts are settled by the highest limb that differs.
  if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() <=> b.limbs_.size();
  for (std::size_t k = a.limbs_.size(); k-- > 0;)
    if (a.limbs_[k] != b.limbs_[k]) return a.limbs_[k] <=> b.limbs_[k];
  return std::strong_ordering::equal;
}

std::string natural::decimal() const {
  if (is_zero()) return "0";
  std::string digits;
  natural rest = *this;
  // Each division by ten yields the lowest remaining digit, so the string is built backwards and
  // reversed at the end.
  while (!rest.is_zero()) {
    auto [q, r] = rest.divided_by(10);
    digits += static_cast<char>('0' + r);
    rest = std::move(q);
  }
  std::reverse(digits.begin(), digits.end());
  return digits;
}

// ---- binary values ----

namespace {

// Both magnitudes brought to the lower of the two exponents.
std::pair<natural, natural> aligned(const binary& a, const binary& b) {
  // Taking the lower exponent makes both shifts non-negative, so no bit is lost. 3 * 2^2 and 5 *
  // 2^-1 become 24 and 5, both in units of 2^-1.
  const std::int64_t low = std::min(a.exponent, b.exponent);
  return {a.magnitude.shifted_left(static_cast<int>(a.exponent - low)),
          b.magnitude.shifted_left(static_cast<int>(b.exponent - low))};
}

}  // namespace

std::strong_ordering compare(const binary& a, const binary& b) {
  if (a.is_zero() && b.is_zero()) return std::strong_ordering::equal;
  // A zero counts as non-negative whatever its sign flag, so -0 is not placed below a positive
  // value because of its sign.
  const bool a_negative = a.negative && !a.is_zero();
  const bool b_negative = b.negative && !b.is_zero();
  if (a_negative != b_negative)
    return a_negative ? std::strong_ordering::less : std::strong_ordering::greater;
  const auto [ma, mb] = aligned(a, b);
  // Of two negative values the one with the larger magnitude is the smaller, hence the swapped
  // operands.
  return a_negative ? mb <=> ma : ma <=> mb;
}

// The magnitude may grow to the bits of both factors together; rounding is left to the caller. A
// zero product still gets its sign from the two flags.
binary exact_product(const binary& a, const binary& b) {
  return binary{a.negative != b.negative, a.magnitude * b.magnitude, a.exponent + b.exponent};
}

binary exact_sum(const binary& a, const binary& b) {
  // This tests the flag and not the value, so even -0 stops the program; text_value therefore
  // applies the sign only after its sums are done.
  if (a.negative || b.negative) std::abort();
  // Returning the other operand avoids a pointless shift to the exponent of a zero.
  if (a.is_zero()) return b;
  if (b.is_zero()) return a;
  auto [ma, mb] = aligned(a, b);
  return binary{false, ma + mb, std::min(a.exponent, b.exponent)};
}

// A negative exponent means fraction bits, and shifting them out is the floor for a non-negative
// value: 5 * 2^-1 gives 2. A negative zero is accepted.
natural floor_of(const binary& a) {
  if (a.negative && !a.is_zero()) std::abort();
  return a.exponent >= 0 ? a.magnitude.shifted_left(static_cast<int>(a.exponent))
                         : a.magnitude.shifted_right(static_cast<int>(-a.exponent));
}

// Finds the exponent of the last bit the format can keep and cuts the magnitude there. For 2^24 +
// 3 in single precision that exponent is 1: one bit is dropped, the kept 8388609 is odd and the
// dropped bit is exactly half, so it goes up to 8388610 and the result is 2^24 + 4. For 2^24 + 1
// the kept part is even and stays.
std::optional<binary> rounded(const binary& a, format f) {
  if (a.is_zero()) return a;
  const std::int64_t leading = a.exponent + a.magnitude.bit_length() - 1;
  // Near the bottom of the range the format's lowest bit takes over, which leaves subnormals with
  // fewer bits than the full precision.
  const std::int64_t ulp = std::max(leading - (f.precision - 1), f.lowest_bit_exponent);
  binary r = a;
  // A value whose lowest unit is already coarse enough is exact in the format and passes
  // unchanged.
  if (a.exponent < ulp) {
    const int dropped = static_cast<int>(ulp - a.exponent);
    natural kept = a.magnitude.shifted_right(dropped);
    const bool half = a.magnitude.bit(dropped - 1);
    const bool below_half = a.magnitude.any_bit_below(dropped - 1);
    // Up when the dropped part is more than half, or exactly half with an odd kept part. A value
    // far below the lowest bit has no half bit and becomes zero with its sign kept.
    if (half && (below_half || kept.bit(0))) kept = kept + natural(1);
    r = binary{a.negative, std::move(kept), ulp};
  }
  // The range is checked after rounding because the increment can carry into a new leading bit and
  // push the value past the largest exponent.
  if (!r.is_zero() && r.exponent + r.magnitude.bit_length() - 1 > f.max_leading_exponent) return std::nullopt;
  return r;
}

std::optional<binary> product(const binary& a, const binary& b, format f) {
  return rounded(exact_product(a, b), f);
}

// Divides integers after scaling the dividend up, then lets rounded do the one rounding. The
// divisor's magnitude has to fit in one limb because divided_by takes no more.
std::optional<binary> quotient(const binary& a, const binary& b, format f) {
  const std::uint64_t divisor = b.magnitude.to_u64();
  if (divisor == 0) std::abort();
  const bool negative = a.negative != b.negative;
  if (a.is_zero()) return binary{negative, natural(), 0};
  // Enough quotient bits that the rounding point lies above them all, then
  // one more bit that says whether anything was left over.
  const int shift =
      std::max(0, f.precision + 2 - a.magnitude.bit_length() + static_cast<int>(std::bit_width(divisor)));
  auto [q, remainder] = a.magnitude.shifted_left(shift).divided_by(divisor);
  // For 1/3 in single precision the shift is 27, the quotient 44739242 and the remainder 2, so
  // this becomes 89478485. Three bits are then dropped, 101 in binary, and the last of them shows
  // that it is above a tie: the result is 11184811 * 2^-25.
  natural with_sticky = q.shifted_left(1) + natural(remainder != 0 ? 1 : 0);
  // The exponent gives back the scaling shift and one more for the appended bit.
  return rounded(binary{negative, std::move(with_sticky), a.exponent - b.exponent - shift - 1}, f);
}

// The decimal is divided as a fraction, 1 over 10 for nearest(1, 1, f). The power of ten must fit
// in 64 bits, so fraction_digits may be at most 19, and the result must be in the format's range
// because it is dereferenced unchecked.
binary nearest(std::uint64_t digits, int fraction_digits, format f) {
  const binary scale{false, natural::power_of_ten(fraction_digits), 0};
  return *quotient(binary::integer(digits), scale, f);
}

namespace {

// 10^4933 is the first power of ten beyond the extended range.
constexpr int first_extended_overflowing_power = 4933;

std::optional<binary> compute_nearest_power(int k) {
  // Answers without building the huge integer, since powers this large cannot fit.
  if (k > first_extended_overflowing_power) return std::nullopt;
  return rounded(binary{false, natural::power_of_ten(k), 0}, extended);
}

}  // namespace

std::optional<binary> nearest_extended_power_of_ten(int k) {
  // The scaling steps use only these powers; keep them rather than
  // recomputing thousand-digit integers per conversion.
  static const std::vector<std::optional<binary>> cached = [] {
    // The index is the exponent itself. Slots that are not filled look just like an overflow, so a
    // lookup must first make sure that the slot belongs to one of the three loops.
    std::vector<std::optional<binary>> powers(512 * 11);
    for (int u = 0; u < 32; ++u) powers[u] = compute_nearest_power(u);
    for (int t = 1; t < 16; ++t) powers[32 * t] = compute_nearest_power(32 * t);
    for (int h = 1; h < 11; ++h) powers[512 * h] = compute_nearest_power(512 * h);
    return powers;
  }();
  // Repeats the pattern of the loops above: 0 to 31, multiples of 32 below 512, and multiples of
  // 512. Change both together.
  const bool in_cache = k >= 0 && static_cast<std::size_t>(k) < cached.size() &&
                        (k < 32 || (k < 512 && k % 32 == 0) || k % 512 == 0);
  return in_cache ? cached[static_cast<std::size_t>(k)] : compute_nearest_power(k);
}

// ---- containers ----

binary from_float(float x) {
  const auto bits = std::bit_cast<std::uint32_t>(x);
  const std::uint32_t biased = (bits >> 23) & 0xFF;
  const std::uint32_t fraction = bits & 0x7FFFFF;
  // Infinities and NaNs have no value that a binary could hold.
  if (biased == 0xFF) std::abort();
  const bool negative = (bits >> 31) != 0;
  // Subnormals have no hidden leading bit and count in units of 2^-149.
  if (biased == 0) return binary{negative, natural(fraction), -149};
  // The exponent is the biased one less 127 and less the 23 fraction bits. 1.0f has 127 and
  // becomes 2^23 * 2^-23.
  return binary{negative, natural(fraction | 0x800000), static_cast<std::int64_t>(biased) - 150};
}

// Packs a value that is already a single, as rounded leaves it; it does not round. Lost bits stop
// the program, and the value must not exceed the single range.
float to_float(const binary& v) {
  std::uint32_t bits = v.negative ? 0x80000000u : 0;
  if (!v.is_zero()) {
    // Leading bit to position 23, or as far as the subnormal floor allows.
    std::int64_t exponent = std::max<std::int64_t>(v.exponent + v.magnitude.bit_length() - 24, -149);
    const int shift = static_cast<int>(v.exponent - exponent);
    const natural m = shift >= 0 ? v.magnitude.shifted_left(shift) : v.magnitude.shifted_right(-shift);
    const std::uint64_t mantissa = m.to_u64();
    if (mantissa >= (1u << 24) || (shift < 0 && v.magnitude.any_bit_below(-shift))) std::abort();
    // Without bit 23 the value is subnormal, so the exponent field stays 0.
    if (mantissa < (1u << 23)) {
      bits |= static_cast<std::uint32_t>(mantissa);
    } else {
      // Undoes from_float: for 1.0 the exponent is -23 and the field 127. The leading bit is
      // masked off because the format implies it.
      bits |=
          static_cast<std::uint32_t>(exponent + 150) << 23 | static_cast<std::uint32_t>(mantissa & 0x7FFFFF);
    }
  }
  return std::bit_cast<float>(bits);
}

// The leading bit is stored in this format, so none is added. An exponent field of 0 has the same
// scale as 1, with a lowest bit of 2^-16445.
binary from_x87(x87_image x) {
  const int biased = x.sign_exponent & 0x7FFF;
  if (biased == 0x7FFF) std::abort();
  return binary{(x.sign_exponent >> 15) != 0, natural(x.significand),
                (biased == 0 ? 1 : biased) - 16383 - 63};
}

// Moves the leading bit to position 63, or as near as the lowest subnormal bit permits, and stops
// if that would lose a one. Like to_float it expects a value that already fits.
x87_image to_x87(const binary& v) {
  std::uint64_t significand = 0;
  int biased = 0;
  if (!v.is_zero()) {
    std::int64_t exponent = std::max<std::int64_t>(v.exponent + v.magnitude.bit_length() - 64, -16445);
    const int shift = static_cast<int>(v.exponent - exponent);
    const natural m = shift >= 0 ? v.magnitude.shifted_left(shift) : v.magnitude.shifted_right(-shift);
    if (shift < 0 && v.magnitude.any_bit_below(-shift)) std::abort();
    significand = m.to_u64();
    // A clear top bit after the move means a subnormal, whose field is 0. The smallest normal has
    // the exponent -16445 and gets the field 1.
    biased = (significand >> 63) != 0 ? static_cast<int>(exponent + 16383 + 63) : 0;
  }
  return {significand, static_cast<std::uint16_t>((v.negative ? 0x8000 : 0) | biased)};
}

// ---- the tone block ----

std::string_view message_text(outcome_message m) {
  switch (m) {
    case outcome_message::not_a_number:
      return "В поле ввода \"Сопротивления резисторов R1 и R3, кОм\" введены нечисловые данные. Введите, "
             "пожалуйста, число.";
    case outcome_message::negative:
      return "В поле ввода \"Сопротивления резисторов R1 и R3, кОм\" введены отрицательные значения "
             "сопротивлений, а это недопустимо. Программа такие данные обрабатывать не будет. Используйте, "
             "пожалуйста, только большее нуля значение величины. Допустимы сопротивления от 100 Ом до 15 "
             "МОм.";
    case outcome_message::zero:
      return "В поле ввода \"Сопротивления резисторов R1 и R3, кОм\" введено равное нулю значение "
             "сопротивлений, а это недопустимо. Программа такие данные обрабатывать не будет. Увеличьте, "
             "пожалуйста, сопротивления резисторов R1 и R3. Допустимы сопротивления от 100 Ом до 15 МОм.";
    case outcome_message::below_minimum:
      return "В поле ввода \"Сопротивления резисторов R1 и R3, кОм\" введены значения сопротивлений "
             "меньшие, чем 100 Ом, а это в данной программе недопустимо. Программа такие данные "
             "обрабатывать не будет. Используйте переменные резисторы R1 и R3 с большими сопротивлениями. "
             "Допустимы сопротивления от 100 Ом до 15 МОм.";
    case outcome_message::above_maximum:
      return "В поле ввода \"Сопротивления резисторов R1 и R3, кОм\" введены значения сопротивлений "
             "большие, чем 15 МОм, а это в данной программе недопустимо. Программа такие данные "
             "обрабатывать не будет. Используйте переменные резисторы R1 и R3 с меньшими сопротивлениями. "
             "Допустимы сопротивления от 100 Ом до 15 МОм.";
    case outcome_message::check_error:
      return "При выполнении проверки данного, записанного в поле ввода, произошла ошибка.";
    case outcome_message::calculation_error:
      return "При выполнении расчёта произошла внутренняя ошибка программы.";
    case outcome_message::display_error:
      return "При округлении результатов расчёта произошла внутренняя ошибка программы.";
  }
  // Each enumerator returns above, so this is reached only by a value outside the enum.
  return {};
}

namespace {

// Tests ASCII digits without the locale; the bytes of multi-byte UTF-8 characters fail it.
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The text split by the grammar: the digits of D in order, the number of
// them after the separator, the exponent and the sign.
struct parsed_text {
  // With a comma as separator, "12,5e-3" gives the digits "125", one fraction digit and the
  // exponent -3, so the power applied later is 10^-4.
  std::string digits;
  std::int64_t fraction_digits = 0;
  std::int64_t exponent = 0;
  bool negative = false;
};

// Reads optional spaces, a sign, digits with an optional separator, an optional exponent and
// spaces, and accepts only if that uses up the whole text. Tabs and other blanks are not skipped.
std::optional<parsed_text> parse(std::string_view text, std::string_view separator) {
  parsed_text p;
  std::size_t i = 0;
  const auto skip_spaces = [&] {
    while (i < text.size() && text[i] == ' ') ++i;
  };
  skip_spaces();
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) p.negative = text[i++] == '-';
  // Set by a digit or by the separator alone, so a lone separator reads as zero while an empty
  // text or "e5" is refused.
  bool mantissa = false;
  for (; i < text.size() && is_digit(text[i]); ++i) {
    p.digits += text[i];
    mantissa = true;
  }
  // An empty separator would match at any position and be taken as present, so it is excluded
  // first.
  if (!separator.empty() && text.substr(i, separator.size()) == separator) {
    i += separator.size();
    mantissa = true;
    for (; i < text.size() && is_digit(text[i]); ++i) {
      p.digits += text[i];
      ++p.fraction_digits;
    }
  }
  if (!mantissa) return std::nullopt;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool exponent_negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) exponent_negative = text[i++] == '-';
    // Reading stops once the exponent has reached 500, and a digit left over then fails the end
    // check: "1e4999" reads, "1e5000" does not. An "e" without digits means exponent 0.
    for (; i < text.size() && is_digit(text[i]) && p.exponent < 500; ++i)
      p.exponent = p.exponent * 10 + (text[i] - '0');
    if (exponent_negative) p.exponent = -p.exponent;
  }
  skip_spaces();
  if (i != text.size()) return std::nullopt;
  return p;
}

// D * 10 + digit, each step rounded to extended.
std::optional<binary> accumulated(std::string_view digits) {
  const binary ten = binary::integer(10);
  binary d = binary::integer(0);
  for (char c : digits) {
    // Two roundings for each digit, after the multiplication and after the addition. With many
    // digits the result can differ from the correctly rounded number, and the order of the steps
    // is part of the result.
    const std::optional<binary> times_ten = product(d, ten, extended);
    if (!times_ten) return std::nullopt;
    const std::optional<binary> plus_digit =
        rounded(exact_sum(*times_ten, binary::integer(static_cast<std::uint64_t>(c - '0'))), extended);
    if (!plus_digit) return std::nullopt;
    d = *plus_digit;
  }
  return d;
}

}  // namespace

// Turns the digits into an extended value, then scales it by the power of ten in up to three
// rounded steps.
std::optional<binary> text_value(std::string_view text, std::string_view separator) {
  const std::optional<parsed_text> p = parse(text, separator);
  if (!p) return std::nullopt;
  std::optional<binary> value = accumulated(p->digits);
  if (!value) return std::nullopt;
  const std::int64_t n = p->exponent - p->fraction_digits;
  const std::int64_t a = n < 0 ? -n : n;
  // Zero skips the scaling, so "0e4999" is zero and not an overflow.
  if (!value->is_zero() && n != 0) {
    // Splits the power into table entries, smallest first. 1000 becomes 8, 480 and 512; a part of
    // 0 multiplies by 1 and changes nothing. Since each step rounds, another order could give
    // other bits.
    const std::int64_t steps[] = {a % 32, 32 * ((a / 32) % 16), 512 * (a / 512)};
    for (std::int64_t k : steps) {
      // A power beyond the extended range overflows on its own: it makes any
      // non-zero product overflow and any quotient vanish.
      const std::optional<binary> power =
          k > 512 * 11 ? std::nullopt : nearest_extended_power_of_ten(static_cast<int>(k));
      if (!power) {
        if (n > 0) return std::nullopt;
        value = binary{false, natural(), 0};
        break;
      }
      // Negative powers divide by the positive power, whose rounding to 64 bits lets it serve as
      // the divisor in quotient. A quotient that underflows becomes zero, so the check below
      // catches overflow.
      value = n > 0 ? product(*value, *power, extended) : quotient(*value, *power, extended);
      if (!value) return std::nullopt;
    }
  }
  // The sign comes last because the steps above work on non-negative values; "-0" keeps it.
  value->negative = p->negative;
  return value;
}

namespace {

// This is the double nearest 0.1 and not the decimal itself.
const binary& lower_limit() {
  static const binary b = nearest(1, 1, double_format);
  return b;
}

// A second rounding of an extended result, with an earlier overflow passed along.
std::optional<binary> as_single(const std::optional<binary>& extended_value) {
  if (!extended_value) return std::nullopt;
  return rounded(*extended_value, single);
}

}  // namespace

// The checks run on the rounded single. Overflow comes first, then the sign; a text such as
// "-1e-50" rounds to a negative zero and is reported as zero, not as negative.
outcome tone_block(std::string_view text, std::string_view separator) {
  const std::optional<binary> value = text_value(text, separator);
  if (!value) return outcome_message::not_a_number;
  const std::optional<binary> r = rounded(*value, single);
  if (!r) return outcome_message::check_error;
  if (r->negative && !r->is_zero()) return outcome_message::negative;
  if (r->is_zero()) return outcome_message::zero;
  // The single nearest 0.1 is about 0.1000000015, above the double limit, so the text for 0.1 is
  // accepted.
  if (compare(*r, lower_limit()) < 0) return outcome_message::below_minimum;
  if (compare(*r, binary::integer(15000)) > 0) return outcome_message::above_maximum;
  return components(to_float(*r));
}

// Follows the formulas with every product and quotient rounded to extended and each stored result
// rounded again to single. R = 10 gives r_ohm = 10000 and C1 = 10000, then 0.15 for the factor 15
// and 1 for the factor one tenth.
outcome components(float R) {
  // The decimal constants are doubles first, so their own rounding error enters the extended
  // products.
  static const binary micro = nearest(1, 6, double_format);
  static const binary tenth = nearest(1, 1, double_format);
  static const binary hundredth = nearest(1, 2, double_format);
  static const binary six_hundredths = nearest(6, 2, double_format);
  static const binary milli = nearest(1, 3, double_format);
  const auto i = binary::integer;

  const std::optional<binary> r_ohm = as_single(product(from_float(R), i(1000), extended));
  // A zero has to leave here, because quotient aborts on a zero divisor.
  if (!r_ohm || r_ohm->is_zero()) return outcome_message::calculation_error;
  const std::optional<binary> c1 = as_single(quotient(i(100000000), *r_ohm, extended));
  if (!c1) return outcome_message::calculation_error;
  const auto capacitor = [&](std::uint64_t factor) {
    // Factor first, then the scale, with a rounding between them; joining the two constants could
    // change the last bit.
    const std::optional<binary> scaled = product(i(factor), *c1, extended);
    return as_single(scaled ? product(*scaled, micro, extended) : std::nullopt);
  };
  const auto resistor = [&](const binary& factor) {
    const std::optional<binary> scaled = product(factor, *r_ohm, extended);
    return as_single(scaled ? product(*scaled, milli, extended) : std::nullopt);
  };
  const std::optional<binary> values[] = {c1,
                                          capacitor(15),
                                          capacitor(22),
                                          capacitor(220),
                                          resistor(tenth),
                                          resistor(hundredth),
                                          resistor(six_hundredths)};
  singles out;
  for (std::size_t k = 0; k < out.size(); ++k) {
    // One overflow gives up the whole set, so no partly filled result is returned.
    if (!values[k]) return outcome_message::calculation_error;
    out[k] = to_float(*values[k]);
  }
  return out;
}

// Picks the number of decimals by size: 0.15 in field 1 gets three, 12 gets one. The value must be
// finite.
std::optional<int> decimals(int field, float x) {
  static const binary ten = binary::integer(10), one = binary::integer(1);
  static const binary tenth = nearest(1, 1, double_format), thousandth = nearest(1, 3, double_format),
                      ten_thousandth = nearest(1, 4, double_format);
  const binary v = from_float(x);
  switch (field) {
    case 0: return 0;
    case 1:
    case 2:
    case 3:
      if (compare(v, ten) > 0) return 1;
      if (compare(v, tenth) > 0) return 3;
      if (compare(v, thousandth) > 0) return 4;
      // The single nearest 0.0001 lies just below this double, so it already falls through to the
      // empty result.
      if (compare(v, ten_thousandth) >= 0) return 6;
      return std::nullopt;
    // Here a value of exactly 10 takes the shorter form, while fields 1 to 3 need more than 10 for
    // it.
    case 4: return compare(v, ten) >= 0 ? 1 : compare(v, one) >= 0 ? 2 : 3;
    default: return compare(v, ten) >= 0 ? 0 : compare(v, one) >= 0 ? 1 : 3;
  }
}

// Scales, rounds to single, adds one half exactly and takes the floor, so a tie goes up: 2.5 with
// d = 0 gives 3. The single rounding matters: 0.15f * 1000 is about 150.000006 and becomes 150.
// The value must be non-negative, and the scaled one must fit a single.
std::int64_t rounded_integer(float x, int d) {
  const binary scaled =
      *rounded(exact_product(from_float(x), binary{false, natural::power_of_ten(d), 0}), single);
  const binary half{false, natural(1), -1};
  return static_cast<std::int64_t>(floor_of(exact_sum(scaled, half)).to_u64());
}

std::string fixed_point(std::int64_t n, int d, std::string_view separator) {
  std::string digits = std::to_string(n);
  // Pads so that at least one digit stands before the separator: 5 with three decimals becomes
  // "0005" and then "0,005" with a comma.
  if (digits.size() < static_cast<std::size_t>(d) + 1)
    digits.insert(0, static_cast<std::size_t>(d) + 1 - digits.size(), '0');
  if (d > 0) digits.insert(digits.size() - static_cast<std::size_t>(d), separator);
  return digits;
}

// The empty count is handled before any rounding. 0.15f in field 1 gets three decimals, the
// integer 150 and the text "0,150" with a comma.
std::string display_text(int field, float x, std::string_view separator) {
  const std::optional<int> d = decimals(field, x);
  if (!d) return "менее 0,0001";
  return fixed_point(rounded_integer(x, *d), *d, separator);
}

}  // namespace quarvelline::exact
