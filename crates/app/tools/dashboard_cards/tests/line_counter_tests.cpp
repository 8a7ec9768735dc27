// The line of a place, asked in the order a reader asks: forwards, back a
// little after a read again, and at the end of the text.

#include "input/line_counter.hpp"

#include <gtest/gtest.h>

#include <cstddef>

namespace app::dashboard::tools {
namespace {

TEST(LineCounter, gives_the_line_of_each_place_in_any_order) {
  const struct {
    const char* what;
    std::size_t offset;
    std::size_t line;
  } rows[] = {
      {"the first byte", 0, 1},
      {"a newline ends its own line", 1, 1},
      {"after it", 2, 2},
      {"far on", 7, 4},
      {"back again", 3, 2},
      {"an empty line", 5, 3},
      {"the end of the text", 9, 5},
      {"past the end: its end", 50, 5},
      {"the start once more", 0, 1},
  };
  LineCounter lines("a\nbc\n\nd\nef");
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(lines.line_of(row.offset), row.line);
  }
}

}  // namespace
}  // namespace app::dashboard::tools
