// The time zone rules the system holds: the one part of time zones that
// differs by platform. Outside Windows, the IANA zone database of the
// system (/usr/share/zoneinfo), read through the date library's tz; on
// Windows there is no such database, only the system's own zone setting,
// whose rules the Win32 time zone API applies.
//
// A SystemZone refers to rules that live until the program ends and never
// change, so it is a small value, copied freely and read from any thread.
// The lookups may read files; call them from the main thread.
#pragma once

#include <chrono>
#include <optional>
#include <string_view>

#include "dashboard/records.hpp"

namespace app::dashboard::tools {

// True where zones can be named ("Europe/Berlin"): everywhere but Windows.
bool has_zone_database();

class SystemZone {
 public:
  // The zone of the database named `name`, exactly as the database names
  // it; none for a name it lacks, and always none without a database.
  static std::optional<SystemZone> named(std::string_view name);

  // The system's own zone setting: outside Windows the zone that
  // /etc/localtime links to (or /etc/timezone names), on Windows the
  // setting of the system. None when the system names no zone.
  static std::optional<SystemZone> local();

  // The offset from UTC in force at `instant`, in whole seconds (a zone's
  // earliest offsets are local mean times, which are not whole minutes).
  std::chrono::seconds offset_at(TimePoint instant) const;

 private:
  explicit SystemZone(const void* rules) : rules_(rules) {}

  // The database's zone (a date::time_zone); null for Windows' setting.
  const void* rules_ = nullptr;
};

}  // namespace app::dashboard::tools
