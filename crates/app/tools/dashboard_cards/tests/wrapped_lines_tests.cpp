// Lines of a width: broken at blanks, a long word cut between clusters, and
// a cluster wider than the line alone on its own, so that every cut moves
// on and nothing is lost.

#include "writers/wrapped_lines.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "common/text_width.hpp"

namespace app::dashboard::tools {
namespace {

using Lines = std::vector<std::string>;

// "\u0915" followed by `links` times a linker and a consonant: one cluster,
// one column wider for each conjunct.
std::string conjunct_chain(std::size_t links) {
  std::string text = "\u0915";
  for (std::size_t i = 0; i < links; ++i) {
    text += "\u094D\u0937";
  }
  return text;
}

// `text` without its blanks: a cut inside a word adds none and a break at a
// blank takes one, so what is left must come out whole and in order.
std::string without_blanks(std::string_view text) {
  std::string kept;
  for (const char byte : text) {
    if (byte != ' ') {
      kept += byte;
    }
  }
  return kept;
}

TEST(wrapped_lines, breaks_at_blanks_and_cuts_long_words) {
  struct Case {
    const char* what;
    std::string text;
    std::size_t first;
    std::size_t rest;
    Lines lines;
  };
  const std::string chain = conjunct_chain(10);  // 11 columns
  const Case cases[] = {
      {"no limit", "alpha beta gamma", 0, 0, {"alpha beta gamma"}},
      {"fits", "alpha beta", 10, 10, {"alpha beta"}},
      {"breaks at the blank", "alpha beta", 9, 9, {"alpha", "beta"}},
      {"a narrower rest", "aa bb cc", 5, 2, {"aa bb", "cc"}},
      {"a long word is cut", "abcdefgh", 3, 3, {"abc", "def", "gh"}},
      {"a long word after a short one starts a line", "ab cdefg", 4, 4, {"ab", "cdef", "g"}},
      {"blanks kept", "a  b", 4, 4, {"a  b"}},
      {"a wide character in one column goes alone", "\u4e2d\u6587", 1, 1, {"\u4e2d", "\u6587"}},
      {"a cluster wider than the line stands alone", chain + "x", 5, 5, {chain, "x"}},
      {"and after a word", "ab " + chain + " cd", 5, 5, {"ab", chain, "cd"}},
      {"and the first line's too", chain, 4, 20, {chain}},
      // A joiner after the blank between two words adds no column there.
      {"a word that starts with a joiner", "ab \u200Dcd", 5, 5, {"ab \u200Dcd"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Lines lines = wrapped_lines(c.text, c.first, c.rest);
    EXPECT_EQ(lines, c.lines);
    // As the terminal counts the whole line, not only its words.
    for (std::size_t i = 0; c.first != 0 && i < lines.size(); ++i) {
      const bool one_cluster = first_cluster(lines[i]).bytes == lines[i].size();
      EXPECT_TRUE(display_width(lines[i]) <= (i == 0 ? c.first : c.rest) || one_cluster)
          << lines[i];
    }
  }
}

// A part that is not broken at blanks goes whole onto the next line; an id
// is cut only when a line of its own cannot hold it, a time never.
TEST(wrapped_lines, keeps_whole_parts_whole) {
  struct Case {
    const char* what;
    std::vector<TextPart> parts;
    std::size_t first;
    std::size_t rest;
    Lines lines;
  };
  constexpr auto kId = PartBreaks::WhenTooLong;
  constexpr auto kTime = PartBreaks::Never;
  const Case cases[] = {
      {"no limit joins the parts", {{"a b"}, {"(c d)", kTime}}, 0, 0, {"a b (c d)"}},
      {"fits beside", {{"due"}, {"(07:00 +01:00)", kTime}}, 20, 20, {"due (07:00 +01:00)"}},
      {"goes whole to the next line",
       {{"due soon"}, {"(07:00 +01:00)", kTime}},
       12,
       20,
       {"due soon", "(07:00 +01:00)"}},
      {"a time wider than any line stands alone",
       {{"due"}, {"(2026-03-10T07:00)", kTime}, {"x"}},
       10,
       10,
       {"due", "(2026-03-10T07:00)", "x"}},
      {"a time first on the line", {{"(2026-03-10T07:00)", kTime}}, 10, 10, {"(2026-03-10T07:00)"}},
      {"an id with blanks kept whole", {{"Name "}, {"(r 1 2)", kId}}, 8, 8, {"Name ", "(r 1 2)"}},
      {"an id wider than a line is cut",
       {{"Name"}, {"(r-123456)", kId}},
       6,
       6,
       {"Name", "(r-123", "456)"}},
      {"an id first, then words", {{"r-1:", kId}, {"Gus Gone"}}, 8, 8, {"r-1: Gus", "Gone"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(wrapped_lines(c.parts, c.first, c.rest), c.lines);
  }
}

// The promises for texts that hung or crawled before: each line fits, or
// is one cluster; every cluster of the text is on a line, in order.
TEST(wrapped_lines, every_line_fits_or_is_one_cluster_and_nothing_is_lost) {
  const std::string texts[] = {
      conjunct_chain(80),
      "Name " + conjunct_chain(40) + " " + conjunct_chain(3) + conjunct_chain(90),
      std::string(100000, 'x'),
      "e\u0301" + std::string(5000, ' ') + "\U0001F468\u200D\U0001F469\u200D\U0001F467 z",
  };
  for (const std::string& text : texts) {
    for (const std::size_t width : {1U, 2U, 3U, 40U, 80U}) {
      SCOPED_TRACE(testing::Message() << "width " << width << ", " << text.size() << " bytes");
      const Lines lines = wrapped_lines(text, width, width);
      std::string all;
      for (const std::string& line : lines) {
        all += line;
        const bool one_cluster = !line.empty() && first_cluster(line).bytes == line.size();
        EXPECT_TRUE(display_width(line) <= width || one_cluster) << line;
      }
      EXPECT_EQ(without_blanks(all), without_blanks(text));
    }
  }
}

}  // namespace
}  // namespace app::dashboard::tools
