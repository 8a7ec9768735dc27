// A text broken into lines of a width, as the text view lays out a value:
// at blanks, with a word longer than a line cut between grapheme clusters,
// and the parts that must be read whole (a time, an id) kept whole.
//
// Promises, for any text and any widths:
// - every line holds at most its width in columns (display_width), but for
//   a line that holds one cluster wider than the width, or one part that is
//   never cut and is wider than the width, each of which stands alone on
//   its line, whole;
// - nothing is lost: the lines, joined with one blank where each break at a
//   blank was, give the text back;
// - the work is linear in the text's length, whatever its clusters.
// Pure; safe from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace app::dashboard::tools {

// Where a part of a text may go onto the next line.
enum class PartBreaks : std::uint8_t {
  AtBlanks,     // between its words; a word longer than a line is cut
  WhenTooLong,  // nowhere while it fits on a line of its own: an id
  Never,        // nowhere: a time, which is wrong when read in two pieces
};

struct TextPart {
  std::string_view text;
  PartBreaks breaks = PartBreaks::AtBlanks;
};

// `text` as lines of at most `first` columns for the first line and `rest`
// for the others; the text as one line when `first` is 0 (no limit).
std::vector<std::string> wrapped_lines(std::string_view text, std::size_t first, std::size_t rest);

// The parts, one blank between each and the next, as lines as above: a
// part that is not broken at blanks goes whole onto the next line when it
// does not fit on this one.
// {{"Due soon"}, {"(2026-03-10T07:00:00+01:00)", PartBreaks::Never}}, 20
//   -> "Due soon", "(2026-03-10T07:00:00+01:00)"
std::vector<std::string> wrapped_lines(std::span<const TextPart> parts, std::size_t first,
                                       std::size_t rest);

}  // namespace app::dashboard::tools
