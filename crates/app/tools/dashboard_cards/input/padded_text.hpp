// Text that the JSON reader may read past. The parser reads up to
// kReadPadding bytes beyond the text it parses, so every text given to it
// is followed by that many readable bytes, whatever their values. A
// PaddedText says so in its type: it is made by what leaves that room
// (InputBytes, ForwardInput, PaddedCopy), or by code that states it does,
// through assume_padded. It does not own its bytes; PaddedCopy does.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace app::dashboard::tools {

// The number of readable bytes after the text.
inline constexpr std::size_t kReadPadding = 64;

class PaddedText {
 public:
  // `text`, which its owner has followed by kReadPadding readable bytes.
  static PaddedText assume_padded(std::string_view text) { return PaddedText(text); }

  std::string_view view() const { return text_; }
  std::size_t size() const { return text_.size(); }

  // The text from `offset` on, followed by the rest and the padding.
  PaddedText from(std::size_t offset) const { return PaddedText(text_.substr(offset)); }

  // The first `count` bytes, followed by the rest and the padding.
  PaddedText first(std::size_t count) const { return PaddedText(text_.substr(0, count)); }

 private:
  explicit PaddedText(std::string_view text) : text_(text) {}

  std::string_view text_;
};

// A copy of a text with its padding, for a short text (a line, a test's).
class PaddedCopy {
 public:
  explicit PaddedCopy(std::string_view text) : bytes_(text), size_(text.size()) {
    bytes_.append(kReadPadding, ' ');
  }

  PaddedText text() const {
    return PaddedText::assume_padded(std::string_view(bytes_).substr(0, size_));
  }

 private:
  std::string bytes_;
  std::size_t size_;
};

}  // namespace app::dashboard::tools
