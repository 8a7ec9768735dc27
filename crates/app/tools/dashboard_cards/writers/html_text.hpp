// Text made safe for an HTML page: escaped for element text and quoted
// attribute values, and bytes as base64 for a data: URL. Pure functions of
// their arguments, safe from any thread; they append to `out` and throw
// only std::bad_alloc.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace app::dashboard::tools {

// Appends `text` escaped for quoted attribute values: & < > " ' as
// entities; a control character other than tab and line feed, a C1
// control, and bytes that are not UTF-8 as U+FFFD, so that whatever the
// data holds, the page stays well-formed and shows no invisible controls;
// and the characters that would reorder a line or break it unseen (the
// bidi controls and marks, the line and paragraph separators) as the
// escape the text view shows: U+202E -> "\u{202e}".
void append_html_escaped(std::string& out, std::string_view text);

// Appends `text` as element text: as append_html_escaped does, with each
// run of escapes of characters that would reorder or break the line in one
// element, <span class="shown-control">\u{202e}\u{202c}</span>, so that
// the page can set them apart from the data's own text; past the first
// kMarkedRunsPerText runs of a text the escapes stand unmarked. A cluster
// of more than kLongestShownCluster code points (a letter under a pile of
// combining marks) keeps its first ones and is followed by kClusterCut, as
// in the text view (text_width.hpp). So a text costs at most 5 bytes a byte
// (an escape is 8 bytes for at least 2, `&` is "&amp;") and
// kMarkedRunsPerText elements, however its controls lie.
inline constexpr std::size_t kMarkedRunsPerText = 16;
void append_html_text(std::string& out, std::string_view text);

// Appends `bytes` in base64 (RFC 4648's alphabet, padded with "=").
void append_base64(std::string& out, std::string_view bytes);

}  // namespace app::dashboard::tools
