// Where the JSON text of the input is wrong, and what is wrong, in the
// tool's words: the line and column of a problem, the token found there,
// the first byte that is not UTF-8, and the wide encodings (UTF-16, UTF-32)
// that JSON text must not be in. Pure functions of the text, safe from any
// thread; they throw only std::bad_alloc.
#pragma once

#include <simdjson.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "common/tool_error.hpp"
#include "input/reader_refusal.hpp"

namespace app::dashboard::tools {

// JSON's white space.
bool is_blank(char c);

// The JSON token that starts `rest`, quoted for a message.
std::string token_at(std::string_view rest);

// The tool's own words for what the parser found wrong at `rest`.
std::string explain(simdjson::error_code error, std::string_view rest);

// The first place in `text` from `from` (outside any string) where a string
// holds a raw control character, or the start of a string that is never
// closed; the end of `text` when there is none.
std::size_t first_bad_string(std::string_view text, std::size_t from);

// Sets the line and column (1-based, in bytes) of `offset` in `text`.
void locate(ToolError& error, std::string_view text, std::size_t offset);

// The first byte of `text` that is not part of well-formed UTF-8.
std::size_t first_invalid_utf8(std::string_view text);

// The refusal of `text` for its first byte that is not UTF-8, located.
ToolError not_utf8(std::string_view text);

// "UTF-16" or "UTF-32" when the first bytes show a wide encoding (a
// byte-order mark, or zero bytes among the first four); empty when the
// text may be UTF-8.
std::string_view wide_encoding(std::string_view bytes);

// The refusal as the tool reports it: a problem of a field as it is; one of
// the JSON text located at `offset`, or, for a string left open or holding
// a control character, at the first such string from `from`. The end of
// `text` is located just after its last byte that is not blank, on a line
// the text has.
ToolError located(std::string_view text, const Refusal& refusal, std::size_t offset,
                  std::size_t from);

// Text after the array's closing bracket, at `offset`.
ToolError text_after_array(std::string_view text, std::size_t offset);

}  // namespace app::dashboard::tools
