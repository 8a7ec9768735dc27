// The time zone rules the system holds or reads: the one part of time
// zones that differs by platform. Outside Windows, the IANA zone database
// of the system (/usr/share/zoneinfo), read through the date library's tz,
// and POSIX TZ rules, read with its ptz; on Windows there is no such
// database and no reader of rules, only the system's own zone setting,
// whose rules the Win32 time zone API applies.
//
// A SystemZone refers to rules that live until the program ends and never
// change, so it is a small value, copied freely and read from any thread.
// The lookups may read files and keep what they read; call them from the
// main thread.
#pragma once

#include <chrono>
#include <optional>
#include <string_view>

#include "dashboard/records.hpp"

namespace app::dashboard::tools {

// True where zones can be named ("Europe/Berlin"): everywhere but Windows.
bool has_zone_database();

// The folder of the zone database, "/usr/share/zoneinfo"; empty without one.
std::string_view zone_database_folder();

class SystemZone {
 public:
  // The zone of the database named `name`, exactly as the database names
  // it; none for a name it lacks, and always none without a database.
  static std::optional<SystemZone> named(std::string_view name);

  // The zone of the database whose file `path` names, an absolute path
  // ("/usr/share/zoneinfo/Asia/Tokyo", "/etc/localtime"): links are
  // followed first, and a path that then leads anywhere but into the
  // database's folder is none, its file never opened.
  static std::optional<SystemZone> at_path(std::string_view path);

  // POSIX TZ rules, "CET-1CEST,M3.5.0,M10.5.0/3", "<+0330>-3:30", read as
  // the C library reads them: the offset is west of Greenwich, so "UTC+2"
  // is two hours behind UTC, and a summer time without dates ("AAA5BBB")
  // follows the US rules, M3.2.0,M11.1.0. None for text that writes no
  // rules, and always none on Windows.
  static std::optional<SystemZone> posix_rules(std::string_view rules);

  // The system's own zone setting: outside Windows the zone that
  // /etc/localtime links to (or /etc/timezone names), on Windows the
  // setting of the system. None when the system names no zone.
  static std::optional<SystemZone> local();

  // The offset from UTC in force at `instant`, in whole seconds (a zone's
  // earliest offsets are local mean times, which are not whole minutes).
  std::chrono::seconds offset_at(TimePoint instant) const;

  // The database's name of the zone, "Europe/Berlin"; empty for POSIX
  // rules and for Windows' setting.
  std::string_view name() const;

 private:
  enum class Kind : unsigned char { Database, PosixRules };
  SystemZone(Kind kind, const void* rules) : kind_(kind), rules_(rules) {}

  Kind kind_ = Kind::Database;
  // The database's zone (a date::time_zone) or the rules read (a
  // Posix::time_zone); null for Windows' setting.
  const void* rules_ = nullptr;
};

}  // namespace app::dashboard::tools
