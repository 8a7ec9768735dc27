#include "input/array_reader.hpp"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "input/array_windows.hpp"
#include "input/json_diagnosis.hpp"
#include "input/reader_refusal.hpp"
#include "input/skipped_snapshot_id.hpp"

namespace app::dashboard::tools {

namespace {

namespace od = simdjson::ondemand;

class ArrayReader {
 public:
  ArrayReader(PaddedText text, const JsonObjectSink& sink, const ReadPolicy& policy)
      : padded_(text), text_(text.view()), sink_(sink), policy_(policy) {}

  Failure read(std::size_t bracket);

 private:
  // A window's cut, and the length of its text in window_ (before the
  // parser's padding).
  struct Window : WindowCut {
    std::size_t length = 0;
  };

  // The window's text in window_: its bytes of the input, with "[" and "]"
  // where the cut calls for them, and the parser's padding.
  Window make_window(const WindowCut& cut);
  // Whether the value at `start` ends inside the window, rather than being
  // cut short by it.
  bool whole_in_window(const Window& window, std::size_t start) const;
  // The cut of the window from `start`, kept within kLargestRecord where
  // the snapshots allow: a window that grew past it for a snapshot too
  // large to read is refused (thrown as a ToolError) or skipped, and the
  // cut starts after it; one that grew for a later snapshot holds only the
  // first. `start` moves past a snapshot skipped. None when the array
  // ended with the snapshot skipped.
  std::optional<WindowCut> bounded_cut(std::size_t& start, bool at_bracket, std::size_t size,
                                       std::size_t& index);
  // Reads the window's snapshots; `index` counts them. Returns where a
  // snapshot cut short by the window starts, when the window did not hold
  // it whole; throws ToolError on a problem of the input.
  std::optional<std::size_t> read_window(const Window& window, std::size_t& index);

  PaddedText padded_;
  std::string_view text_;  // padded_'s
  const JsonObjectSink& sink_;
  const ReadPolicy& policy_;
  od::parser parser_;
  std::vector<char> window_;
};

ArrayReader::Window ArrayReader::make_window(const WindowCut& cut) {
  Window window{cut};
  window_.clear();
  if (window.opened) {
    window_.push_back('[');
  }
  const std::string_view bytes = text_.substr(cut.start, cut.size);
  window_.insert(window_.end(), bytes.begin(), bytes.end());
  if (!window.last) {
    window_.push_back(']');
  }
  window.length = window_.size();
  // One byte more than the parser's padding: closing a text that the
  // window cuts short adds one.
  window_.resize(window_.size() + simdjson::SIMDJSON_PADDING + 1);
  return window;
}

bool ArrayReader::whole_in_window(const Window& window, std::size_t start) const {
  if (text_[start] != '{' && text_[start] != '[') {
    return true;  // a string, number or word: the window never cuts one short unnoticed
  }
  const std::size_t end = object_end(padded_, start);
  return end != std::string_view::npos && end <= window.start + window.size;
}

std::optional<WindowCut> ArrayReader::bounded_cut(std::size_t& start, bool at_bracket,
                                                  std::size_t size, std::size_t& index) {
  for (;;) {
    const WindowCut cut = cut_window(padded_, start, at_bracket, size);
    if (cut.size <= kLargestRecord) {
      return cut;
    }
    const std::size_t first = text_.find_first_not_of(" \t\n\r", at_bracket ? start + 1 : start);
    const std::size_t end = first < text_.size() && text_[first] == '{' ? object_end(padded_, first)
                                                                        : std::string_view::npos;
    const std::size_t after = end == std::string_view::npos
                                  ? std::string_view::npos
                                  : text_.find_first_not_of(" \t\n\r", end);
    if (after == std::string_view::npos || (text_[after] != ',' && text_[after] != ']')) {
      return cut;  // not a whole snapshot: the parser says what is wrong
    }
    const std::size_t next = text_.find_first_not_of(" \t\n\r", after + 1);
    if (end - first <= kLargestRecord) {
      if (text_[after] == ']') {
        return cut;  // the last snapshot, whole in the window
      }
      // The window grew for a later snapshot: this one alone.
      return WindowCut{.start = start,
                       .opened = !at_bracket,
                       .last = false,
                       .next = next == std::string_view::npos ? text_.size() : next,
                       .size = end - start};
    }
    ToolError too_large{.snapshot = index, .message = std::string(kRecordTooLarge)};
    if (!policy_.on_skipped) {
      throw too_large;
    }
    policy_.on_skipped(too_large);
    ++index;
    if (text_[after] == ']') {
      if (next != std::string_view::npos) {
        throw text_after_array(text_, next);
      }
      return std::nullopt;
    }
    if (next == std::string_view::npos) {
      return cut;  // the array ends after a comma: the parser says so
    }
    start = next;
    at_bracket = false;
    size = kWindowSize;
  }
}

std::optional<std::size_t> ArrayReader::read_window(const Window& window, std::size_t& index) {
  const std::size_t length = window.length;
  const std::size_t added = window.opened ? 1 : 0;
  // Where in the input a place in the window is.
  const auto offset_of = [&](const char* at) {
    const auto in_window = static_cast<std::size_t>(at - window_.data());
    return window.start + std::min(in_window - std::min(in_window, added), window.size);
  };
  od::document document;
  bool iterated = false;
  std::size_t snapshot_start = window.start;
  // Whether a snapshot was begun: a problem from then on is a snapshot's,
  // since nothing between two snapshots can refuse the input.
  bool in_snapshot = false;
  try {
    document = checked(parser_.iterate(window_.data(), length, window_.size()));
    iterated = true;
    for (auto element : checked(document.get_array())) {
      in_snapshot = true;
      snapshot_start = offset_of(checked(document.current_location()));
      od::value value = checked(element);
      try {
        sink_(value, snapshot_start);
      } catch (Refusal& refusal) {
        if (!policy_.on_skipped || refusal.json_error != simdjson::SUCCESS) {
          throw;
        }
        if (!window.last && !whole_in_window(window, snapshot_start)) {
          return snapshot_start;  // read again, and skipped, from the next window
        }
        ToolError skipped = located(text_, refusal, text_.size(), snapshot_start);
        skipped.snapshot = index++;
        // The id read before the fault, or else the object's own when it
        // reads, so that a skipped order is known by its id.
        skipped.id = !refusal.id.empty() ? refusal.id
                                         : skipped_snapshot_id(text_, snapshot_start).value_or("");
        policy_.on_skipped(skipped);
        continue;  // the parser passes over the rest of it
      }
      ++index;
    }
    const char* after = nullptr;
    if (document.current_location().get(after) == simdjson::SUCCESS) {
      throw text_after_array(text_, offset_of(after));
    }
  } catch (Refusal& refusal) {
    if (!window.last && !iterated && refusal.json_error == simdjson::UNCLOSED_STRING &&
        window_[window.length - 2] != '"') {
      // The window ends inside a text: close it, and the snapshot it cuts
      // short is read again from the next window.
      Window closed = window;
      window_[closed.length - 1] = '"';
      window_[closed.length++] = ']';
      return read_window(closed, index);
    }
    if (!window.last && refusal.json_error != simdjson::SUCCESS &&
        refusal.json_error != simdjson::UTF8_ERROR) {
      // Perhaps the window cut a snapshot short: read on from it.
      return snapshot_start;
    }
    const char* at = nullptr;
    const bool placed = iterated && refusal.json_error != simdjson::SUCCESS &&
                        refusal.json_error != simdjson::INCOMPLETE_ARRAY_OR_OBJECT &&
                        document.current_location().get(at) == simdjson::SUCCESS;
    ToolError error =
        located(text_, refusal, placed ? offset_of(at) : text_.size(), snapshot_start);
    if (in_snapshot) {
      error.snapshot = index;
    }
    throw ToolError(std::move(error));
  }
  if (window.last && window.start + window.size < text_.size()) {
    throw text_after_array(text_, text_.find_first_not_of(" \t\n\r", window.start + window.size));
  }
  return std::nullopt;
}

Failure ArrayReader::read(std::size_t bracket) {
  std::size_t start = bracket;
  std::size_t size = kWindowSize;
  std::size_t index = 0;
  try {
    for (;;) {
      const auto cut = bounded_cut(start, start == bracket, size, index);
      if (!cut) {
        return std::nullopt;
      }
      const Window window = make_window(*cut);
      const std::size_t first_index = index;
      const auto cut_short = read_window(window, index);
      if (!cut_short) {
        if (window.last) {
          return std::nullopt;
        }
        start = window.next;
        size = kWindowSize;
      } else if (index == first_index) {
        size *= 2;  // not one whole snapshot in the window
      } else {
        start = *cut_short;
        size = kWindowSize;
      }
    }
  } catch (ToolError& error) {
    return std::move(error);
  }
}

}  // namespace

Failure read_array(PaddedText text, std::size_t bracket, const JsonObjectSink& sink,
                   const ReadPolicy& policy) {
  return ArrayReader(text, sink, policy).read(bracket);
}

}  // namespace app::dashboard::tools
