// The library's RFC 3339 rules (time.hpp) in the forms its own tool
// needs: a writer that stops at the years RFC 3339 covers, and one that
// appends. The parse that says what is wrong is public (time.hpp).
//
// Parsing accepts an upper- or lower-case "T", or a space in its place as
// RFC 3339 section 5.6 allows, an upper- or lower-case "Z", and a numeric offset
// ("+02:00", "-05:30"). A fraction may have any number of digits; it is
// rounded toward the past to the 100 ns of Ticks. A leap second ("...:60")
// is read as the last 100 ns tick of its minute. Years run from 0000 to
// 9999, after the offset is applied, so every time read can be written
// back. Pure functions, safe from any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "dashboard/records.hpp"
#include "dashboard/time.hpp"

namespace app::dashboard {
inline namespace ZEPHRIN_DASHBOARD_ABI {
namespace internal {

// The instant in UTC with a "Z", with a fraction only when it is not zero
// and without trailing zeros: "2026-02-27T10:15:00Z", "...T10:15:00.25Z".
// Absent for an instant outside the years 0000 to 9999.
std::optional<std::string> format_rfc3339_in_range(TimePoint time);

// Appends the same text to `out`; false, with nothing appended, for an
// instant outside the years 0000 to 9999.
bool append_rfc3339(std::string& out, TimePoint time);

}  // namespace internal
}  // namespace ZEPHRIN_DASHBOARD_ABI
}  // namespace app::dashboard
