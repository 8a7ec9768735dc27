// Lossy UTF-8 decoding and UTF-16 conversion.

#include <gtest/gtest.h>

#include <string>

#include "dashboard/internal/utf8.hpp"

namespace app::dashboard {
namespace {

// U+FFFD as UTF-8, for comparing with whole converted strings.
const std::string kReplacement = "\xEF\xBF\xBD";

// Pins how far a caller must move on after each decode. For bad input the length covers the bytes
// that could still have begun a valid sequence, and at least one byte: E2 82 cut short gives 2,
// but E0 80 80 gives 1, because 80 can never follow E0. Only empty input gives 0, so a loop that
// advances by the length has to stop at the end itself.
TEST(decode_first_scalar, consumes_the_maximal_subpart_of_a_bad_sequence) {
  struct Case {
    const char* what;
    std::string bytes;
    char32_t scalar;
    std::size_t length;
    // Kept apart from the scalar because U+FFFD can also be properly encoded in the input, so the
    // scalar alone does not tell an error from real text.
    bool valid;
  };
  // Some literals are split in two because a hex escape takes every hex digit after it: "\x82A"
  // would be one escape, not the byte 82 and the letter A. The bad sequences near a limit decode
  // to a value just outside it: F4 90 80 80 would be U+110000, and F0 8F BF BF would be U+FFFF,
  // which fits in three bytes.
  const Case cases[] = {
      {"empty", "", internal::kReplacementCharacter, 0, false},
      {"ASCII", "A", U'A', 1, true},
      {"two bytes", "\xC3\xA9", U'\u00E9', 2, true},
      {"three bytes", "\xE2\x82\xAC", U'\u20AC', 3, true},
      {"four bytes", "\xF0\x9F\x98\x80", U'\U0001F600', 4, true},
      {"the last scalar", "\xF4\x8F\xBF\xBF", U'\U0010FFFF', 4, true},
      {"lone continuation", "\x80", internal::kReplacementCharacter, 1, false},
      {"overlong lead", "\xC1\xBF", internal::kReplacementCharacter, 1, false},
      {"truncated", "\xE2\x82", internal::kReplacementCharacter, 2, false},
      {"interrupted",
       "\xE2\x82"
       "A",
       internal::kReplacementCharacter, 2, false},
      {"overlong", "\xE0\x80\x80", internal::kReplacementCharacter, 1, false},
      {"surrogate", "\xED\xA0\x80", internal::kReplacementCharacter, 1, false},
      {"above U+10FFFF", "\xF4\x90\x80\x80", internal::kReplacementCharacter, 1, false},
      {"lead that never starts a sequence", "\xF5", internal::kReplacementCharacter, 1, false},
      {"truncated four-byte sequence", "\xF0\x9F\x98", internal::kReplacementCharacter, 3, false},
      // Later continuation bytes are 80 to BF whatever the lead.
      {"interrupted by DEL", "\xE2\x82\x7F", internal::kReplacementCharacter, 2, false},
      {"interrupted by C0", "\xF0\x9F\x98\xC0", internal::kReplacementCharacter, 3, false},
      // The narrower ranges after E0, ED, F0 and F4, at both of their ends.
      {"overlong below U+0800", "\xE0\x9F\xBF", internal::kReplacementCharacter, 1, false},
      {"U+0800", "\xE0\xA0\x80", U'\u0800', 3, true},
      {"the last scalar before the surrogates", "\xED\x9F\xBF", U'\uD7FF', 3, true},
      {"overlong below U+10000", "\xF0\x8F\xBF\xBF", internal::kReplacementCharacter, 1, false},
      {"U+10000", "\xF0\x90\x80\x80", U'\U00010000', 4, true},
      {"U+100000", "\xF4\x80\x80\x80", U'\U00100000', 4, true},
      // Each range of lead bytes at its first and last value, and the byte
      // past each end, followed by continuation bytes that would complete it.
      {"the last one-byte character", "\x7F", U'\u007F', 1, true},
      {"the first two-byte lead", "\xC2\x80", U'\u0080', 2, true},
      {"the last two-byte lead", "\xDF\xBF", U'\u07FF', 2, true},
      {"the last three-byte lead", "\xEF\xBF\xBF", U'\uFFFF', 3, true},
      {"the first lead past the four-byte ones", "\xF5\x80\x80\x80",
       internal::kReplacementCharacter, 1, false},
      {"the last lead byte", "\xFF\x80", internal::kReplacementCharacter, 1, false},
      // Continuation bytes are 80 to BF: the byte just below and just above.
      {"below the continuations", "\xC2\x7F", internal::kReplacementCharacter, 1, false},
      {"above the continuations", "\xC2\xC0", internal::kReplacementCharacter, 1, false},
      {"the last continuation", "\xC2\xBF", U'\u00BF', 2, true},
  };
  for (const Case& c : cases) {
    // Adds the case's description to each failure below, since the compared numbers alone do not
    // say which row they came from.
    SCOPED_TRACE(c.what);
    const internal::DecodedScalar decoded = internal::decode_first_scalar(c.bytes);
    EXPECT_EQ(decoded.scalar, c.scalar);
    EXPECT_EQ(decoded.length, c.length);
    EXPECT_EQ(decoded.valid, c.valid);
  }
}

TEST(utf8_lossy, replaces_each_bad_subsequence_once) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string text;
    bool valid;
  };
  // The number of replacements follows from the lengths tested above. E2 82 is one cut-off
  // sequence and gives one U+FFFD before the whole E2 82 AC. In F0 80 80 the lead cannot be
  // followed by 80, so it is replaced alone, and each 80 left over is then a lone continuation
  // byte with its own replacement.
  const Case cases[] = {
      {"empty", "", "", true},
      {"ASCII", "plain/path", "plain/path", true},
      {"valid two-byte", "caf\xC3\xA9", "caf\xC3\xA9", true},
      {"invalid byte between letters",
       "a\xFF"
       "b",
       "a" + kReplacement + "b", false},
      {"truncated sequence before a whole one", "\xE2\x82\xE2\x82\xAC",
       kReplacement + "\xE2\x82\xAC", false},
      {"overlong: one replacement per byte", "\xF0\x80\x80",
       kReplacement + kReplacement + kReplacement, false},
      {"truncated at the end", "end\xC3", "end" + kReplacement, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(internal::utf8_lossy(c.bytes), c.text);
    EXPECT_EQ(internal::is_valid_utf8(c.bytes), c.valid);
    // Whatever the input, the converted text must itself be valid UTF-8.
    EXPECT_TRUE(internal::is_valid_utf8(internal::utf8_lossy(c.bytes)));
  }
}

// A high surrogate followed by a low one makes one scalar: D83D DE00 is 10000 + (3D << 10) + 200 =
// 1F600 in hex. Any other surrogate becomes one U+FFFD, and the unit after a lone high one is
// still read in its own right, so D800 E000 gives U+FFFD and then U+E000.
TEST(utf8_from_utf16_lossy, pairs_surrogates_and_replaces_lone_ones) {
  struct Case {
    const char* what;
    std::u16string units;
    std::string text;
  };
  // Lone surrogates are built from char16_t values because a universal character name in a literal
  // may not name a surrogate. The whole pairs written as \U escapes are split into two units by
  // the compiler.
  const Case cases[] = {
      {"empty", u"", ""},
      {"ASCII", u"C:\\Users\\Wren", "C:\\Users\\Wren"},
      {"BMP", u"\u00E9\u20AC", "\xC3\xA9\xE2\x82\xAC"},
      {"surrogate pair", u"\U0001F600", "\xF0\x9F\x98\x80"},
      {"the last scalar", u"\U0010FFFF", "\xF4\x8F\xBF\xBF"},
      {"lone high surrogate", std::u16string{u'a', char16_t{0xD800}, u'b'},
       "a" + kReplacement + "b"},
      {"pair in the wrong order", std::u16string{char16_t{0xDC00}, char16_t{0xD800}},
       kReplacement + kReplacement},
      {"high surrogate at the end", std::u16string{u'x', char16_t{0xD83D}}, "x" + kReplacement},
      {"the last pair", std::u16string{char16_t{0xDBFF}, char16_t{0xDFFF}}, "\xF4\x8F\xBF\xBF"},
      {"high surrogate before U+E000, just past the low ones",
       std::u16string{char16_t{0xD800}, char16_t{0xE000}}, kReplacement + "\xEE\x80\x80"},
      {"two high surrogates", std::u16string{char16_t{0xD800}, char16_t{0xDBFF}},
       kReplacement + kReplacement},
      // The edges of the surrogates' ranges: D800-DBFF high, DC00-DFFF low.
      {"the first pair", std::u16string{char16_t{0xD800}, char16_t{0xDC00}}, "\xF0\x90\x80\x80"},
      {"the last low surrogate alone", std::u16string{char16_t{0xDFFF}}, kReplacement},
      {"the unit before the high surrogates, then a lone low one",
       std::u16string{char16_t{0xD7FF}, char16_t{0xDC00}}, "\xED\x9F\xBF" + kReplacement},
      {"a letter, then a lone low surrogate", std::u16string{u'a', char16_t{0xDFFF}},
       "a" + kReplacement},
      {"the unit after the low surrogates", std::u16string{char16_t{0xE000}}, "\xEE\x80\x80"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(internal::utf8_from_utf16_lossy(c.units), c.text);
  }
}

}  // namespace
}  // namespace app::dashboard
