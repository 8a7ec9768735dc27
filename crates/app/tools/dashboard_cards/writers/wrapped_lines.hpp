// A text broken into lines of a width, as the text view lays out a value:
// at blanks, with a word longer than a line cut between grapheme clusters.
//
// Promises, for any text and any widths:
// - every line holds at most its width in columns (display_width), but for
//   a line that holds one cluster wider than the width, which stands alone
//   on its line, whole, since a cluster is drawn as one shape;
// - nothing is lost: the lines, joined with one blank where each break at a
//   blank was, give the text back;
// - the work is linear in the text's length, whatever its clusters.
// Pure; safe from any thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace app::dashboard::tools {

// `text` as lines of at most `first` columns for the first line and `rest`
// for the others; the text as one line when `first` is 0 (no limit).
std::vector<std::string> wrapped_lines(std::string_view text, std::size_t first, std::size_t rest);

}  // namespace app::dashboard::tools
