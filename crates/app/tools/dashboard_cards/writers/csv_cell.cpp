#include "writers/csv_cell.hpp"

#include "dashboard/internal/utf8.hpp"

namespace app::dashboard::tools {

namespace {

// What ends a piece of a cell: the separators a spreadsheet's import may
// split at, and line breaks.
constexpr std::string_view kPieceEnds = ",;\t|\r\n";
// What makes a cell quoted.
constexpr std::string_view kQuotedFor = ",;\t|\r\n\"";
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
    return blank && kPieceEnds.find(static_cast<char>(lead)) == std::string_view::npos ? 1 : 0;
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

// `text` valid UTF-8 without NUL: U+FFFD in place of both.
std::string cleaned(std::string_view text) {
  std::string valid =
      internal::is_valid_utf8(text) ? std::string(text) : internal::utf8_lossy(text);
  if (valid.find('\0') == std::string::npos) {
    return valid;
  }
  std::string out;
  for (const char c : valid) {
    if (c == '\0') {
      internal::append_utf8(out, internal::kReplacementCharacter);
    } else {
      out += c;
    }
  }
  return out;
}

// `text` with a "'" wherever a piece would begin a formula (see the
// header).
std::string guarded(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 1);
  if (begins_with_guards_then(text, kGuardedAtTheStart)) {
    out += kGuard;
  }
  bool piece_start = true;  // only blanks since the piece began
  for (std::size_t i = 0; i < text.size();) {
    if (kPieceEnds.find(text[i]) != std::string_view::npos) {
      out += text[i++];
      piece_start = true;
      continue;
    }
    if (piece_start) {
      if (const std::size_t blank = blank_length(text.substr(i)); blank != 0) {
        out += text.substr(i, blank);
        i += blank;
        continue;
      }
      if (begins_with_guards_then(text.substr(i), kFormulaStarts)) {
        out += kGuard;
      }
      piece_start = false;
    }
    out += text[i++];
  }
  return out;
}

}  // namespace

void append_csv_cell(std::string& out, std::string_view text) {
  const std::string cell = guarded(cleaned(text));
  if (cell.find_first_of(kQuotedFor) == std::string::npos) {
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
