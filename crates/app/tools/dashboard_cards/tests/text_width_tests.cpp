// Screen columns of real scripts, and where a text is cut: between grapheme
// clusters, never inside one.

#include "common/text_width.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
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
      {"an emoji", "\U0001F600", 2},
      {"an emoji with a skin tone", "\U0001F44D\U0001F3FD", 4},
      {"a ZWJ family", "\U0001F468\u200D\U0001F469\u200D\U0001F467", 6},
      {"a heart as emoji", "\u2764\uFE0F", 2},
      {"a heart as text", "\u2764", 1},
      {"a flag", "\U0001F1E9\U0001F1EA", 4},
      {"two flags", "\U0001F1E9\U0001F1EA\U0001F1EB\U0001F1F7", 8},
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
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TextPrefix prefix = fitting_prefix(c.text, c.columns);
    EXPECT_EQ(prefix.bytes, c.bytes);
    EXPECT_EQ(prefix.width, display_width(std::string_view(c.text).substr(0, prefix.bytes)));
  }
}

TEST(unicode_version, names_the_tables) { EXPECT_EQ(unicode_version(), "15.0.0"); }

}  // namespace
}  // namespace app::dashboard::tools
