#include "common/system_zone.hpp"

#ifdef _WIN32
#include <windows.h>

#include <cstdint>
#include <limits>
#else
#include <date/tz.h>
// ptz.h's time_zone::name() reads hh_mm_ss unqualified under using-directives
// for both date and std::chrono, which C++20 makes ambiguous; a name in
// its own namespace is found first. The names are the header's.
// NOLINTBEGIN(readability-identifier-naming)
namespace Posix {
template <class Duration>
using hh_mm_ss = date::hh_mm_ss<Duration>;
}  // namespace Posix
// NOLINTEND(readability-identifier-naming)
#include <date/ptz.h>
#include <cstdlib>
#include <deque>
#include <memory>
#include <stdexcept>
#include <string>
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

std::string_view zone_database_folder() { return {}; }

std::optional<SystemZone> SystemZone::named(std::string_view /*name*/) { return std::nullopt; }

std::optional<SystemZone> SystemZone::at_path(std::string_view /*path*/) { return std::nullopt; }

std::optional<SystemZone> SystemZone::posix_rules(std::string_view /*rules*/) {
  return std::nullopt;
}

std::optional<SystemZone> SystemZone::local() { return SystemZone(Kind::Database, nullptr); }

std::string_view SystemZone::name() const { return {}; }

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

namespace {

// The path with every link followed, "." and ".." resolved; none for a
// path that leads to no file.
std::optional<std::string> resolved(const std::string& path) {
  const std::unique_ptr<char, decltype(&::free)> real(::realpath(path.c_str(), nullptr), &::free);
  return real ? std::optional<std::string>(real.get()) : std::nullopt;
}

// `text` read as rules, kept until the program ends as the database's
// zones are; null when it writes none.
const Posix::time_zone* read_rules(std::string_view text) {
  static std::deque<Posix::time_zone> kept;
  try {
    return &kept.emplace_back(text);
  } catch (const std::runtime_error&) {
    return nullptr;
  }
}

}  // namespace

bool has_zone_database() { return true; }

std::string_view zone_database_folder() { return "/usr/share/zoneinfo"; }

std::optional<SystemZone> SystemZone::named(std::string_view name) {
  try {
    return SystemZone(Kind::Database, date::locate_zone(name));
  } catch (const std::runtime_error&) {
    // The library's answer for a name the database lacks, or for a
    // database it cannot read.
    return std::nullopt;
  }
}

std::optional<SystemZone> SystemZone::at_path(std::string_view path) {
  if (!path.starts_with('/')) {
    return std::nullopt;
  }
  const auto file = resolved(std::string(path));
  const auto folder = resolved(std::string(zone_database_folder()));
  if (!file || !folder || !file->starts_with(*folder + '/')) {
    return std::nullopt;
  }
  // The database reads the file by its name there; nothing else is read.
  return named(std::string_view(*file).substr(folder->size() + 1));
}

std::optional<SystemZone> SystemZone::posix_rules(std::string_view rules) {
  const Posix::time_zone* read = nullptr;
  if (rules.find(',') == std::string_view::npos) {
    // A summer time without dates takes the C library's; the reader
    // refuses these dates after rules without a summer time.
    read = read_rules(std::string(rules) + ",M3.2.0,M11.1.0");
  }
  read = read != nullptr ? read : read_rules(rules);
  return read != nullptr ? std::optional<SystemZone>(SystemZone(Kind::PosixRules, read))
                         : std::nullopt;
}

std::optional<SystemZone> SystemZone::local() {
  try {
    return SystemZone(Kind::Database, date::current_zone());
  } catch (const std::runtime_error&) {
    // No /etc/localtime, or one that names no zone of the database.
    return std::nullopt;
  }
}

std::chrono::seconds SystemZone::offset_at(TimePoint instant) const {
  const auto seconds = std::chrono::floor<std::chrono::seconds>(instant);
  if (kind_ == Kind::PosixRules) {
    return static_cast<const Posix::time_zone*>(rules_)->get_info(seconds).offset;
  }
  return static_cast<const date::time_zone*>(rules_)->get_info(seconds).offset;
}

std::string_view SystemZone::name() const {
  if (kind_ == Kind::PosixRules) {
    return {};
  }
  return static_cast<const date::time_zone*>(rules_)->name();
}

#endif

}  // namespace app::dashboard::tools
