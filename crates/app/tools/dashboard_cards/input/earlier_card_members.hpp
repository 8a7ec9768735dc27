// Reads one card of an earlier run again, for --only gone: the members of
// the object that starts at a given place in the earlier text, as that run
// wrote them, so that a gone card goes out with every member it had, those
// of a later version too.
//
// The members come back in their order, each key and value as written
// (escapes and numbers untouched), with the blanks between tokens left
// out, so that a card of a pretty-printed array still takes one line of
// NDJSON: {"id": "a",\n "stale": false} gives "id":"a","stale":false.
// "changes" and "before" are left out: they told what had changed as of
// that run, and the caller writes what is true now in their place.
//
// The text must have been read as cards already (read_earlier_cards), so
// it is known to be well-formed JSON; text that is not ends the reading
// with std::runtime_error. Pure function, safe from any thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace app::dashboard::tools {

// The members of the object whose "{" stands at `begin` in `earlier`,
// without "changes" and "before", separated by commas, without braces.
std::string earlier_card_members(std::string_view earlier, std::size_t begin);

}  // namespace app::dashboard::tools
