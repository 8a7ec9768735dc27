#include "common/shown_text.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>

#include "dashboard/internal/utf8.hpp"

namespace app::dashboard::tools {

namespace {

constexpr std::string_view kHexDigits = "0123456789abcdef";

void append_hex(std::string& out, std::uint32_t value) {
  std::array<char, 8> digits{};
  auto* const end = std::to_chars(digits.data(), digits.data() + digits.size(), value, 16).ptr;
  out.append(digits.data(), end);
}

bool is_printable_ascii(char c) { return c >= ' ' && c <= '~'; }

// Appends the shown form of `text`, stopping before the character that would
// take it past `limit` input bytes; returns the number of bytes consumed.
std::size_t append_shown(std::string& out, std::string_view text, std::size_t limit,
                         bool escape_quotes) {
  const std::size_t end = std::min(limit, text.size());
  std::size_t pos = 0;
  std::size_t kept = 0;  // where the bytes that go as they are start
  while (pos < text.size()) {
    // A run of printable ASCII, most of any text.
    while (pos < end && is_printable_ascii(text[pos]) &&
           !(escape_quotes && (text[pos] == '"' || text[pos] == '\\'))) {
      ++pos;
    }
    if (pos == text.size() || pos == limit) {
      break;
    }
    const internal::DecodedScalar decoded = internal::decode_first_scalar(text.substr(pos));
    if (pos + decoded.length > limit) {
      break;
    }
    if (decoded.valid && decoded.scalar >= 0x80 && !is_hidden_control(decoded.scalar)) {
      pos += decoded.length;  // shown as it is, with the bytes before it in one append
      continue;
    }
    out.append(text.substr(kept, pos - kept));
    if (!decoded.valid || (decoded.scalar < 0x80 && is_hidden_control(decoded.scalar))) {
      // One byte at a time: a byte outside UTF-8, or an ASCII control.
      for (std::size_t i = 0; i < decoded.length; ++i) {
        const auto byte = static_cast<unsigned char>(text[pos + i]);
        out += "\\x";
        out += kHexDigits[byte >> 4U];
        out += kHexDigits[byte & 0xFU];
      }
    } else if (is_hidden_control(decoded.scalar)) {
      out += scalar_escape(decoded.scalar);
    } else {
      out += '\\';  // a quote or a backslash, under escape_quotes
      out += static_cast<char>(decoded.scalar);
    }
    pos += decoded.length;
    kept = pos;
  }
  out.append(text.substr(kept, pos - kept));
  return pos;
}

}  // namespace

// Controls, every character of the Unicode Bidi_Control property (which
// reorder a line or change its direction unseen), and the line and
// paragraph separators (which break a line where none shows).
bool is_hidden_control(char32_t scalar) {
  return scalar < 0x20 || (scalar >= 0x7F && scalar <= 0x9F) || scalar == 0x061C ||
         scalar == 0x200E || scalar == 0x200F || (scalar >= 0x2028 && scalar <= 0x202E) ||
         (scalar >= 0x2066 && scalar <= 0x2069);
}

std::string scalar_escape(char32_t scalar) {
  std::string out = "\\u{";
  append_hex(out, scalar);
  out += '}';
  return out;
}

std::string shown_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  append_shown(out, text, text.size(), false);
  return out;
}

void append_shown_text(std::string& out, std::string_view text) {
  append_shown(out, text, text.size(), false);
}

std::string quoted_excerpt(std::string_view text, std::size_t limit) {
  std::string out = "\"";
  const std::size_t consumed = append_shown(out, text, limit, true);
  if (consumed < text.size()) {
    out += "...\" (" + std::to_string(text.size()) + " bytes)";
  } else {
    out += '"';
  }
  return out;
}

}  // namespace app::dashboard::tools
