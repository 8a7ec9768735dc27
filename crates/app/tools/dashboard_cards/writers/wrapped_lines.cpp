#include "writers/wrapped_lines.hpp"

#include <algorithm>

#include "common/text_width.hpp"

namespace app::dashboard::tools {

namespace {

// The lines made so far, and how much of the last one is taken.
class LineBreaker {
 public:
  LineBreaker(std::size_t first, std::size_t rest) : limit_(first), rest_(rest) {}

  // Adds `word` after a blank on the current line when it fits there, else
  // on the next line, cut into as many lines as it needs.
  void add_word(std::string_view word) {
    // Words, not bytes: an empty word (between two blanks) keeps its blank.
    const std::size_t gap = words_ == 0 ? 0 : 1;
    if (used_ + gap <= limit_) {
      // Only as much of the word is measured as the line has room for.
      const TextPrefix fits = fitting_prefix(word, limit_ - used_ - gap);
      if (fits.bytes == word.size()) {
        lines_.back().append(gap, ' ').append(word);
        used_ += gap + fits.width;
        ++words_;
        return;
      }
    }
    if (words_ != 0) {
      next_line();
    }
    // Each piece is measured once, as it is cut; a cluster wider than the
    // line goes alone on one, so every piece moves the cut forward.
    for (;;) {
      TextPrefix piece = fitting_prefix(word, limit_);
      if (piece.bytes == 0 && !word.empty()) {
        piece = first_cluster(word);
      }
      lines_.back().assign(word.substr(0, piece.bytes));
      used_ = piece.width;
      words_ = 1;
      word.remove_prefix(piece.bytes);
      if (word.empty()) {
        return;
      }
      next_line();
    }
  }

  // Adds `part` whole after a blank when it fits on the current line, else
  // whole on the next; one that breaks WhenTooLong and is wider than a
  // line of its own is cut as a word is.
  void add_whole(std::string_view part, PartBreaks breaks) {
    const std::size_t gap = words_ == 0 ? 0 : 1;
    const std::size_t width = display_width(part);
    if (used_ + gap + width <= limit_) {
      lines_.back().append(gap, ' ').append(part);
      used_ += gap + width;
      ++words_;
      return;
    }
    const std::size_t next_limit = words_ == 0 ? limit_ : rest_;
    if (breaks == PartBreaks::WhenTooLong && width > next_limit) {
      add_word(part);
      return;
    }
    if (words_ != 0) {
      next_line();
    }
    lines_.back().assign(part);
    used_ = width;
    words_ = 1;
  }

  std::vector<std::string> take() { return std::move(lines_); }

 private:
  void next_line() {
    lines_.emplace_back();
    limit_ = rest_;
    used_ = 0;
    words_ = 0;
  }

  std::vector<std::string> lines_{1};
  std::size_t limit_;
  std::size_t rest_;
  std::size_t used_ = 0;   // columns of lines_.back()
  std::size_t words_ = 0;  // on lines_.back()
};

}  // namespace

std::vector<std::string> wrapped_lines(std::string_view text, std::size_t first, std::size_t rest) {
  const TextPart part{text};
  return wrapped_lines(std::span(&part, 1), first, rest);
}

std::vector<std::string> wrapped_lines(std::span<const TextPart> parts, std::size_t first,
                                       std::size_t rest) {
  if (first == 0) {
    std::string line;
    for (const TextPart& part : parts) {
      line.append(&part == parts.data() ? "" : " ").append(part.text);
    }
    return {line};
  }
  LineBreaker breaker(first, rest);
  for (const TextPart& part : parts) {
    if (part.breaks != PartBreaks::AtBlanks) {
      breaker.add_whole(part.text, part.breaks);
      continue;
    }
    const std::string_view text = part.text;
    for (std::size_t pos = 0; pos <= text.size();) {
      const std::size_t end = std::min(text.find(' ', pos), text.size());
      breaker.add_word(text.substr(pos, end - pos));
      pos = end + 1;
    }
  }
  return breaker.take();
}

}  // namespace app::dashboard::tools
