/*
 * Converts between RFC 3339 text and TimePoint by plain arithmetic. Parsing moves a cursor, `pos`,
 * from left to right through small readers that take digits or a separator, then checks the ranges
 * and turns date, time and offset into one count of ticks. Formatting goes the other way, from
 * ticks to a UTC date and a time of day. Both directions test the same year bounds, so a time that
 * parses can also be formatted.
 */
#include "rfc3339.hpp"

#include <chrono>
#include <cstdint>
#include <cstdio>

namespace app::dashboard::tools {

namespace {

using std::chrono::days;
using std::chrono::sys_days;
using std::chrono::year_month_day;

// One tick is the seventh decimal place of a second, so this and kFractionDigits belong together:
// an eighth digit would scale to zero and be lost.
constexpr std::int64_t kTicksPerSecond = 10'000'000;
constexpr int kFractionDigits = 7;

const sys_days kFirstDay =
    year_month_day{std::chrono::year{0}, std::chrono::January, std::chrono::day{1}};
// The last day counts in full: the range tests add one day and refuse from there on, so
// 9999-12-31T23:59:59.9999999 still passes.
const sys_days kLastDay =
    year_month_day{std::chrono::year{9999}, std::chrono::December, std::chrono::day{31}};

// Reads exactly `count` digits at `pos`, advancing it.
std::optional<int> read_digits(std::string_view text, std::size_t& pos, int count) {
  int value = 0;
  for (int i = 0; i < count; ++i, ++pos) {
    // Too few digits is a failure, so "2026-2-27" stops at the month. Whether the value makes
    // sense is checked later, by the parser.
    if (pos >= text.size() || text[pos] < '0' || text[pos] > '9') {
      return std::nullopt;
    }
    value = value * 10 + (text[pos] - '0');
  }
  return value;
}

// Moves `pos` only on success, so the caller can try something else at the same place, as the
// parser does with "Z" and then a sign.
bool read_char(std::string_view text, std::size_t& pos, std::string_view allowed) {
  if (pos >= text.size() || allowed.find(text[pos]) == std::string_view::npos) {
    return false;
  }
  ++pos;
  return true;
}

// Reads `count` digits and then one of the `separators`.
std::optional<int> read_field(std::string_view text, std::size_t& pos, int count,
                              std::string_view separators) {
  const auto value = read_digits(text, pos, count);
  if (!value || !read_char(text, pos, separators)) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

std::optional<TimePoint> parse_rfc3339(std::string_view text) {
  std::size_t pos = 0;
  // A failed read leaves `pos` anywhere; the result is refused all the same.
  const auto year = read_field(text, pos, 4, "-");
  const auto month = read_field(text, pos, 2, "-");
  const auto day = read_field(text, pos, 2, "Tt");
  const auto hour = read_field(text, pos, 2, ":");
  const auto minute = read_field(text, pos, 2, ":");
  const auto second = read_digits(text, pos, 2);
  if (!year || !month || !day || !hour || !minute || !second) {
    return std::nullopt;
  }

  std::int64_t fraction_ticks = 0;
  if (read_char(text, pos, ".")) {
    int digits = 0;
    // Each digit is worth a tenth of the one before: ".25" adds 2 * 1,000,000 and 5 * 100,000,
    // which makes 2,500,000 ticks.
    std::int64_t scale = kTicksPerSecond;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
      if (++digits > kFractionDigits) {
        return std::nullopt;
      }
      scale /= 10;
      fraction_ticks += (text[pos] - '0') * scale;
      ++pos;
    }
    // A point needs at least one digit after it, so "10:15:00.Z" is refused.
    if (digits == 0) {
      return std::nullopt;
    }
  }

  int offset_minutes = 0;
  if (!read_char(text, pos, "Zz")) {
    if (pos >= text.size() || (text[pos] != '+' && text[pos] != '-')) {
      return std::nullopt;
    }
    const int sign = text[pos] == '-' ? -1 : 1;
    ++pos;
    const auto offset_hours = read_field(text, pos, 2, ":");
    const auto offset_mins = read_digits(text, pos, 2);
    if (!offset_hours || !offset_mins || *offset_hours > 23 || *offset_mins > 59) {
      return std::nullopt;
    }
    offset_minutes = sign * (*offset_hours * 60 + *offset_mins);
  }
  // Anything after the offset, even a space, makes the text invalid.
  if (pos != text.size()) {
    return std::nullopt;
  }

  const year_month_day date{std::chrono::year{*year},
                            std::chrono::month{static_cast<unsigned>(*month)},
                            std::chrono::day{static_cast<unsigned>(*day)}};
  // ok() knows month lengths and leap years, so 2026-02-29 is refused. So is second 60, the leap
  // second.
  if (!date.ok() || *hour > 23 || *minute > 59 || *second > 59) {
    return std::nullopt;
  }

  // Years 0000-9999 are well inside the range of Ticks, so nothing here can
  // overflow; the range check after the offset keeps the result writable.
  const std::int64_t local_seconds =
      static_cast<std::int64_t>(sys_days{date}.time_since_epoch().count()) * 86'400 +
      std::int64_t{*hour} * 3600 + std::int64_t{*minute} * 60 + *second;
  // Local time is UTC plus the offset, hence the subtraction: 20:00 at "-05:30" (-330 minutes)
  // becomes 01:30 UTC on the next day.
  const std::int64_t utc_seconds = local_seconds - std::int64_t{offset_minutes} * 60;
  const TimePoint time{Ticks{utc_seconds * kTicksPerSecond + fraction_ticks}};
  if (time < kFirstDay || time >= kLastDay + days{1}) {
    return std::nullopt;
  }
  return time;
}

std::optional<std::string> format_rfc3339(TimePoint time) {
  if (time < kFirstDay || time >= kLastDay + days{1}) {
    return std::nullopt;
  }
  // floor rounds towards the past, also before 1970, so the ticks within the day are not negative.
  const auto day_start = std::chrono::floor<days>(time);
  const year_month_day date{sys_days{day_start}};
  const std::int64_t ticks_in_day = (time - day_start).count();
  const std::int64_t seconds_in_day = ticks_in_day / kTicksPerSecond;
  std::int64_t fraction = ticks_in_day % kTicksPerSecond;

  char buffer[40];
  int length = std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02lld:%02lld:%02lld",
                             static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                             static_cast<unsigned>(date.day()),
                             static_cast<long long>(seconds_in_day / 3600),
                             static_cast<long long>(seconds_in_day / 60 % 60),
                             static_cast<long long>(seconds_in_day % 60));
  std::string text(buffer, static_cast<std::size_t>(length));
  if (fraction != 0) {
    int digits = kFractionDigits;
    // Drops trailing zeros and narrows the width with them: 500,000 ticks end as 5 with two
    // digits, and the zero padding below writes ".05". The loop ends because the fraction is not
    // zero.
    while (fraction % 10 == 0) {
      fraction /= 10;
      --digits;
    }
    length =
        std::snprintf(buffer, sizeof buffer, ".%0*lld", digits, static_cast<long long>(fraction));
    text.append(buffer, static_cast<std::size_t>(length));
  }
  text += 'Z';
  return text;
}

}  // namespace app::dashboard::tools
