// Reads the text view of one card back, line by line, and checks each
// line as it goes. W is the width the view honours (at least
// kNarrowestText). The caller takes the blocks in the order the view
// writes them: the name (its first line from column 0, the flags beside
// it or each under it), one block per row (a labelled line and the lines
// hanging under it), then the admin links.
//
// A line's fixed columns are its indentation and label (4 columns for the
// name's further lines and the flags under it, 15 for a row's lines) and,
// on the name's first line, the flags beside it; the rest of the line is
// its part of the block's text. Each take_ checks that:
//  - every line fits W columns (display_width), but for two: an admin
//    link, which is never cut; and a line whose text part starts with one
//    cluster wider than all the room the fixed columns leave it, and holds
//    nothing after that cluster that takes a column;
//  - nothing is lost, added or moved: the text the block shows with its
//    blanks (U+0020) removed equals its lines' text parts, joined, with
//    their blanks removed. The view breaks lines at blanks, which it drops
//    there, and between clusters, so every cluster but a blank must be
//    shown once, in order.
// A check that fails aborts (fuzz_check.hpp).
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "common/text_width.hpp"
#include "fuzz_check.hpp"

namespace app::dashboard::fuzzing {

inline constexpr std::size_t kLabelIndent = 4;
inline constexpr std::size_t kValueIndent = 15;  // the labels' column, the longest label, a blank

// `text` without its blanks (U+0020).
inline std::string without_blanks(std::string_view text) {
  std::string kept;
  std::ranges::copy_if(text, std::back_inserter(kept), [](char c) { return c != ' '; });
  return kept;
}

// The text view's lines, taken front to back and checked as they go.
class TextViewReader {
 public:
  TextViewReader(std::string_view text, std::size_t width) : width_(width) {
    FUZZ_CHECK(text.ends_with('\n'));
    for (std::size_t start = 0; start < text.size();) {
      const std::size_t end = text.find('\n', start);
      lines_.push_back(text.substr(start, end - start));
      start = end + 1;
    }
  }

  bool at_end() const { return next_ == lines_.size(); }
  bool next_starts_with(std::string_view prefix) const {
    return !at_end() && lines_[next_].starts_with(prefix);
  }
  std::string_view take() {
    FUZZ_CHECK(!at_end());
    return lines_[next_++];
  }

  // The line fits the width, or its text part `part` starts with a cluster
  // wider than the `room` its fixed columns leave, and nothing after that
  // cluster takes a column.
  void check_fits(std::string_view line, std::string_view part, std::size_t room) const {
    if (tools::display_width(line) <= width_) {
      return;
    }
    const std::size_t part_width = tools::display_width(part);
    FUZZ_CHECK(part_width > room);
    FUZZ_CHECK(tools::fitting_prefix(part, room).bytes == 0);
    FUZZ_CHECK(tools::fitting_prefix(part, part_width - 1).bytes == 0);
  }

  // A row: "    label" and blanks to the values' column, then the first
  // part of `shown`; the rest of it on lines under it, from that column.
  // Lines end without blanks: a value that is blank, or a line of it that
  // is, leaves the label alone or an empty line.
  void take_row(std::string_view label, std::string_view shown) {
    std::string head(kLabelIndent, ' ');
    head += label;
    const std::string hanging(kValueIndent, ' ');
    FUZZ_CHECK(next_starts_with(head));
    std::string parts;
    do {
      const std::string_view line = take();
      FUZZ_CHECK(!line.ends_with(' '));
      const std::string_view part = line.substr(std::min(line.size(), kValueIndent));
      check_fits(line, part, width_ - kValueIndent);
      parts += without_blanks(part);
    } while (next_starts_with(hanging) || next_starts_with_nothing());
    FUZZ_CHECK(parts == without_blanks(shown));
  }

  // The next line is empty: a line of blanks, with its blanks cut.
  bool next_starts_with_nothing() const { return !at_end() && lines_[next_].empty(); }

  // The name's lines: the first from column 0, `beside` after it, then
  // lines from the labels' column.
  void take_name(std::string_view shown, std::string_view beside) {
    const std::string_view first = take();
    FUZZ_CHECK(first.ends_with(beside));
    const std::string_view first_part = first.substr(0, first.size() - beside.size());
    check_fits(first, first_part, width_ - tools::display_width(beside));
    take_indented(without_blanks(shown), without_blanks(first_part));
  }

  // A flag on lines of its own under the name, from the labels' column.
  void take_flag(std::string_view wording) { take_indented(without_blanks(wording), ""); }

  // An admin link, whole: beside its label when it fits there, else on a
  // line of its own from column 0.
  void take_link(std::string_view label, std::string_view url) {
    std::string head(kLabelIndent, ' ');
    head += label;
    if (tools::display_width(url) > width_ - kValueIndent) {
      FUZZ_CHECK(take() == head);
      FUZZ_CHECK(take() == url);
    } else {
      head.resize(kValueIndent, ' ');
      FUZZ_CHECK(take() == head + std::string(url));
    }
  }

 private:
  // Lines from the labels' column, while the parts read, `parts`, fall
  // short of `wanted` and start it; then they must be all of it.
  void take_indented(const std::string& wanted, std::string parts) {
    const std::string indent(kLabelIndent, ' ');
    while (parts.size() < wanted.size() && wanted.starts_with(parts)) {
      const std::string_view line = take();
      // A line of blanks alone has had them cut.
      FUZZ_CHECK(line.empty() || line.starts_with(indent));
      FUZZ_CHECK(!line.ends_with(' '));
      const std::string_view part = line.substr(std::min(line.size(), kLabelIndent));
      check_fits(line, part, width_ - kLabelIndent);
      parts += without_blanks(part);
    }
    FUZZ_CHECK(parts == wanted);
  }

  std::vector<std::string_view> lines_;
  std::size_t next_ = 0;
  std::size_t width_;
};

}  // namespace app::dashboard::fuzzing
