// Text from the data shown on a terminal or in a message: controls,
// reordering marks and bytes that are not UTF-8 are escaped; long text is cut.

#include "common/shown_text.hpp"

#include <gtest/gtest.h>

#include <string>

namespace app::dashboard::tools {
namespace {

TEST(shown_text, escapes_what_could_drive_a_terminal_or_reorder_a_line) {
  struct Case {
    std::string text;
    std::string shown;
  };
  // NOLINTBEGIN(misc-misleading-bidirectional): reordering marks are the cases under test
  const Case cases[] = {
      {"plain Ünïcode ß 😀", "plain Ünïcode ß 😀"},
      {"\x1b[31mred", "\\x1b[31mred"},
      {"tab\there\x7f", "tab\\x09here\\x7f"},
      {"next\xc2\x85line", "next\\u{85}line"},  // C1: NEL
      {"\xc2\x9b"
       "31m",
       "\\u{9b}31m"},  // C1: CSI
      {"abc\xe2\x80\xae"
       "fdp.exe",
       "abc\\u{202e}fdp.exe"},                               // right-to-left override
      {"\xe2\x81\xa6x\xe2\x81\xa9", "\\u{2066}x\\u{2069}"},  // isolates
      // Every Bidi_Control character, at each edge of its range, and the
      // line and paragraph separators; their neighbours are shown as they are.
      {"\xd8\x9c", "\\u{61c}"},                                  // Arabic letter mark
      {"\xd8\x9b\xd8\x9d", "\xd8\x9b\xd8\x9d"},                  // its neighbours
      {"\xe2\x80\x8e\xe2\x80\x8f", "\\u{200e}\\u{200f}"},        // LRM, RLM
      {"\xe2\x80\x8d\xe2\x80\x90", "\xe2\x80\x8d\xe2\x80\x90"},  // ZWJ, hyphen
      {"\xe2\x80\xa8\xe2\x80\xa9", "\\u{2028}\\u{2029}"},        // separators
      {"\xe2\x80\xa7\xe2\x80\xaf", "\xe2\x80\xa7\xe2\x80\xaf"},  // their neighbours
      {"\xe2\x81\xa5\xe2\x81\xaa", "\xe2\x81\xa5\xe2\x81\xaa"},  // past the isolates
      // The edges of the control ranges: below U+0020, U+007F to U+009F.
      {std::string("\x00\x1f \x7e", 4), "\\x00\\x1f ~"},
      {"\xc2\x80\xc2\x9f\xc2\xa0", "\\u{80}\\u{9f}\xc2\xa0"},
      {"caf\xe9", "caf\\xe9"},
      {"\xe2\x82", "\\xe2\\x82"},  // a truncated sequence
      {"a\"b\\c", "a\"b\\c"},
  };
  // NOLINTEND(misc-misleading-bidirectional)
  for (const Case& c : cases) {
    EXPECT_EQ(shown_text(c.text), c.shown) << c.text;
  }
}

TEST(quoted_excerpt, quotes_escapes_and_cuts) {
  EXPECT_EQ(quoted_excerpt("a\"b\\c"), "\"a\\\"b\\\\c\"");
  EXPECT_EQ(quoted_excerpt("\xff"), "\"\\xff\"");
  // Past ASCII, only the quote and the backslash gain a backslash: a letter
  // stays as it is, and a hidden control is written by its number.
  EXPECT_EQ(quoted_excerpt("\u00e9\u202e\"\\"), "\"\u00e9\\u{202e}\\\"\\\\\"");
  EXPECT_EQ(quoted_excerpt(std::string(64, 'x')), "\"" + std::string(64, 'x') + "\"");
  EXPECT_EQ(quoted_excerpt(std::string(65, 'x')),
            "\"" + std::string(64, 'x') + "...\" (65 bytes)");  // one past the limit
  EXPECT_EQ(quoted_excerpt(std::string(1'000'000, '7')),
            "\"" + std::string(64, '7') + "...\" (1000000 bytes)");
  // The cut never splits a character.
  EXPECT_EQ(quoted_excerpt(std::string(63, 'x') + "é", 64),
            "\"" + std::string(63, 'x') + "...\" (65 bytes)");
}

}  // namespace
}  // namespace app::dashboard::tools
