/*
 * Finds an id by walking the bytes of the object itself, counting brackets and stepping over
 * strings, so that bad JSON elsewhere in it need not matter. One pass tracks the depth and whether
 * the next string at the top level is a key; only the id's own value goes to the parser.
 */
#include "input/skipped_snapshot_id.hpp"

#include <simdjson.h>

#include <algorithm>

#include "input/json_diagnosis.hpp"

namespace app::dashboard::tools {

namespace {

constexpr std::size_t kNone = std::string_view::npos;

// Where the string whose opening quote stands at `at` ends, just past its
// closing quote; kNone when it does not end in `text`.
std::size_t string_end(std::string_view text, std::size_t at) {
  for (std::size_t i = at + 1; i < text.size(); ++i) {
    // The byte after a backslash is passed unseen, so an escaped quote does not end the string.
    if (text[i] == '\\') {
      ++i;
    } else if (text[i] == '"') {
      return i + 1;
    }
  }
  return kNone;
}

std::size_t after_blanks(std::string_view text, std::size_t at) {
  while (at < text.size() && is_blank(text[at])) {
    ++at;
  }
  return at;
}

// The text of the JSON string `quoted`, quotes included; none when it is
// not a well-formed string of UTF-8.
std::optional<std::string> decoded(std::string_view quoted) {
  const simdjson::padded_string padded(quoted);
  simdjson::ondemand::parser parser;
  std::string_view value;
  if (parser.iterate(padded).get_string().get(value) != simdjson::SUCCESS) {
    return std::nullopt;
  }
  // Copied out, since the view points into memory of the parser, which ends with this call.
  return std::string(value);
}

}  // namespace

std::optional<std::string> skipped_snapshot_id(std::string_view text, std::size_t begin,
                                               std::size_t reach) {
  if (begin >= text.size() || text[begin] != '{') {
    return std::nullopt;
  }
  // Cuts the end only, so begin stays a valid index; the min keeps a huge reach from overflowing
  // the sum.
  text = text.substr(0, begin + std::min(reach, text.size() - begin));
  int depth = 1;
  bool key_next = true;
  for (std::size_t i = begin + 1; i < text.size();) {
    const char c = text[i];
    if (c == '"') {
      const std::size_t end = string_end(text, i);
      if (end == kNone) {
        return std::nullopt;
      }
      if (depth == 1 && key_next) {
        const std::string_view key = text.substr(i, end - i);
        std::size_t at = after_blanks(text, end);
        if (at >= text.size() || text[at] != ':') {
          return std::nullopt;
        }
        at = after_blanks(text, at + 1);
        // Compared raw, quotes included: a key that spells id with escapes is passed over.
        if (key == "\"id\"") {
          if (at >= text.size() || text[at] != '"') {
            return std::nullopt;
          }
          const std::size_t value_end = string_end(text, at);
          return value_end == kNone ? std::nullopt : decoded(text.substr(at, value_end - at));
        }
        key_next = false;
        // Goes on at the value's first byte: a string there is stepped over as a value, a bracket
        // raises the depth.
        i = at;
        continue;
      }
      i = end;
      continue;
    }
    if (c == '{' || c == '[') {
      ++depth;
    } else if (c == '}' || c == ']') {
      if (--depth == 0) {
        return std::nullopt;
      }
    } else if (c == ',' && depth == 1) {
      key_next = true;
    }
    ++i;
  }
  return std::nullopt;
}

}  // namespace app::dashboard::tools
