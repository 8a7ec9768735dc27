// RFC 3339 times ("2026-02-27T10:15:00Z") to and from the library's
// TimePoint, the form snapshots and cards exchange times in.
//
// Parsing accepts an upper- or lower-case "T", or a space in its place as
// RFC 3339 section 5.6 allows, an upper- or lower-case "Z", and a numeric offset
// ("+02:00", "-05:30"). A fraction may have any number of digits; it is
// rounded toward the past to TimePoint's 100 ns. A leap second ("...:60")
// is read as the last 100 ns of its minute. The date must exist (29
// February only in leap years), and the years run from 0000 to 9999 after
// the offset is applied, so every time read can be written back.
//
// Pure functions, safe from any thread. Formatting may throw
// std::bad_alloc; parsing never throws.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "export.hpp"
#include "records.hpp"

// The rest needs C++20; export.hpp says so once below it.
#if defined(ZEPHRIN_DASHBOARD_CXX20)

namespace app::dashboard {
inline namespace ZEPHRIN_DASHBOARD_ABI {

// The instant `text` names, or none when it is not an RFC 3339 time that
// the rules above accept.
//   "2026-02-27T10:15:00.5+01:00" -> 2026-02-27T09:15:00.5Z
//   "2026-02-27 10:15:00z" -> 2026-02-27T10:15:00Z
//   "2026-02-29T00:00:00Z", "2026-02-27T10:15:00", "2026-02-27" -> none
ZEPHRIN_DASHBOARD_EXPORT std::optional<TimePoint> parse_rfc3339(std::string_view text) noexcept;

// Why a text is not a time parse_rfc3339 accepts: one of the reasons
// parse_rfc3339_explained lists, as static text that lives as long as the
// program.
struct TimeError {
  std::string_view reason{};  // one of the reasons below, never empty
};

// The instant `text` names, or why it names none, for a program that tells
// its user what to mend. The reasons, in the order the text is read:
// "not an RFC 3339 time: expected a date as YYYY-MM-DD", "...: expected a T
// and the time of day after the date", "...: expected the time of day as
// hh:mm:ss", "month out of range", "day out of range for the month", "hour
// out of range", "minute out of range", "second out of range", "no digits
// after the decimal point", "no offset: end the time with Z or +hh:mm",
// "expected the offset as +hh:mm or -hh:mm", "offset out of range",
// "unexpected text after the time of day", "unexpected text after the
// offset", "outside the years 0000 to 9999 in UTC".
//   "2026-02-27T10:15:00.5+01:00" -> "2026-02-27T09:15:00.5Z"
//   "2026-13-01T00:00:00Z" -> "month out of range"
//   "2026-02-27T10:15:00" -> "no offset: end the time with Z or +hh:mm"
ZEPHRIN_DASHBOARD_EXPORT std::variant<TimePoint, TimeError> parse_rfc3339_explained(
    std::string_view text) noexcept;

// The instant in UTC with a "Z", with a fraction only when it is not zero,
// to 100 ns and without trailing zeros. Each instant below is given as an
// RFC 3339 time that names it:
//   "2026-02-27T11:15:00+01:00" -> "2026-02-27T10:15:00Z"
//   "2026-02-27T10:15:00.2500000Z" -> "2026-02-27T10:15:00.25Z"
//   "2026-02-27T10:15:00.123456789Z" -> "2026-02-27T10:15:00.1234567Z"
// An instant outside the years 0000 to 9999 gets a signed year of four or
// more digits (ISO 8601's expanded form, "+10000-01-01T00:00:00Z"), which
// RFC 3339 does not cover and parse_rfc3339 does not read.
ZEPHRIN_DASHBOARD_EXPORT std::string format_rfc3339(TimePoint time);

}  // namespace ZEPHRIN_DASHBOARD_ABI
}  // namespace app::dashboard

#endif  // ZEPHRIN_DASHBOARD_CXX20
