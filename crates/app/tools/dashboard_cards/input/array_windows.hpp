// Cutting a JSON array of snapshots into windows: parts of it that the
// parser reads as arrays of their own, so that its memory follows the
// window's size rather than the input's. A window holds whole snapshots,
// cut where "}, {" most likely lies between two of them; when it does not,
// the reader reads the snapshot it cut again from the next window.
//
// Pure functions of the text, keeping no state between calls; they throw
// nothing. The text is padded: the scan may read past its end.
#pragma once

#include <cstddef>
#include <string_view>

#include "input/padded_text.hpp"

namespace app::dashboard::tools {

// A megabyte: the parser's index of a window takes four times its size,
// and a smaller one stays in the processor's cache between the parser's
// stages; larger windows measured slower.
inline constexpr std::size_t kWindowSize = std::size_t{1} << 20;

// Part of the array, to be parsed as an array of its own: "[" before it
// unless it starts at the array's own bracket, whole snapshots, and "]"
// after it unless it runs to the end of the input.
struct WindowCut {
  std::size_t start = 0;  // in the input
  bool opened = false;    // a "[" stands before the input's bytes
  bool last = false;      // runs to the end of the input (or its array)
  std::size_t next = 0;   // where the next window starts, when not last
  std::size_t size = 0;   // bytes taken from the input

  bool operator==(const WindowCut&) const = default;
};

// The window of snapshots from `start` (the array's "[" when `at_bracket`):
// up to about `size` bytes of whole ones. A snapshot longer than half the
// window leaves no boundary in its second half: the window then grows by
// doubling, rather than taking all the rest. The last window ends at the
// array's closing bracket, so that text after it is left to refuse.
WindowCut cut_window(PaddedText padded, std::size_t start, bool at_bracket, std::size_t size);

// Just past the "}" that closes the object whose "{" is at `from`; npos
// when it does not close.
std::size_t object_end(PaddedText padded, std::size_t from);

}  // namespace app::dashboard::tools
