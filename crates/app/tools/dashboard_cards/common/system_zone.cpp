#include "common/system_zone.hpp"

#ifdef _WIN32
#include <windows.h>

#include <cstdint>
#include <limits>
#else
#include <date/tz.h>

#include <stdexcept>
#endif

namespace app::dashboard::tools {

#ifdef _WIN32

namespace {

// FILETIME counts 100 ns ticks, as TimePoint does, from 1601-01-01.
constexpr std::int64_t kFileTimeAtUnixEpoch = 116'444'736'000'000'000;

FILETIME file_time(std::int64_t ticks) {
  ULARGE_INTEGER value{};
  value.QuadPart = static_cast<ULONGLONG>(ticks);
  return {.dwLowDateTime = value.LowPart, .dwHighDateTime = value.HighPart};
}

std::int64_t ticks_of(const FILETIME& time) {
  ULARGE_INTEGER value{};
  value.LowPart = time.dwLowDateTime;
  value.HighPart = time.dwHighDateTime;
  return static_cast<std::int64_t>(value.QuadPart);
}

}  // namespace

bool has_zone_database() { return false; }

std::optional<SystemZone> SystemZone::named(std::string_view /*name*/) { return std::nullopt; }

std::optional<SystemZone> SystemZone::local() { return SystemZone(nullptr); }

std::chrono::seconds SystemZone::offset_at(TimePoint instant) const {
  // The system's rules for the year of `instant` turn its UTC reading
  // into the local one; the offset is their difference. Before 1601 there
  // are no rules: UTC.
  const std::int64_t since_epoch = instant.time_since_epoch().count();
  if (since_epoch < -kFileTimeAtUnixEpoch ||
      since_epoch > std::numeric_limits<std::int64_t>::max() - kFileTimeAtUnixEpoch) {
    return {};
  }
  const FILETIME utc_file = file_time(since_epoch + kFileTimeAtUnixEpoch);
  SYSTEMTIME utc{};
  SYSTEMTIME local{};
  FILETIME local_file{};
  if (FileTimeToSystemTime(&utc_file, &utc) == 0 ||
      SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local) == 0 ||
      SystemTimeToFileTime(&local, &local_file) == 0) {
    return {};
  }
  // SYSTEMTIME keeps whole milliseconds: the local reading lost the rest.
  return std::chrono::round<std::chrono::seconds>(Ticks(ticks_of(local_file) - ticks_of(utc_file)));
}

#else

bool has_zone_database() { return true; }

std::optional<SystemZone> SystemZone::named(std::string_view name) {
  try {
    return SystemZone(date::locate_zone(name));
  } catch (const std::runtime_error&) {
    // The library's answer for a name the database lacks, or for a
    // database it cannot read.
    return std::nullopt;
  }
}

std::optional<SystemZone> SystemZone::local() {
  try {
    return SystemZone(date::current_zone());
  } catch (const std::runtime_error&) {
    // No /etc/localtime, or one that names no zone of the database.
    return std::nullopt;
  }
}

std::chrono::seconds SystemZone::offset_at(TimePoint instant) const {
  const auto* zone = static_cast<const date::time_zone*>(rules_);
  return zone->get_info(std::chrono::floor<std::chrono::seconds>(instant)).offset;
}

#endif

}  // namespace app::dashboard::tools
