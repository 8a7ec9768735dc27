// RFC 3339 times: what is accepted, where it lands, and how it is written.

#include "dashboard/time.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <optional>
#include <string>

#include "dashboard/internal/rfc3339.hpp"

namespace app::dashboard {
namespace {

using std::chrono::seconds;

// A tick is 100 ns, the seventh decimal of a second, so the tick counts below read as fraction
// digits: 1'234'567 ticks are .1234567 s, and half of this constant is .5 s.
constexpr std::int64_t kTicksPerSecond = 10'000'000;

// Builds an expected instant from seconds since 1970 without using the parser or the formatter
// under test. The ticks are added to the seconds and may be negative, which names the last tick
// before a boundary: at(0, -1) is 1969-12-31T23:59:59.9999999Z.
TimePoint at(std::int64_t whole_seconds, std::int64_t ticks = 0) {
  return TimePoint{seconds{whole_seconds}} + Ticks{ticks};
}

TEST(parse_rfc3339, reads_valid_times) {
  struct Case {
    const char* text;
    TimePoint time;
  };
  // Several texts name the same instant, which pins the direction of the offset: it is subtracted
  // from the local time, so 12:15 at +02:00 and 04:45 at -05:30 are both 10:15 UTC. The first tick
  // of year 0000 and the last tick of year 9999 are the ends of the accepted range.
  const Case cases[] = {
      {"1970-01-01T00:00:00Z", at(0)},
      {"2026-02-27T10:15:00Z", at(1'772'187'300)},
      {"2026-02-27t10:15:00z", at(1'772'187'300)},
      {"2026-02-27 10:15:00Z", at(1'772'187'300)},  // a space for the T, as exports write
      {"2026-02-27T12:15:00+02:00", at(1'772'187'300)},
      {"2026-02-27T04:45:00-05:30", at(1'772'187'300)},
      {"2026-02-27T10:15:00.5Z", at(1'772'187'300, kTicksPerSecond / 2)},
      {"2026-02-27T10:15:00.0000001Z", at(1'772'187'300, 1)},
      {"1969-12-31T23:59:59.9999999Z", at(0, -1)},
      {"2024-02-29T00:00:00Z", at(1'709'164'800)},
      {"0000-01-01T00:00:00Z", at(-62'167'219'200)},
      {"9999-12-31T23:59:59.9999999Z", at(253'402'300'800, -1)},
      // Digits past the seventh round toward the past, before and after 1970.
      {"2026-02-27T10:15:00.123456789Z", at(1'772'187'300, 1'234'567)},
      {"1969-12-31T23:59:59.99999999999Z", at(0, -1)},
      {"2026-02-27T10:15:00.000000099999999999999999999Z", at(1'772'187'300)},
      // A leap second is the last tick of its minute, whatever its fraction.
      {"2016-12-31T23:59:60Z", at(1'483'228'800, -1)},
      {"2016-12-31T23:59:60.5Z", at(1'483'228'800, -1)},
      {"2017-01-01T00:59:60+01:00", at(1'483'228'800, -1)},
  };
  for (const Case& c : cases) {
    const auto parsed = parse_rfc3339_explained(c.text);
    // ASSERT rather than EXPECT, because std::get<TimePoint> below would throw on an error result.
    // The streamed reason is evaluated only when the assertion fails, so reading TimeError here
    // does not throw for a text that parsed.
    ASSERT_TRUE(std::holds_alternative<TimePoint>(parsed))
        << c.text << ": " << std::get<TimeError>(parsed).reason;
    EXPECT_EQ(std::get<TimePoint>(parsed), c.time) << c.text;
    EXPECT_EQ(parse_rfc3339(c.text), c.time) << c.text;
  }
}

TEST(parse_rfc3339, says_what_is_wrong) {
  struct Case {
    const char* text;
    const char* reason;
  };
  // These reasons are shared by texts that fail at the same stage. One space may stand for the T,
  // so with two spaces the first is taken as the separator and the second is reported against the
  // time of day.
  const char* const kNoDate = "not an RFC 3339 time: expected a date as YYYY-MM-DD";
  const char* const kNoT = "not an RFC 3339 time: expected a T and the time of day after the date";
  const char* const kNoTime = "not an RFC 3339 time: expected the time of day as hh:mm:ss";
  // Second 61 is refused while 60 is accepted as a leap second. The last two texts have every
  // field in range and fail only once the offset is applied: 00:00:00+00:01 on the first day falls
  // a minute before year 0000, and 23:59:59-00:01 on the last day falls 59 seconds into year
  // 10000.
  const Case cases[] = {
      {"", kNoDate},
      {"yesterday", kNoDate},
      {"+2026-02-27T10:15:00Z", kNoDate},
      {"2026-02-27", kNoT},
      {"2026-02-27_10:15:00Z", kNoT},
      {"2026-02-27  10:15:00Z", kNoTime},
      {"2026-02-27T10:15Z", kNoTime},
      {"2026-02-27T1015:00Z", kNoTime},  // minute and second read, the hour not
      {"2026-02-27T10:15:00", "no offset: end the time with Z or +hh:mm"},
      {"2026-02-27T10:15:00.Z", "no digits after the decimal point"},
      {"2026-02-27T10:15:00Z ", "unexpected text after the offset"},
      {"2026-02-27T10:15:00 Z", "unexpected text after the time of day"},
      {"2026-02-27T10:15:00+2:00", "expected the offset as +hh:mm or -hh:mm"},
      {"2026-02-27T10:15:00+0x:00", "expected the offset as +hh:mm or -hh:mm"},
      {"2026-02-27T10:15:00+02-00", "expected the offset as +hh:mm or -hh:mm"},
      {"2026-02-27T10:15:00+24:00", "offset out of range"},
      {"2026-02-27T10:15:00+02:60", "offset out of range"},
      {"2026-13-01T10:15:00Z", "month out of range"},
      {"2026-00-01T10:15:00Z", "month out of range"},
      {"2026-02-30T10:15:00Z", "day out of range for the month"},
      {"2025-02-29T10:15:00Z", "day out of range for the month"},
      {"2026-02-27T24:00:00Z", "hour out of range"},
      {"2026-02-27T10:60:00Z", "minute out of range"},
      {"2026-02-27T10:15:61Z", "second out of range"},
      {"0000-01-01T00:00:00+00:01", "outside the years 0000 to 9999 in UTC"},
      {"9999-12-31T23:59:59-00:01", "outside the years 0000 to 9999 in UTC"},
  };
  for (const Case& c : cases) {
    const auto parsed = parse_rfc3339_explained(c.text);
    ASSERT_TRUE(std::holds_alternative<TimeError>(parsed)) << c.text;
    EXPECT_EQ(std::get<TimeError>(parsed).reason, c.reason) << c.text;
    EXPECT_EQ(parse_rfc3339(c.text), std::nullopt) << c.text;
  }
}

TEST(format_rfc3339, writes_utc_with_a_fraction_only_when_needed) {
  struct Case {
    TimePoint time;
    // Absent when the time lies outside the years 0000 to 9999 in UTC, where the in-range
    // functions must give no text.
    std::optional<std::string> text;
  };
  // Trailing zeros of the fraction are dropped: a quarter second is 2'500'000 ticks and is written
  // .25, not .2500000. Year 0000 is tried at its first tick and one tick earlier, where the text
  // becomes absent.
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
    EXPECT_EQ(internal::format_rfc3339_in_range(c.time), c.text) << c.text.value_or("(absent)");
    if (c.text) {
      EXPECT_EQ(format_rfc3339(c.time), *c.text);
      // Reading the text back must give the same tick, so formatting loses nothing within this
      // range.
      EXPECT_EQ(parse_rfc3339(*c.text), c.time);
      std::string appended = "at ";
      EXPECT_TRUE(internal::append_rfc3339(appended, c.time));
      EXPECT_EQ(appended, "at " + *c.text);
    } else {
      // The existing prefix shows that a refused append leaves the string as it was, neither
      // cleared nor half written.
      std::string appended = "at ";
      EXPECT_FALSE(internal::append_rfc3339(appended, c.time));
      EXPECT_EQ(appended, "at ");
    }
  }
}

TEST(format_rfc3339, writes_years_outside_0000_to_9999_signed) {
  struct Case {
    TimePoint time;
    const char* text;
  };
  // The extremes of the tick count check the arithmetic at its limits. The largest 64-bit count
  // ends in 4775807, which is the fraction shown. The smallest ends in 4775808 but is negative, so
  // its fraction counts up from the second before: 1 - .4775808 = .5224192.
  const Case cases[] = {
      {at(-62'167'219'200, -1), "-0001-12-31T23:59:59.9999999Z"},
      {at(253'402'300'800), "+10000-01-01T00:00:00Z"},
      {TimePoint{Ticks{std::numeric_limits<Ticks::rep>::max()}}, "+31197-09-14T02:48:05.4775807Z"},
      {TimePoint{Ticks{std::numeric_limits<Ticks::rep>::min()}}, "-27258-04-19T21:11:54.5224192Z"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(format_rfc3339(c.time), c.text);
    EXPECT_EQ(parse_rfc3339(c.text), std::nullopt);  // not RFC 3339
  }
}

}  // namespace
}  // namespace app::dashboard
