// Screen columns of real scripts, and where a text is cut: between grapheme
// clusters, never inside one.

#include "common/text_width.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdint>
#include <cwchar>
#include <optional>
#include <string>
#include <string_view>

namespace app::dashboard::tools {
namespace {

// The C library's count of `text`: each character's wcwidth(3) added up,
// as terminals that measure a character at a time draw it (tmux among
// them). None where the C library cannot read UTF-8 or has no wcwidth.
std::optional<std::size_t> c_library_width(const std::string& text) {
#ifdef _WIN32
  static_cast<void>(text);
  return std::nullopt;
#else
  // NOLINTNEXTLINE(concurrency-mt-unsafe): the tests run on one thread
  if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) {
    return std::nullopt;
  }
  std::size_t width = 0;
  std::mbstate_t state{};
  for (std::size_t at = 0; at < text.size();) {
    wchar_t character = 0;
    const std::size_t length = std::mbrtowc(&character, &text[at], text.size() - at, &state);
    if (length == 0 || length > text.size() - at) {
      return std::nullopt;
    }
    width += static_cast<std::size_t>(std::max(::wcwidth(character), 0));
    at += length;
  }
  return width;
#endif
}

TEST(display_width, measures_each_script_as_a_terminal_draws_it) {
  struct Case {
    const char* what;
    std::string text;
    std::size_t width;
  };
  const Case cases[] = {
      {"ASCII", "abc", 3},
      {"nothing", "", 0},
      {"a letter and a combining accent", "e\u0301", 1},
      {"two combining marks on one letter", "a\u0308\u0301", 1},
      {"Latin with accents, precomposed", "\u00c9lo\u00efse", 6},
      {"Cyrillic", "\u0414\u043c\u0438", 3},
      {"Greek", "\u0391\u03bb\u03ad", 3},
      {"Arabic", "\u0645\u0631\u062d\u0628\u0627", 5},
      {"Hebrew with a point", "\u05e9\u05c1\u05dc", 2},
      {"CJK ideographs", "\u4e2d\u6587", 4},
      {"a wide letter with a combining mark", "\u4e2d\u0301", 2},
      {"hiragana and katakana", "\u3072\u30ab", 4},
      {"halfwidth katakana", "\uff8a\uff9d", 2},
      {"fullwidth Latin", "\uff21", 2},
      {"Hangul syllables", "\ud55c\uad6d\uc5b4", 6},
      {"Hangul conjoining jamo, one syllable", "\u1100\u1161\u11a8", 2},
      {"a leading jamo and the vowel filler", "\u1100\u1160", 2},
      {"an emoji", "\U0001F600", 2},
      {"an emoji with a skin tone", "\U0001F44D\U0001F3FD", 4},
      {"a ZWJ family", "\U0001F468\u200D\U0001F469\u200D\U0001F467", 6},
      {"a heart as emoji", "\u2764\uFE0F", 2},
      {"a heart as text", "\u2764", 1},
      {"a flag", "\U0001F1E9\U0001F1EA", 4},
      {"two flags", "\U0001F1E9\U0001F1EA\U0001F1EB\U0001F1F7", 8},
      // Each indicator counts 2 where terminals count a character at a
      // time: alone, after a flag, or before a letter.
      {"a lone regional indicator", "\U0001F1EF", 2},
      {"a flag and a lone indicator", "\U0001F1EF\U0001F1F5\U0001F1E9", 6},
      {"a lone indicator and a letter", "\U0001F1EFa", 3},
      // Where utf8proc falls short of the C library: a prepended
      // concatenation mark is a glyph of its own, and the Yijing hexagrams
      // and circled numbers on black squares are wide.
      {"an Arabic number sign and a digit", "\u0600\u0661", 2},
      {"a Syriac abbreviation mark", "\u070F", 1},
      {"a Kaithi number sign", "\U000110BD", 1},
      {"a Yijing hexagram", "\u4DC0", 2},
      {"a circled number on a black square", "\u3248", 2},
      {"a Devanagari conjunct", "\u0915\u094D\u0937", 2},
      {"a Devanagari word", "\u0928\u092E\u0938\u094D\u0924\u0947", 4},
      // Letters of scripts past the conjuncts' last, Malayalam, form none,
      // a virama between them notwithstanding.
      {"two ideographs about a Malayalam virama", "\u6F22\u0D4D\u6F22", 4},
      {"a byte outside UTF-8", "a\xff", 2},
      // A joiner or selector after a blank asks for no emoji: the blank
      // stays one column, as the words on either side of it measure.
      {"a blank and a joiner", " \u200D+", 2},
      {"a blank and an emoji selector", " \uFE0F", 1},
      // ASCII is measured a byte at a time until a mark or joiner follows.
      {"ASCII then a combining mark", "ab\u0301c", 3},
      {"ASCII then a joiner", "ab\u200Dc", 4},
      {"ASCII then an emoji selector", "ab\uFE0Fc", 4},
      {"ASCII then a text selector", "ab\uFE0Ec", 3},
      {"CR LF between letters", "a\r\nb", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(display_width(c.text), c.width);
  }
}

// Terminals that add up each character's width draw some clusters wider
// than the cluster counts: a line fitted to the larger count fits in both.
TEST(display_width, is_never_below_what_terminals_count_by_character) {
  struct Case {
    const char* what;
    std::string text;
    std::size_t by_cluster;  // as wide as the first character, 2 for emoji and flags
    std::size_t by_wcwidth;  // Python's wcwidth, each character's added up
    std::size_t width;
  };
  const Case cases[] = {
      // Spacing vowel signs take a column of their own in the C library.
      {"a Devanagari conjunct with a vowel sign", "\u0915\u094D\u0937\u093F", 2, 2, 3},
      // One cluster whose characters' sum wins over its own count, which
      // is its first character's: the sum is added up, never taken away.
      {"a Bengali letter and its vowel sign", "\u0995\u09BF", 1, 1, 2},
      {"a Tamil letter and its two-part vowel sign", "\u0B95\u0BCA", 1, 1, 2},
      {"a Devanagari letter and two vowel signs", "\u0915\u093E\u093F", 1, 1, 3},
      {"a Bengali word", "\u09A8\u09AE\u09B8\u09CD\u0995\u09BE\u09B0", 5, 5, 6},
      {"a Tamil word", "\u0BA4\u0BAE\u0BBF\u0BB4\u0BCD", 3, 3, 4},
      {"a Thai word", "\u0E20\u0E32\u0E29\u0E32\u0E44\u0E17\u0E22", 7, 7, 7},
      {"a Thai letter and its tone mark", "\u0E01\u0E48", 1, 1, 1},
      {"Hangul jamo, leading, vowel and trailing", "\u1100\u1161\u11A8", 2, 2, 2},
      {"a ZWJ family", "\U0001F468\u200D\U0001F469\u200D\U0001F467", 2, 6, 6},
      {"a flag", "\U0001F1EF\U0001F1F5", 2, 4, 4},
      {"a keycap", "1\uFE0F\u20E3", 2, 1, 2},
      {"an emoji with a skin tone", "\U0001F44D\U0001F3FD", 2, 4, 4},
      {"a heart as emoji", "\u2764\uFE0F", 2, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(display_width(c.text), c.width);
    EXPECT_GE(c.width, std::max(c.by_cluster, c.by_wcwidth));
    if (const auto by_c_library = c_library_width(c.text)) {
      EXPECT_GE(c.width, *by_c_library);
    }
    // Fitted to its own width the text is whole; a column less, and the
    // last cluster is left out whole.
    EXPECT_EQ(fitting_prefix(c.text, c.width).bytes, c.text.size());
    EXPECT_LT(fitting_prefix(c.text, c.width - 1).bytes, c.text.size());
  }
}

TEST(fitting_prefix, cuts_between_clusters_only) {
  struct Case {
    const char* what;
    std::string text;
    std::size_t columns;
    std::size_t bytes;
  };
  const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467";
  const std::string conjunct = "\u0915\u094D\u0937";
  const Case cases[] = {
      {"all of it", "abc", 3, 3},
      {"one column short", "abc", 2, 2},
      {"nothing fits", "abc", 0, 0},
      {"a wide character does not fit in one column", "\u4e2d\u6587", 1, 0},
      {"exactly at the limit", "\u4e2d\u6587", 2, 3},
      {"one past the limit", "\u4e2d\u6587", 3, 3},
      {"a letter keeps its marks", "e\u0301e\u0301", 1, 3},
      {"a ZWJ sequence whole or not at all", family + "x", 1, 0},
      {"the ZWJ sequence whole", family + "x", 6, family.size()},
      {"not the ZWJ sequence at its cluster's width", family + "x", 2, 0},
      {"a flag whole", "\U0001F1E9\U0001F1EAx", 4, 8},
      {"a conjunct whole", conjunct + "x", 2, conjunct.size()},
      {"not half of a conjunct", conjunct + "x", 1, 0},
      // The conjuncts' scripts end with Telugu at U+0C7F: U+0C80, a Kannada
      // letter just past it, is no consonant of a conjunct, so a Telugu
      // consonant and linker before it are a cluster of their own.
      {"a Telugu conjunct whole", "\u0C15\u0C4D\u0C37x", 1, 0},
      {"no conjunct with the first letter past Telugu", "\u0C15\u0C4D\u0C80", 1, 6},
      // Only a linker joins: a consonant with a mark (the nukta) and no
      // linker, then a consonant, is two clusters.
      {"a consonant and its mark, then a consonant", "\u0915\u093C\u0915", 1, 6},
      // After ASCII, a mark or joiner belongs to the last letter.
      {"ASCII then a combining mark, the last letter left out", "ab\u0301c", 1, 1},
      {"ASCII then a combining mark, the letter with its mark", "ab\u0301c", 2, 4},
      {"ASCII then a joiner, the letter as an emoji left out", "ab\u200Dc", 2, 1},
      {"ASCII then a joiner, the letter with its joiner", "ab\u200Dc", 3, 5},
      {"ASCII then an emoji selector", "ab\uFE0Fc", 2, 1},
      {"ASCII then a stray byte", "ab\xff", 2, 2},
      {"ASCII then an emoji", "ab\U0001F600", 3, 2},
      {"CR LF is one cluster", "a\r\nb", 1, 3},
      {"CR LF stays whole", "a\r\nb", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TextPrefix prefix = fitting_prefix(c.text, c.columns);
    EXPECT_EQ(prefix.bytes, c.bytes);
    EXPECT_EQ(prefix.width, display_width(std::string_view(c.text).substr(0, prefix.bytes)));
  }
}

// The C library of Debian 12 (glibc 2.36, whose tables the terminals on it
// use) against the tool, for every scalar value: equal wherever the C
// library gives a width, with two exceptions where the tool counts wider,
// so that a line fits where terminals count otherwise: a regional
// indicator takes 2 (as in a flag's larger count), and a Hangul vowel or
// final jamo with no leading consonant before it takes the column utf8proc
// gives it. Where the C library knows no width (a control, or a character
// its Unicode version has not assigned), the tool's tables stand.
// Linux only: Windows has no wcwidth, and the tool's tables, not the
// system's, give the widths there.
TEST(display_width, agrees_with_the_c_library_for_every_scalar_linux_only) {
#ifdef _WIN32
  GTEST_SKIP() << "no wcwidth(3) on Windows";
#else
  // NOLINTNEXTLINE(concurrency-mt-unsafe): the tests run on one thread
  if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) {
    GTEST_SKIP() << "no C.UTF-8 locale";
  }
  const auto utf8 = [](char32_t scalar) {
    std::string text;
    if (scalar < 0x80) {
      text += static_cast<char>(scalar);
    } else if (scalar < 0x800) {
      text += static_cast<char>(0xC0 | (scalar >> 6U));
      text += static_cast<char>(0x80 | (scalar & 0x3FU));
    } else if (scalar < 0x10000) {
      text += static_cast<char>(0xE0 | (scalar >> 12U));
      text += static_cast<char>(0x80 | ((scalar >> 6U) & 0x3FU));
      text += static_cast<char>(0x80 | (scalar & 0x3FU));
    } else {
      text += static_cast<char>(0xF0 | (scalar >> 18U));
      text += static_cast<char>(0x80 | ((scalar >> 12U) & 0x3FU));
      text += static_cast<char>(0x80 | ((scalar >> 6U) & 0x3FU));
      text += static_cast<char>(0x80 | (scalar & 0x3FU));
    }
    return text;
  };
  const auto wider_by_rule = [](char32_t scalar) {
    return (scalar >= 0x1F1E6 && scalar <= 0x1F1FF) || (scalar >= 0x1160 && scalar <= 0x11FF) ||
           (scalar >= 0xD7B0 && scalar <= 0xD7FF);
  };
  std::size_t compared = 0;
  std::size_t differing = 0;
  for (char32_t scalar = 0; scalar <= 0x10FFFF; ++scalar) {
    if (scalar >= 0xD800 && scalar <= 0xDFFF) {
      continue;
    }
    const int by_c_library = ::wcwidth(static_cast<wchar_t>(scalar));
    if (by_c_library < 0) {
      continue;
    }
    ++compared;
    const std::size_t width = display_width(utf8(scalar));
    const auto expected = static_cast<std::size_t>(by_c_library);
    const bool agrees = wider_by_rule(scalar) ? width > expected : width == expected;
    if (!agrees && ++differing <= 20) {
      ADD_FAILURE() << std::hex << "U+" << static_cast<std::uint32_t>(scalar) << ": tool " << width
                    << ", C library " << by_c_library;
    }
  }
  EXPECT_EQ(differing, 0U);
  EXPECT_GT(compared, 250'000U);  // every assigned scalar of Unicode 14, roughly
#endif
}

// A column padded after a settled start stands where it should in every
// terminal: a start ends before a cluster that terminals draw at different
// widths, or that they may join to its neighbour.
TEST(settled_prefix, ends_before_what_terminals_draw_apart) {
  struct Case {
    const char* what;
    std::string text;
    std::size_t bytes;
  };
  const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467";
  const Case cases[] = {
      {"ASCII", "In Transit", 10},
      {"CJK, Hangul and jamo", "\u4e2d\ud55c\u1100\u1161\u11a8", 15},
      {"Arabic and Hebrew with points", "\u0645\u0631\u05e9\u05c1", 8},
      {"a Devanagari conjunct", "\u0915\u094D\u0937", 9},
      {"a letter and its accent", "e\u0301", 3},
      {"an emoji alone", "\U0001F600", 4},
      {"a flag", "ab\U0001F1EF\U0001F1F5", 2},
      {"a lone regional indicator", "ab\U0001F1EF", 2},
      {"a ZWJ family", "a" + family, 1},
      {"a heart as emoji", "a\u2764\uFE0F", 1},
      {"a keycap", "a1\uFE0F\u20E3", 1},
      {"a skin tone", "a\U0001F44D\U0001F3FD", 1},
      {"a conjunct with a vowel sign", "\u0915\u094D\u0937\u093F", 0},
      {"a leading joiner", "\u200Dab", 0},
      {"a leading presentation selector", "\uFE0Fab", 0},
      {"a letter and a joiner before an emoji", "ab\u200D\U0001F600", 1},
      {"a conjunct linked through a joiner", "\u0915\u094D\u200D\u0937", 0},
      {"ASCII then a combining mark", "ab\u0301c", 5},
      {"ASCII then a joiner", "ab\u200Dc", 1},
      {"ASCII then an emoji selector", "ab\uFE0Fc", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TextPrefix prefix = settled_prefix(c.text);
    EXPECT_EQ(prefix.bytes, c.bytes);
    EXPECT_EQ(prefix.width, display_width(std::string_view(c.text).substr(0, c.bytes)));
  }
}

TEST(with_long_clusters_cut, keeps_the_first_code_points_of_a_long_cluster_and_marks_it) {
  const auto repeated = [](std::string_view text, std::size_t count) {
    std::string out;
    for (std::size_t i = 0; i < count; ++i) {
      out += text;
    }
    return out;
  };
  // 32 code points, the longest kept whole; a family of four is 7.
  const std::string longest = "a" + repeated("\u0301", 31);
  const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466";
  EXPECT_EQ(with_long_clusters_cut(longest + "b" + family), longest + "b" + family);
  const std::string pile = "a" + repeated("\u0308", 100'000);
  const std::string kept = "a" + repeated("\u0308", 31) + "\u2026";
  EXPECT_EQ(with_long_clusters_cut(pile + "b" + pile), kept + "b" + kept);
  EXPECT_EQ(with_long_clusters_cut(longest + "\u0301"), longest + "\u2026");
  EXPECT_EQ(with_long_clusters_cut(""), "");
}

TEST(unicode_version, names_the_tables) { EXPECT_EQ(unicode_version(), "15.0.0"); }

}  // namespace
}  // namespace app::dashboard::tools
