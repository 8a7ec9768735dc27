// Cutting an array of snapshots into windows: where each window ends, where
// the next starts, and what happens at the edges of the window's size.

#include "input/array_windows.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

#include "input/snapshot_reader.hpp"

namespace app::dashboard::tools {

// How gtest shows a window, found by argument-dependent lookup by this name.
void PrintTo(  // NOLINT(readability-identifier-naming)
    const WindowCut& window, std::ostream* out) {
  *out << "{start " << window.start << ", opened " << window.opened << ", last " << window.last
       << ", next " << window.next << ", size " << window.size << "}";
}

namespace {

// The padded copy lives only for this call. The result is offsets and flags, not a view into the
// copy, so it can be compared after the copy is gone.
WindowCut cut(std::string_view text, std::size_t start, bool at_bracket, std::size_t size) {
  const PaddedCopy padded(text);
  return cut_window(padded.text(), start, at_bracket, size);
}

TEST(cut_window, ends_between_snapshots_and_grows_for_long_ones) {
  // Offsets:       0         1         2         3
  //                0123456789012345678901234567890123456
  const std::string three = R"([{"a":1}, {"b":2}, {"c":3}])";
  // The first snapshot closes at offset 24, so the cut after it has size 25 and the next one opens
  // at 27. From a size of 8 that takes two doublings, to 16 and then 32.
  const std::string long_first = R"([{"a":"xxxxxxxxxxxxxxxx"}, {"b":2}])";
  struct Case {
    const char* what;
    std::string text;
    std::size_t start;
    // True when `start` is at the array's bracket, false when it is at a snapshot's brace; the
    // expected `opened` is the opposite in each row.
    bool at_bracket;
    // A size to aim for, not a limit: 6 doubles to 12, and the cut falls at 8.
    std::size_t size;
    // `size` stops after a snapshot's brace, so the comma and blank before `next` are in neither
    // window: 17 and 19 after the second snapshot of `three`. The last window takes in the closing
    // bracket, and its `next` is 0.
    WindowCut window;
  };
  const Case cases[] = {
      {"all of it fits",
       three,
       0,
       true,
       64,
       {.start = 0, .opened = false, .last = true, .next = 0, .size = three.size()}},
      {"exactly to the end",
       three,
       0,
       true,
       three.size(),
       {.start = 0, .opened = false, .last = true, .next = 0, .size = three.size()}},
      {"one byte short of the end: cut before the last snapshot",
       three,
       0,
       true,
       three.size() - 1,
       {.start = 0, .opened = false, .last = false, .next = 19, .size = 17}},
      {"a boundary in the second half",
       three,
       0,
       true,
       20,
       {.start = 0, .opened = false, .last = false, .next = 19, .size = 17}},
      {"just after the first snapshot",
       three,
       0,
       true,
       12,
       {.start = 0, .opened = false, .last = false, .next = 10, .size = 8}},
      {"none in the second half: twice the size",
       three,
       0,
       true,
       6,
       {.start = 0, .opened = false, .last = false, .next = 10, .size = 8}},
      {"from a snapshot, not the bracket",
       three,
       10,
       false,
       64,
       {.start = 10, .opened = true, .last = true, .next = 0, .size = three.size() - 10}},
      {"a snapshot longer than the window: doubled until one ends",
       long_first,
       0,
       true,
       8,
       {.start = 0, .opened = false, .last = false, .next = 27, .size = 25}},
      {"text after the array is left out",
       three + " x",
       0,
       true,
       64,
       {.start = 0, .opened = false, .last = true, .next = 0, .size = three.size()}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(cut(c.text, c.start, c.at_bracket, c.size), c.window);
  }
}

TEST(object_end, closes_the_object_outside_texts) {
  struct Case {
    std::string text;
    std::size_t from;
    // One past the closing brace, counted from the start of the text and not from `from`: the
    // object opened at 1 ends at 8. It is npos when the text runs out first.
    std::size_t end;
  };
  // In the nested row the braces at 14 and 16 close inner objects; only the one at 17 gives the
  // end, 18.
  const Case cases[] = {
      {R"({"a":1})", 0, 7},         {R"({"a":{"b":[1,{}]}}, {})", 0, 18},
      {R"({"a":"}\"}"} x)", 0, 12},  // braces and an escaped quote inside a text
      {R"(x{"a":1})", 1, 8},        {R"({"a":1)", 0, std::string_view::npos},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(object_end(PaddedCopy(c.text).text(), c.from), c.end);
  }
}

}  // namespace
}  // namespace app::dashboard::tools
