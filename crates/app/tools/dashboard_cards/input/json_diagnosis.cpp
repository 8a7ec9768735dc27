#include "input/json_diagnosis.hpp"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "common/shown_text.hpp"
#include "dashboard/internal/utf8.hpp"

namespace app::dashboard::tools {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

namespace {

bool is_structural(char c) {
  return c == '{' || c == '}' || c == '[' || c == ']' || c == ',' || c == ':';
}

// The first closing bracket, outside any string, that closes what it did
// not open ("}" for an array, "]" for an object) in the array or object that
// starts at `from`, after any blanks, and ends before `to`; `to` when there
// is none. The scan ends with that value, so a later snapshot's brackets are
// never blamed on this one.
std::size_t first_mismatched_bracket(std::string_view text, std::size_t from, std::size_t to) {
  while (from < to && is_blank(text[from])) {
    ++from;
  }
  if (from == to || (text[from] != '[' && text[from] != '{')) {
    return to;
  }
  std::vector<bool> open_is_array;  // a bit a level, for input nested however deep
  bool in_string = false;
  for (std::size_t i = from; i < to; ++i) {
    const char c = text[i];
    if (in_string) {
      i += c == '\\' ? 1 : 0;
      in_string = c != '"';
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      open_is_array.push_back(c == '[');
    } else if (c == ']' || c == '}') {
      if (open_is_array.back() != (c == ']')) {
        return i;
      }
      open_is_array.pop_back();
      if (open_is_array.empty()) {
        break;  // the end of the value
      }
    }
  }
  return to;
}

// The few bytes of `text` from `from`, quoted for a message. A character
// that the excerpt's end would cut in two is left out and shown as "…":
// only bytes that are not UTF-8 are shown as escapes.
std::string excerpt_from(std::string_view text, std::size_t from) {
  constexpr std::size_t kExcerptBytes = 24;
  std::size_t end = from;
  while (end < text.size()) {
    const internal::DecodedScalar decoded = internal::decode_first_scalar(text.substr(end));
    const std::size_t length = decoded.valid ? decoded.length : 1;
    if (end + length > from + kExcerptBytes) {
      break;
    }
    end += length;
  }
  std::string shown = quoted_excerpt(text.substr(from, end - from), kExcerptBytes);
  if (end < text.size() && end < from + kExcerptBytes) {
    shown.insert(shown.size() - 1, "\u2026");  // the cut character
  }
  return shown;
}

}  // namespace

// The JSON token that starts `rest`, quoted for a message.
std::string token_at(std::string_view rest) {
  if (rest.empty()) {
    return "the end of the input";
  }
  std::size_t length = 1;
  if (!is_structural(rest.front())) {
    while (length < rest.size() && length < 24 && !is_blank(rest[length]) &&
           !is_structural(rest[length])) {
      ++length;
    }
  }
  return quoted_excerpt(rest.substr(0, length), 24);
}

// The tool's own words for what the parser found wrong at `rest`.
std::string explain(simdjson::error_code error, std::string_view rest) {
  switch (error) {
    case simdjson::INCOMPLETE_ARRAY_OR_OBJECT:
      return "the input ends inside an array or object";
    case simdjson::UNCLOSED_STRING:
      return "a string is not closed";
    case simdjson::UNESCAPED_CHARS:
      return "a control character in a string must be escaped";
    case simdjson::STRING_ERROR:
      return "a bad escape sequence in a string";
    case simdjson::T_ATOM_ERROR:
    case simdjson::F_ATOM_ERROR:
    case simdjson::N_ATOM_ERROR:
      return "expected true, false or null, got " + token_at(rest);
    default:
      // Nothing left where the parser wanted more: the input was cut short.
      return rest.empty() ? "the input ends inside an array or object"
                          : "unexpected " + token_at(rest);
  }
}

// The first place in `text` from `from` (outside any string) where a string
// holds a raw control character, or the start of a string that is never
// closed; the end of `text` when there is none.
std::size_t first_bad_string(std::string_view text, std::size_t from) {
  std::size_t string_start = std::string_view::npos;
  for (std::size_t i = from; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (string_start == std::string_view::npos) {
      string_start = byte == '"' ? i : string_start;
    } else if (byte == '\\') {
      ++i;
    } else if (byte == '"') {
      string_start = std::string_view::npos;
    } else if (byte < 0x20) {
      return i;
    }
  }
  return string_start == std::string_view::npos ? text.size() : string_start;
}

// The line and column (1-based, in bytes) of `offset` in `text`.
void locate(ToolError& error, std::string_view text, std::size_t offset) {
  const std::string_view before = text.substr(0, offset);
  const std::size_t line_start =
      before.rfind('\n') == std::string_view::npos ? 0 : before.rfind('\n') + 1;
  error.line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
  error.column = offset - line_start + 1;
}

// The first byte that is not part of well-formed UTF-8.
std::size_t first_invalid_utf8(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    const internal::DecodedScalar decoded = internal::decode_first_scalar(text.substr(pos));
    if (!decoded.valid) {
      return pos;
    }
    pos += decoded.length;
  }
  return pos;
}

ToolError not_utf8(std::string_view text) {
  const std::size_t bad = first_invalid_utf8(text);
  // A few bytes of context before it, starting on a character.
  std::size_t from = bad - std::min<std::size_t>(bad, 8);
  while (from < bad && (static_cast<unsigned char>(text[from]) & 0xC0U) == 0x80U) {
    ++from;
  }
  ToolError error{.message = "not UTF-8: " + excerpt_from(text, from) + "; save the file as UTF-8"};
  locate(error, text, bad);
  return error;
}

// The first zero-byte pattern of a UTF-16 or UTF-32 text: a byte-order mark,
// or, since JSON text starts with an ASCII character, zero bytes among the
// first four. Empty when the text may be UTF-8.
std::string_view wide_encoding(std::string_view bytes) {
  const auto byte = [bytes](std::size_t i) {
    return i < bytes.size() ? static_cast<int>(static_cast<unsigned char>(bytes[i])) : -1;
  };
  if ((byte(0) == 0xFF && byte(1) == 0xFE && byte(2) == 0 && byte(3) == 0) ||
      (byte(0) == 0 && byte(1) == 0 && byte(2) == 0xFE && byte(3) == 0xFF) ||
      (byte(0) == 0 && byte(1) == 0 && byte(2) == 0 && byte(3) > 0) ||
      (byte(0) > 0 && byte(1) == 0 && byte(2) == 0 && byte(3) == 0)) {
    return "UTF-32";
  }
  if ((byte(0) == 0xFF && byte(1) == 0xFE) || (byte(0) == 0xFE && byte(1) == 0xFF) ||
      (byte(0) == 0 && byte(1) > 0) || (byte(0) > 0 && byte(1) == 0)) {
    return "UTF-16";
  }
  return {};
}

ToolError located(std::string_view text, const Refusal& refusal, std::size_t offset,
                  std::size_t from) {
  ToolError error{.field = refusal.field, .message = refusal.message};
  if (refusal.json_error == simdjson::SUCCESS) {
    return error;
  }
  if (refusal.json_error == simdjson::UTF8_ERROR) {
    // The parser checks every byte before it reads a window or batch, and
    // those before it passed: the first bad byte of the input is in it.
    return not_utf8(text);
  }
  simdjson::error_code json_error = refusal.json_error;
  const bool bad_string =
      json_error == simdjson::UNCLOSED_STRING || json_error == simdjson::UNESCAPED_CHARS;
  if (bad_string) {
    offset = first_bad_string(text, from);
    // The parser checks strings and UTF-8 together, and which it reports
    // first differs by processor: the first bad byte is the one shown.
    if (first_invalid_utf8(text) < offset) {
      return not_utf8(text);
    }
    // Nothing wrong with the strings of the whole input: a window of it
    // ended inside one because the input ends too soon.
    json_error = offset == text.size() ? simdjson::INCOMPLETE_ARRAY_OR_OBJECT : json_error;
  }
  // The parser passes over a value it was not asked for by counting its
  // brackets, whatever their kind, so it may notice a "}" that closes an
  // array only far on, or never: a wrong bracket before where it stopped is
  // the first fault. Not so for a bad string: from a quote left out on,
  // brackets typed inside texts read as brackets outside them.
  const std::size_t mismatched =
      bad_string ? offset : first_mismatched_bracket(text, from, std::min(offset, text.size()));
  if (mismatched < offset) {
    offset = mismatched;
    json_error = simdjson::TAPE_ERROR;
  }
  error.message = "not valid JSON: " + explain(json_error, text.substr(offset));
  if (offset == text.size()) {
    // The end of the input is shown where its last line that is not blank
    // ends, not on a line past the newline that ends the input.
    const std::size_t last = text.find_last_not_of(" \t\n\r");
    offset = last == std::string_view::npos ? 0 : last + 1;
  }
  locate(error, text, offset);
  return error;
}

ToolError text_after_array(std::string_view text, std::size_t offset) {
  ToolError error{.message = "unexpected text after the array of snapshots: " +
                             token_at(text.substr(offset))};
  locate(error, text, offset);
  return error;
}

}  // namespace app::dashboard::tools
