#include "input/array_windows.hpp"

#include <optional>
#include <utility>

#include "input/json_diagnosis.hpp"

namespace app::dashboard::tools {

namespace {

// The last "}, {" whose brace lies in (from, to]: most likely between two
// snapshots. When it is not, the snapshot it cuts is read again. Gives the
// end of the first snapshot and the start of the next.
std::optional<std::pair<std::size_t, std::size_t>> last_boundary(std::string_view text,
                                                                 std::size_t from, std::size_t to) {
  for (std::size_t brace = to; brace > from; --brace) {
    if (text[brace] != '{') {
      continue;
    }
    std::size_t before = brace - 1;
    while (is_blank(text[before])) {
      --before;
    }
    if (text[before] != ',') {
      continue;
    }
    do {
      --before;
    } while (is_blank(text[before]));
    if (text[before] == '}') {
      return std::pair{before + 1, brace};
    }
  }
  return std::nullopt;
}

// Where the bracket or brace that closes one level open before `from`
// stands: the first "]" or "}" outside texts that closes as many brackets
// and braces as open after `from`; npos when none does.
std::size_t closing(std::string_view text, std::size_t from) {
  std::size_t depth = 1;
  bool in_text = false;
  for (std::size_t i = from; i < text.size(); ++i) {
    const char c = text[i];
    if (in_text) {
      if (c == '\\') {
        ++i;  // whatever the escape, the next byte does not end the text
      } else if (c == '"') {
        in_text = false;
      }
    } else if (c == '"') {
      in_text = true;
    } else if (c == '[' || c == '{') {
      ++depth;
    } else if ((c == ']' || c == '}') && --depth == 0) {
      return i;
    }
  }
  return std::string_view::npos;
}

// Where the array open at `from` closes: npos when it does not close, or a
// brace closes it.
std::size_t array_close(std::string_view text, std::size_t from) {
  const std::size_t close = closing(text, from);
  return close != std::string_view::npos && text[close] == ']' ? close : std::string_view::npos;
}

}  // namespace

WindowCut cut_window(PaddedText padded, std::size_t start, bool at_bracket, std::size_t size) {
  const std::string_view text = padded.view();
  WindowCut window{.start = start, .opened = !at_bracket};
  std::size_t end = text.size();
  for (; start + size < text.size(); size *= 2) {
    if (const auto boundary = last_boundary(text, start + size / 2, start + size)) {
      end = boundary->first;
      window.next = boundary->second;
      break;
    }
  }
  window.last = end == text.size();
  if (window.last && text[text.find_last_not_of(" \t\n\r")] != ']') {
    // Up to the array's closing bracket, when text follows it: that text is
    // refused once the array has been read.
    const std::size_t close = array_close(text, at_bracket ? start + 1 : start);
    end = close == std::string_view::npos ? end : close + 1;
  }
  window.size = end - start;
  return window;
}

std::size_t object_end(PaddedText padded, std::size_t from) {
  const std::string_view text = padded.view();
  const std::size_t close = closing(text, from + 1);
  return close == std::string_view::npos ? close : close + 1;
}

}  // namespace app::dashboard::tools
