// SPDX-License-Identifier: MIT
// The strict UTF-8 decoder: every boundary of the encoding forms, the
// malformed sequences it must refuse, and agreement with the encoder.
#include "utf8.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string_view>

#include "named_rows.h"

namespace quarvelline {
// gtest finds this by argument-dependent lookup, so it has to sit in the namespace of
// utf8_decoded; elsewhere a failed comparison would print the object's raw bytes. The cast is
// needed because an ostream of char has no usable output for char32_t, and std::dec is restored
// because std::hex would otherwise stay in force for the size and whatever is printed next.
void PrintTo(const utf8_decoded& d, std::ostream* out) {
  *out << "U+" << std::hex << static_cast<unsigned long>(d.character) << std::dec << " in " << d.size
       << " bytes";
}
}  // namespace quarvelline

namespace {

using namespace quarvelline;
using namespace std::string_view_literals;

struct decode_case {
  const char* name;
  // A view, so its length counts: a row with a NUL among its bytes needs the sv suffix, since a
  // plain literal would end at the first NUL.
  std::string_view bytes;
  // The size inside is the bytes the first character takes, which may be fewer than the row holds.
  std::optional<utf8_decoded> expected;
};

void PrintTo(const decode_case& c, std::ostream* out) { *out << c.name; }

class DecodeUtf8 : public testing::TestWithParam<decode_case> {};

// Comparing optionals covers both outcomes in one check: two empty ones are equal, an empty and a
// filled one are not, and two filled ones compare character and size.
TEST_P(DecodeUtf8, ReadsTheFirstCharacterOrNothing) {
  EXPECT_EQ(decode_utf8(GetParam().bytes), GetParam().expected);
}

constexpr std::optional<utf8_decoded> refused = std::nullopt;

// The rows stand on both sides of each change of length: 0x7F and 0x80, 0x7FF and 0x800, 0xFFFF
// and 0x10000, and around the surrogates. D0 81, for example, carries 0x10 and 0x01, and 0x10 * 64
// + 1 is 0x401. The last two rows show that bytes after the first character, even malformed ones,
// neither spoil it nor count in its size.
INSTANTIATE_TEST_SUITE_P(
    WellFormed, DecodeUtf8,
    testing::Values(decode_case{"nul", "\0"sv, utf8_decoded{0x0, 1}},
                    decode_case{"last_one_byte", "\x7F", utf8_decoded{0x7F, 1}},
                    decode_case{"first_two_byte", "\xC2\x80", utf8_decoded{0x80, 2}},
                    decode_case{"cyrillic", "\xD0\x81", utf8_decoded{0x401, 2}},
                    decode_case{"last_two_byte", "\xDF\xBF", utf8_decoded{0x7FF, 2}},
                    decode_case{"first_three_byte", "\xE0\xA0\x80", utf8_decoded{0x800, 3}},
                    decode_case{"before_surrogates", "\xED\x9F\xBF", utf8_decoded{0xD7FF, 3}},
                    decode_case{"after_surrogates", "\xEE\x80\x80", utf8_decoded{0xE000, 3}},
                    decode_case{"last_three_byte", "\xEF\xBF\xBF", utf8_decoded{0xFFFF, 3}},
                    decode_case{"first_four_byte", "\xF0\x90\x80\x80", utf8_decoded{0x10000, 4}},
                    decode_case{"first_plane_of_f1", "\xF1\x80\x80\x80", utf8_decoded{0x40000, 4}},
                    decode_case{"last_code_point", "\xF4\x8F\xBF\xBF", utf8_decoded{0x10FFFF, 4}},
                    decode_case{"only_the_first_of_two", "A\x80", utf8_decoded{0x41, 1}},
                    decode_case{"only_the_first_before_garbage", "\xD0\x81\xFF", utf8_decoded{0x401, 2}}),
    row_name);

// Some rows have a sound bit pattern and fail only by value: E0 9F BF would give 0x7FF, which fits
// in two bytes, ED A0 80 gives 0xD800, and F4 90 80 80 gives 0x110000. The "(" serves as a byte
// without the continuation bits and, not being a hex digit, also ends the escape before it.
INSTANTIATE_TEST_SUITE_P(Malformed, DecodeUtf8,
                         testing::Values(decode_case{"empty", "", refused},  //
                                         decode_case{"lone_continuation_80", "\x80", refused},
                                         decode_case{"lone_continuation_bf", "\xBF", refused},
                                         decode_case{"overlong_nul", "\xC0\x80", refused},
                                         decode_case{"overlong_7f", "\xC1\xBF", refused},
                                         decode_case{"overlong_three_byte_nul", "\xE0\x80\x80", refused},
                                         decode_case{"overlong_three_byte_7ff", "\xE0\x9F\xBF", refused},
                                         decode_case{"overlong_four_byte_nul", "\xF0\x80\x80\x80", refused},
                                         decode_case{"overlong_four_byte_ffff", "\xF0\x8F\xBF\xBF", refused},
                                         decode_case{"first_surrogate", "\xED\xA0\x80", refused},
                                         decode_case{"last_surrogate", "\xED\xBF\xBF", refused},
                                         decode_case{"beyond_unicode", "\xF4\x90\x80\x80", refused},
                                         decode_case{"lead_f5", "\xF5\x80\x80\x80", refused},
                                         decode_case{"lead_ff", "\xFF", refused},
                                         decode_case{"two_byte_cut_short", "\xC3", refused},
                                         decode_case{"three_byte_cut_short", "\xE2\x82", refused},
                                         decode_case{"four_byte_cut_short", "\xF0\x9F\x98", refused},
                                         decode_case{"second_byte_not_continuation", "\xE2(\xA1", refused},
                                         decode_case{"third_byte_not_continuation", "\xE2\x82(", refused},
                                         decode_case{"fourth_byte_not_continuation", "\xF0\x9F\x98(",
                                                     refused},
                                         decode_case{"nul_inside_sequence", "\xE2\x82\0"sv, refused}),
                         row_name);

TEST(DecodeUtf8Encoder, EveryScalarValueComesBackWhole) {
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;  // not scalar values: nothing encodes them
    const utf8_char encoded = encode_utf8(c);
    const std::optional<utf8_decoded> decoded = decode_utf8(encoded.view());
    // Fatal, so that the optional is not dereferenced when empty and one broken range does not
    // report a failure for each of its values.
    ASSERT_TRUE(decoded.has_value()) << std::hex << static_cast<unsigned long>(c);
    ASSERT_EQ(decoded->character, c);
    ASSERT_EQ(decoded->size, encoded.size);
  }
}

}  // namespace
