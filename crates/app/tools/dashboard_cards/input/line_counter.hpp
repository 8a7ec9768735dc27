// The line that holds a place in a text, counted as a reader goes: each
// question counts only the newlines between the place asked before and
// this one, so a reader that asks for every place it skips pays for the
// text once, not once per place. Places may go back a little, as a reader
// that reads some lines again does. One thread at a time; throws nothing.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace app::dashboard::tools {

class LineCounter {
 public:
  // `text` must outlive this.
  explicit LineCounter(std::string_view text) : text_(text) {}

  // The 1-based line of the byte at `offset` (at most the text's size).
  // "a\nb": 0 -> 1, 1 -> 1 (the newline ends its line), 2 -> 2.
  std::size_t line_of(std::size_t offset) {
    offset = std::min(offset, text_.size());
    if (offset >= counted_) {
      newlines_ += newlines_in(counted_, offset);
    } else {
      newlines_ -= newlines_in(offset, counted_);
    }
    counted_ = offset;
    return newlines_ + 1;
  }

 private:
  std::size_t newlines_in(std::size_t from, std::size_t to) const {
    return static_cast<std::size_t>(std::count(text_.begin() + static_cast<std::ptrdiff_t>(from),
                                               text_.begin() + static_cast<std::ptrdiff_t>(to),
                                               '\n'));
  }

  std::string_view text_;
  std::size_t counted_ = 0;   // the place asked last
  std::size_t newlines_ = 0;  // before it
};

}  // namespace app::dashboard::tools
