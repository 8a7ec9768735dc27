// The time zone that the text view and the page show times in, and the
// local times they show. A zone is UTC, a fixed offset from UTC, or a zone
// whose rules the system holds (system_zone.hpp). A TimeZone is a small
// value, copied freely and read from any thread.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "common/system_zone.hpp"
#include "dashboard/records.hpp"

namespace app::dashboard::tools {

class TimeZone {
 public:
  TimeZone() = default;  // UTC
  static TimeZone fixed(std::chrono::minutes offset);
  // The system's zone; UTC itself when the database names it by one of
  // UTC's names (names_utc), as Debian's default Etc/UTC does.
  explicit TimeZone(SystemZone rules);

  // True for UTC itself, which times show with a "Z"; a zone that is at
  // offset zero only for now, or another zone always at zero (Etc/GMT,
  // Greenwich time by name), shows "+00:00".
  bool is_utc() const { return !rules_ && !fixed_; }

  // The offset from UTC in force at `instant`.
  std::chrono::seconds offset_at(TimePoint instant) const;

 private:
  std::optional<std::chrono::minutes> fixed_{};
  std::optional<SystemZone> rules_{};
};

// What a user may name a zone with, in --tz or TZ, each form also after a
// ":" (which the C library takes to mark a zone file's name):
//   "UTC", "Z" (either in any case),
//   and UTC's names in the database  -> UTC
//   "+02:00", "-05:30", "+0530", "+02" -> that fixed offset, up to 23:59
//   "/usr/share/zoneinfo/Asia/Tokyo"  -> the zone of that file of the
//                                         database (SystemZone::at_path)
//   "Europe/Berlin"                    -> the zone of the database by name
//   "CET-1CEST,M3.5.0,M10.5.0/3"       -> those POSIX rules
// None for anything else, and for every form but UTC and offsets without
// a database (Windows).
std::optional<TimeZone> time_zone_named(std::string_view text);

// True for the names the zone database gives UTC itself: "UTC", "Etc/UTC",
// "UCT", "Etc/UCT", "Universal", "Etc/Universal", "Zulu", "Etc/Zulu".
bool names_utc(std::string_view name);

// The fixed offset `text` writes, in the forms above; none for anything else.
std::optional<std::chrono::minutes> parse_utc_offset(std::string_view text);

// `instant` as read in `zone`, in RFC 3339 with the zone's offset then:
// "2026-03-01T13:30:00.25+02:00", or "...Z" in UTC. An offset that is not
// whole minutes (a local mean time of the 1800s) is written to the second,
// "+00:53:28". None when the local reading falls outside the years 0000
// to 9999.
std::optional<std::string> format_local_rfc3339(TimePoint instant, const TimeZone& zone);

}  // namespace app::dashboard::tools
