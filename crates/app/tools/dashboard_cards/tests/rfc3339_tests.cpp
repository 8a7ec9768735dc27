// RFC 3339 times: what is accepted, where it lands, and how it is written.

#include "rfc3339.hpp"

#include <gtest/gtest.h>

#include <chrono>

namespace app::dashboard::tools {
namespace {

using std::chrono::seconds;

// Pins parse_rfc3339 and format_rfc3339 to tables of exact instants, counted from the Unix epoch
// in whole seconds plus 100 ns ticks. One table holds texts that must be read, one holds texts
// that must give no value, and the last covers writing and then feeds what was written back
// through the parser. The tables meet at the same limits, from the first tick of year 0000 to the
// last of year 9999.
constexpr std::int64_t kTicksPerSecond = 10'000'000;

TimePoint at(std::int64_t whole_seconds, std::int64_t ticks = 0) {
  return TimePoint{seconds{whole_seconds}} + Ticks{ticks};
}

TEST(parse_rfc3339, reads_valid_times) {
  struct Case {
    const char* text;
    TimePoint time;
  };
  // The offset is subtracted to reach UTC: 12:15 at +02:00 and 04:45 at -05:30 are both 10:15Z, so
  // five rows share one second count. A negative tick steps back from a whole second, so at(0, -1)
  // is 23:59:59.9999999 on the day before the epoch.
  const Case cases[] = {
      {"1970-01-01T00:00:00Z", at(0)},
      {"2026-02-27T10:15:00Z", at(1'772'187'300)},
      {"2026-02-27t10:15:00z", at(1'772'187'300)},
      {"2026-02-27T12:15:00+02:00", at(1'772'187'300)},
      {"2026-02-27T04:45:00-05:30", at(1'772'187'300)},
      {"2026-02-27T10:15:00.5Z", at(1'772'187'300, kTicksPerSecond / 2)},
      {"2026-02-27T10:15:00.0000001Z", at(1'772'187'300, 1)},
      {"1969-12-31T23:59:59.9999999Z", at(0, -1)},
      {"2024-02-29T00:00:00Z", at(1'709'164'800)},
      {"0000-01-01T00:00:00Z", at(-62'167'219'200)},
      {"9999-12-31T23:59:59.9999999Z", at(253'402'300'800, -1)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parse_rfc3339(c.text), c.time) << c.text;
  }
}

TEST(parse_rfc3339, refuses_what_is_not_an_rfc3339_time) {
  // Second 60 is refused even though RFC 3339 has room for a leap second. 2025-02-29 is the
  // counterpart of the leap day accepted above.
  const char* const cases[] = {
      "",
      "yesterday",
      "2026-02-27",
      "2026-02-27T10:15Z",
      "2026-02-27 10:15:00Z",
      "2026-02-27T10:15:00",
      "2026-02-27T10:15:00.Z",
      "2026-02-27T10:15:00.12345678Z",  // finer than 100 ns
      "2026-02-30T10:15:00Z",
      "2025-02-29T10:15:00Z",
      "2026-13-01T10:15:00Z",
      "2026-02-27T24:00:00Z",
      "2026-02-27T10:60:00Z",
      "2026-02-27T10:15:60Z",
      "2026-02-27T10:15:00+2:00",
      "2026-02-27T10:15:00+0x:00",
      "2026-02-27T10:15:00+02-00",
      "2026-02-27T10:15:00+24:00",
      "2026-02-27T10:15:00Z ",
      "+2026-02-27T10:15:00Z",
      "0000-01-01T00:00:00+00:01",  // before year 0 in UTC
      "9999-12-31T23:59:59-00:01",  // after year 9999 in UTC
  };
  for (const char* text : cases) {
    EXPECT_EQ(parse_rfc3339(text), std::nullopt) << text;
  }
}

TEST(format_rfc3339, writes_utc_with_a_fraction_only_when_needed) {
  struct Case {
    TimePoint time;
    std::optional<std::string> text;
  };
  // Trailing zeros of the fraction are dropped: a quarter second is 2'500'000 ticks and is written
  // .25, not .2500000.
  const Case cases[] = {
      {at(0), "1970-01-01T00:00:00Z"},
      {at(1'772'187'300), "2026-02-27T10:15:00Z"},
      {at(1'772'187'300, kTicksPerSecond / 4), "2026-02-27T10:15:00.25Z"},
      {at(1'772'187'300, 1), "2026-02-27T10:15:00.0000001Z"},
      {at(0, -1), "1969-12-31T23:59:59.9999999Z"},
      {at(-62'167'219'200), "0000-01-01T00:00:00Z"},
      {at(-62'167'219'200, -1), std::nullopt},
      {at(253'402'300'800), std::nullopt},
      {TimePoint{Ticks{std::numeric_limits<Ticks::rep>::max()}}, std::nullopt},
      {TimePoint{Ticks{std::numeric_limits<Ticks::rep>::min()}}, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(format_rfc3339(c.time), c.text) << c.text.value_or("(absent)");
    // Times outside the four-digit years have no text, so there is nothing to read back for them.
    if (c.text) {
      EXPECT_EQ(parse_rfc3339(*c.text), c.time);
    }
  }
}

}  // namespace
}  // namespace app::dashboard::tools
