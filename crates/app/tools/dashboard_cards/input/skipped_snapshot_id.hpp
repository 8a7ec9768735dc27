// The id of a snapshot that is skipped, read from its text as well as the
// text allows, so that the run can say which order it could not read (the
// history keeps that order's last state rather than calling it gone).
//
// Only the object's own top-level "id" member is taken, when its value is
// a well-formed JSON string of UTF-8; anything else in the object may be
// wrong. Pure function, safe from any thread; never throws but
// std::bad_alloc.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace app::dashboard::tools {

// The "id" of the object whose "{" stands at `begin` in `text`, looked for
// within its first `reach` bytes; none when there is no such member, or
// its value is not a string that reads.
std::optional<std::string> skipped_snapshot_id(std::string_view text, std::size_t begin,
                                               std::size_t reach = std::size_t{1} << 20);

}  // namespace app::dashboard::tools
