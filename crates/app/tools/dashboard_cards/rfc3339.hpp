// RFC 3339 times ("2026-02-27T10:15:00Z") to and from dashboard instants.
//
// Parsing accepts an upper- or lower-case "T" and "Z", a numeric offset
// ("+02:00", "-05:30"), and up to seven fractional digits, the resolution of
// Ticks. Years run from 0000 to 9999, after the offset is applied, so every
// time read can be written back. Pure functions, safe from any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "dashboard/records.hpp"

namespace app::dashboard::tools {

// The instant `text` names, or absent when it is not an RFC 3339 time in
// the range above. "2026-02-27T10:15:00.5+01:00" -> 09:15:00.5 UTC.
std::optional<TimePoint> parse_rfc3339(std::string_view text);

// The instant in UTC with a "Z", with a fraction only when it is not zero
// and without trailing zeros: "2026-02-27T10:15:00Z", "...T10:15:00.25Z".
// Absent for an instant outside the years 0000 to 9999.
std::optional<std::string> format_rfc3339(TimePoint time);

}  // namespace app::dashboard::tools
