#include "input/earlier_card_members.hpp"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace app::dashboard::tools {

namespace {

// The members a card of a run with --since had, which told of that run's changes.
constexpr std::array<std::string_view, 2> kLeftOut{R"("changes")", R"("before")"};

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

[[noreturn]] void not_json() {
  throw std::runtime_error("an earlier card read well once is not JSON when read again");
}

char at_or_fail(std::string_view text, std::size_t at) {
  if (at >= text.size()) {
    not_json();
  }
  return text[at];
}

std::size_t after_blanks(std::string_view text, std::size_t at) {
  while (at < text.size() && is_blank(text[at])) {
    ++at;
  }
  return at;
}

// Past the closing quote of the string whose opening quote is at `at`.
std::size_t after_string(std::string_view text, std::size_t at) {
  for (++at; at_or_fail(text, at) != '"'; ++at) {
    if (text[at] == '\\') {
      ++at;  // the escaped character, a quote or a backslash among them
    }
  }
  return at + 1;
}

// Past the value that starts at `at`: a string, an object or array with
// all it holds, or a number, true, false or null.
std::size_t after_value(std::string_view text, std::size_t at) {
  const char first = at_or_fail(text, at);
  if (first == '"') {
    return after_string(text, at);
  }
  if (first != '{' && first != '[') {
    while (at < text.size() && !is_blank(text[at]) && text[at] != ',' && text[at] != '}' &&
           text[at] != ']') {
      ++at;
    }
    return at;
  }
  std::size_t depth = 0;
  while (true) {
    const char c = at_or_fail(text, at);
    if (c == '"') {
      at = after_string(text, at);
      continue;
    }
    if (c == '{' || c == '[') {
      ++depth;
    } else if ((c == '}' || c == ']') && --depth == 0) {
      return at + 1;
    }
    ++at;
  }
}

// `value` without the blanks between its tokens; strings stay as they are.
void append_without_blanks(std::string& out, std::string_view value) {
  std::size_t at = 0;
  while (at < value.size()) {
    if (value[at] == '"') {
      const std::size_t end = after_string(value, at);
      out.append(value.substr(at, end - at));
      at = end;
    } else {
      if (!is_blank(value[at])) {
        out += value[at];
      }
      ++at;
    }
  }
}

}  // namespace

std::string earlier_card_members(std::string_view earlier, std::size_t begin) {
  if (at_or_fail(earlier, begin) != '{') {
    not_json();
  }
  std::string members;
  std::size_t at = after_blanks(earlier, begin + 1);
  if (at_or_fail(earlier, at) == '}') {
    return members;
  }
  while (true) {
    const std::size_t key_end = after_string(earlier, at);
    const std::string_view key = earlier.substr(at, key_end - at);
    at = after_blanks(earlier, key_end);
    if (at_or_fail(earlier, at) != ':') {
      not_json();
    }
    at = after_blanks(earlier, at + 1);
    const std::size_t value_end = after_value(earlier, at);
    if (std::ranges::find(kLeftOut, key) == kLeftOut.end()) {
      members += members.empty() ? "" : ",";
      members += key;
      members += ':';
      append_without_blanks(members, earlier.substr(at, value_end - at));
    }
    at = after_blanks(earlier, value_end);
    const char next = at_or_fail(earlier, at);
    if (next == '}') {
      return members;
    }
    if (next != ',') {
      not_json();
    }
    at = after_blanks(earlier, at + 1);
  }
}

}  // namespace app::dashboard::tools
