// The zones a user may name and the local times the views show: the
// forms --tz and TZ take, and RFC 3339 readings with the offset in force,
// on both sides of daylight saving time changes.

#include "common/time_zone.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "dashboard/internal/rfc3339.hpp"

namespace app::dashboard::tools {
namespace {

using std::chrono::minutes;

// Each row's instant goes through here. std::get throws std::bad_variant_access when the parser
// returns anything but a TimePoint, so a mistyped instant in a table fails the test instead of
// being compared as some other time.
TimePoint at(const char* text) { return std::get<TimePoint>(parse_rfc3339_explained(text)); }

// An offset is a sign, two digits of hours and, with or without a colon, two digits of minutes.
// The sign covers the minutes too: "-05:30" is -(5 * 60 + 30) = -330. Hours stop at 23 and minutes
// at 59, and "+020" is refused rather than read as a short form of either part.
TEST(parse_utc_offset, reads_the_forms_of_an_offset) {
  struct Row {
    const char* text;
    // Empty means the text is refused, which differs from an offset of zero: "+00:00" and "-00:00"
    // both hold minutes{0}.
    std::optional<minutes> offset;
  };
  const std::vector<Row> rows{
      {"+02:00", minutes{120}},
      {"-05:30", minutes{-330}},
      {"+0530", minutes{330}},
      {"-08", minutes{-480}},
      {"+00:00", minutes{0}},
      {"-00:00", minutes{0}},
      {"+23:59", minutes{23 * 60 + 59}},
      {"+24:00", std::nullopt},
      {"+02:60", std::nullopt},
      {"02:00", std::nullopt},
      {"+2:00", std::nullopt},
      {"+02:0", std::nullopt},
      {"+02-00", std::nullopt},
      {"+020", std::nullopt},
      {"+02:00:00", std::nullopt},
      {"+", std::nullopt},
      {"", std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    // Two optionals are equal when both are empty or both hold the same minutes, so a refused text
    // that came back as zero would fail here.
    EXPECT_EQ(parse_utc_offset(row.text), row.offset);
  }
}

// Instants are given in UTC because a local time can be ambiguous: 08:30Z and 09:30Z on 2026-11-01
// both read 01:30 in Los Angeles, and the offsets -07:00 and -08:00 alone tell them apart.
TEST(format_local_rfc3339, reads_an_instant_in_each_zone) {
  struct Row {
    const char* what;
    const char* zone;
    const char* instant;
    // A reading is missing where the local year would leave 0000 to 9999: 00:30 on the first day
    // of year 0000, moved back an hour, falls in the year before.
    const char* local;  // null: none
    // True also for POSIX rules and zone file paths, which are refused without a database. Fixed
    // offsets and most of UTC's names work either way.
    bool needs_database;
  };
  // Signs run opposite ways in the two notations: "+01:00" is ahead of UTC, while "UTC+2" is
  // behind it. In "CET-1CEST,M3.5.0,M10.5.0/3" the -1 therefore means an hour ahead, and M3.5.0 is
  // the last Sunday of March, at 02:00 by default. That is 01:00Z on 2026-03-29, where the reading
  // jumps from 01:59:59 to 03:00:00.
  const std::vector<Row> rows{
      {"UTC writes Z", "UTC", "2026-03-01T11:30:00.25Z", "2026-03-01T11:30:00.25Z", false},
      {"in any case", "utc", "2026-03-01T11:30:00Z", "2026-03-01T11:30:00Z", false},
      {"Z", "z", "2026-03-01T11:30:00Z", "2026-03-01T11:30:00Z", false},
      {"an offset of zero is not UTC itself", "+00:00", "2026-03-01T11:30:00Z",
       "2026-03-01T11:30:00+00:00", false},
      {"a fixed offset, the fraction kept", "-05:30", "2026-03-01T02:00:00.5Z",
       "2026-02-28T20:30:00.5-05:30", false},
      {"across a year", "+0100", "2026-12-31T23:30:00Z", "2027-01-01T00:30:00+01:00", false},
      {"before year 0000: none", "-01:00", "0000-01-01T00:30:00Z", nullptr, false},
      {"after year 9999: none", "+01:00", "9999-12-31T23:30:00Z", nullptr, false},
      {"Berlin in winter", "Europe/Berlin", "2026-01-15T12:00:00Z", "2026-01-15T13:00:00+01:00",
       true},
      {"Berlin in summer", "Europe/Berlin", "2026-07-15T12:00:00Z", "2026-07-15T14:00:00+02:00",
       true},
      {"Berlin, the last second of winter time", "Europe/Berlin", "2026-03-29T00:59:59Z",
       "2026-03-29T01:59:59+01:00", true},
      {"Berlin, the first of summer time", "Europe/Berlin", "2026-03-29T01:00:00Z",
       "2026-03-29T03:00:00+02:00", true},
      {"Los Angeles in winter", "America/Los_Angeles", "2026-01-15T12:00:00Z",
       "2026-01-15T04:00:00-08:00", true},
      {"Los Angeles in summer", "America/Los_Angeles", "2026-07-15T12:00:00Z",
       "2026-07-15T05:00:00-07:00", true},
      {"Los Angeles, the hour read twice, first", "America/Los_Angeles", "2026-11-01T08:30:00Z",
       "2026-11-01T01:30:00-07:00", true},
      {"Los Angeles, the hour read twice, again", "America/Los_Angeles", "2026-11-01T09:30:00Z",
       "2026-11-01T01:30:00-08:00", true},
      {"a half-hour zone", "Asia/Kolkata", "2026-03-01T12:00:00Z", "2026-03-01T17:30:00+05:30",
       true},
      {"local mean time, to the second", "Europe/Berlin", "1850-06-01T12:00:00Z",
       "1850-06-01T12:53:28+00:53:28", true},
      // UTC's names in the database are UTC itself, with or without one.
      {"Etc/UTC writes Z", "Etc/UTC", "2026-07-15T12:00:00Z", "2026-07-15T12:00:00Z", false},
      {"Zulu writes Z", "Zulu", "2026-07-15T12:00:00Z", "2026-07-15T12:00:00Z", false},
      {"Etc/Universal writes Z", ":Etc/Universal", "2026-07-15T12:00:00Z", "2026-07-15T12:00:00Z",
       false},
      {"UTC's zone file writes Z", "/usr/share/zoneinfo/Etc/UTC", "2026-07-15T12:00:00Z",
       "2026-07-15T12:00:00Z", true},
      {"Greenwich time is a zone at zero, not UTC", "Etc/GMT", "2026-07-15T12:00:00Z",
       "2026-07-15T12:00:00+00:00", true},
      {"a name after a colon", ":Europe/Berlin", "2026-07-15T12:00:00Z",
       "2026-07-15T14:00:00+02:00", true},
      {"an offset after a colon", ":+05:30", "2026-07-15T12:00:00Z", "2026-07-15T17:30:00+05:30",
       false},
      {"a zone file by its path", "/usr/share/zoneinfo/Asia/Tokyo", "2026-07-15T12:00:00Z",
       "2026-07-15T21:00:00+09:00", true},
      {"a path with a colon, through a folder and back", ":/usr/share/zoneinfo/Asia/../Asia/Tokyo",
       "2026-07-15T12:00:00Z", "2026-07-15T21:00:00+09:00", true},
      // POSIX rules: the offset west of Greenwich, the dates of summer time.
      {"POSIX rules in summer", "CET-1CEST,M3.5.0,M10.5.0/3", "2026-07-15T12:00:00Z",
       "2026-07-15T14:00:00+02:00", true},
      {"POSIX rules in winter", "CET-1CEST,M3.5.0,M10.5.0/3", "2026-01-15T12:00:00Z",
       "2026-01-15T13:00:00+01:00", true},
      {"POSIX rules, the last second of winter time", "CET-1CEST,M3.5.0,M10.5.0/3",
       "2026-03-29T00:59:59Z", "2026-03-29T01:59:59+01:00", true},
      {"POSIX rules, the first of summer time", "CET-1CEST,M3.5.0,M10.5.0/3",
       "2026-03-29T01:00:00Z", "2026-03-29T03:00:00+02:00", true},
      {"POSIX rules south of the equator, in January", "AEST-10AEDT,M10.1.0,M4.1.0/3",
       "2026-01-15T12:00:00Z", "2026-01-15T23:00:00+11:00", true},
      {"a quoted name and a half-hour offset", "<+0330>-3:30", "2026-07-15T12:00:00Z",
       "2026-07-15T15:30:00+03:30", true},
      {"UTC+2 is two hours behind, as the C library reads it", "UTC+2", "2026-07-15T12:00:00Z",
       "2026-07-15T10:00:00-02:00", true},
      {"a summer time without dates takes the US dates", "AAA5BBB", "2026-07-15T12:00:00Z",
       "2026-07-15T08:00:00-04:00", true},
      {"and so is standard time in winter", "AAA5BBB", "2026-01-15T12:00:00Z",
       "2026-01-15T07:00:00-05:00", true},
      {"rules without a summer time", "EST5", "2026-07-15T12:00:00Z", "2026-07-15T07:00:00-05:00",
       true},
      {"a name of the database before rules", "EST5EDT", "2026-07-15T12:00:00Z",
       "2026-07-15T08:00:00-04:00", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Without a database such a zone must be refused, not quietly read as UTC. The row ends here
    // because the assertion below expects a zone.
    if (row.needs_database && !has_zone_database()) {
      EXPECT_FALSE(time_zone_named(row.zone).has_value());
      continue;
    }
    const auto zone = time_zone_named(row.zone);
    // ASSERT leaves the test at once, since the next line dereferences the optional.
    ASSERT_TRUE(zone.has_value());
    const auto local = format_local_rfc3339(at(row.instant), *zone);
    if (row.local == nullptr) {
      // The message is evaluated only when the expectation fails, which is when there is a value
      // to dereference.
      EXPECT_FALSE(local.has_value()) << *local;
    } else {
      // An empty reading compares unequal to the text, so it fails here without being
      // dereferenced.
      EXPECT_EQ(local, row.local);
    }
  }
}

// Names match exactly, in case and spacing, though plain "utc" is accepted in any case. "+2" is
// neither an offset, which needs two digits, nor a rule, which needs a name. Paths are judged by
// where they lead: one that climbs out to /etc/passwd is refused though it starts in the right
// folder, while Asia/../Asia/Tokyo above stays inside. "zoneinfoX" shows that sharing the folder's
// leading characters is not enough.
TEST(time_zone_named, knows_only_the_database_s_names) {
  // No check for a database is needed, as these names are refused with or without one.
  for (const char* name :
       {"Mars/Olympus", "europe/berlin", "Europe/Berlin ", "../UTC", "", ":", "+2", "etc/utc",
        // Rules that break their own form: text after them, no offset.
        "CET-1CEST,M3.5.0,M10.5.0/3x", "ABC", "CET-1CEST,M3.5.0",
        // Paths that lead outside the database, or to no zone in it.
        "/etc/passwd", ":/etc/passwd", "/usr/share/zoneinfo/../../../etc/passwd",
        "/usr/share/zoneinfo", "/usr/share/zoneinfo/", "/usr/share/zoneinfo/Mars/Olympus",
        "/usr/share/zoneinfoX/Asia/Tokyo", "usr/share/zoneinfo/Asia/Tokyo"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(time_zone_named(name).has_value());
  }
}

}  // namespace
}  // namespace app::dashboard::tools
