#include "writers/csv_cell.hpp"

#include <algorithm>
#include <cstddef>

#include "dashboard/internal/utf8.hpp"

namespace app::dashboard::tools {

namespace {

// What ends a piece of a cell: the separators a spreadsheet's import may
// split at, and line breaks.
constexpr bool ends_a_piece(char c) {
  return c == ',' || c == ';' || c == '\t' || c == '|' || c == '\r' || c == '\n';
}
// What makes a cell quoted.
constexpr bool needs_quotes(char c) { return ends_a_piece(c) || c == '"'; }
constexpr std::string_view kFormulaStarts = "=+-@";
// What a cell is guarded for at its very start, past no blanks.
constexpr std::string_view kGuardedAtTheStart = "\t\r";
constexpr char kGuard = '\'';

// The length of the blank at the start of `text`, 0 when it begins with
// none: a space, a control character (those that end a piece aside), or
// one of Unicode's spaces, each of which an import may trim.
std::size_t blank_length(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text.front());
  if (lead < 0x80) {
    const bool blank = lead <= 0x20 || lead == 0x7F;
    return blank && !ends_a_piece(text.front()) ? 1 : 0;
  }
  const internal::DecodedScalar scalar = internal::decode_first_scalar(text);
  const char32_t c = scalar.scalar;
  const bool blank = (c >= 0x80 && c <= 0xA0) || c == 0x1680 || (c >= 0x2000 && c <= 0x200B) ||
                     c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 ||
                     c == 0xFEFF;
  return blank ? scalar.length : 0;
}

// True when `text` begins with "'"s (or none) and then one of `starts`.
bool begins_with_guards_then(std::string_view text, std::string_view starts) {
  const std::size_t past = text.find_first_not_of(kGuard);
  return past != std::string_view::npos && starts.find(text[past]) != std::string_view::npos;
}

// `text` as valid UTF-8 without NUL, U+FFFD in place of both: `text`
// itself, or `holder` made of it.
std::string_view cleaned(std::string_view text, std::string& holder) {
  if (internal::is_valid_utf8(text) && text.find('\0') == std::string_view::npos) {
    return text;
  }
  for (const char c : internal::utf8_lossy(text)) {
    if (c == '\0') {
      internal::append_utf8(holder, internal::kReplacementCharacter);
    } else {
      holder += c;
    }
  }
  return holder;
}

// `text` with a "'" wherever a piece would begin a formula (see the
// header).
std::string guarded(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 1);
  if (begins_with_guards_then(text, kGuardedAtTheStart)) {
    out += kGuard;
  }
  for (std::size_t start = 0;;) {
    std::size_t first = start;  // the piece's first character past its blanks
    while (first < text.size()) {
      const std::size_t blank = blank_length(text.substr(first));
      if (blank == 0) {
        break;
      }
      first += blank;
    }
    out += text.substr(start, first - start);
    if (begins_with_guards_then(text.substr(first), kFormulaStarts)) {
      out += kGuard;
    }
    const auto end =
        std::find_if(text.begin() + static_cast<std::ptrdiff_t>(first), text.end(), ends_a_piece);
    if (end == text.end()) {
      out += text.substr(first);
      return out;
    }
    start = static_cast<std::size_t>(end - text.begin()) + 1;
    out += text.substr(first, start - first);
  }
}

}  // namespace

void append_csv_cell(std::string& out, std::string_view text) {
  std::string holder;
  const std::string cell = guarded(cleaned(text, holder));
  if (std::ranges::none_of(cell, needs_quotes)) {
    out += cell;
    return;
  }
  out += '"';
  for (const char c : cell) {
    out += c;
    if (c == '"') {
      out += '"';
    }
  }
  out += '"';
}

void append_csv_list_item(std::string& cell, std::string_view item, bool first) {
  cell += first ? "" : "; ";
  for (const char c : item) {
    if (c == '\\' || c == ';') {
      cell += '\\';
    }
    cell += c;
  }
}

}  // namespace app::dashboard::tools
