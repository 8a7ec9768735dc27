// Text from the input, made safe to show on a terminal or in a log line.
//
// Data must neither drive the terminal nor reorder a line, so these escape
// every ASCII control character and DEL as "\x1b"; the C1 controls, every
// character of the Bidi_Control property (U+061C, U+200E, U+200F,
// U+202A-U+202E, U+2066-U+2069) and the line and paragraph separators
// (U+2028, U+2029) as "\u{202e}"; and every byte that is not part of
// well-formed UTF-8 as "\xff". Everything else passes unchanged. Pure functions, safe from any
// thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace app::dashboard::tools {

// True for the characters shown_text escapes: the controls (C0, DEL and
// C1), the Bidi_Control characters and the line and paragraph separators.
bool is_hidden_control(char32_t scalar);

// U+202E -> "\\u{202e}": the escape shown_text shows a hidden control as.
std::string scalar_escape(char32_t scalar);

// "a\x1b[31mb" -> "a\\x1b[31mb"; "caf\xe9" -> "caf\\xe9": the escapes are
// shown as visible backslashes and hex digits.
std::string shown_text(std::string_view text);

// shown_text(text) appended to `out`, which a writer builds a line in.
void append_shown_text(std::string& out, std::string_view text);

// The text in double quotes, shown as above with `"` and `\` escaped too,
// and cut after about `limit` bytes of input: a longer text ends in
// `..." (N bytes)`, so a run of a million digits costs one short line.
std::string quoted_excerpt(std::string_view text, std::size_t limit = 64);

}  // namespace app::dashboard::tools
