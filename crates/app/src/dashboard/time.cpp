#include "dashboard/time.hpp"

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <variant>

#include "dashboard/internal/rfc3339.hpp"

namespace app::dashboard {
inline namespace ZEPHRIN_DASHBOARD_ABI {

namespace {

using std::chrono::days;
using std::chrono::sys_days;
using std::chrono::year_month_day;

constexpr std::int64_t kTicksPerSecond = 10'000'000;
constexpr int kFractionDigits = 7;  // of a second, in Ticks

const sys_days kFirstDay =
    year_month_day{std::chrono::year{0}, std::chrono::January, std::chrono::day{1}};
const sys_days kLastDay =
    year_month_day{std::chrono::year{9999}, std::chrono::December, std::chrono::day{31}};

// Reads exactly `count` digits at `pos`, advancing it.
std::optional<int> read_digits(std::string_view text, std::size_t& pos, int count) {
  int value = 0;
  for (int i = 0; i < count; ++i, ++pos) {
    if (pos >= text.size() || text[pos] < '0' || text[pos] > '9') {
      return std::nullopt;
    }
    value = value * 10 + (text[pos] - '0');
  }
  return value;
}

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

std::variant<TimePoint, TimeError> parse_rfc3339_explained(std::string_view text) noexcept {
  const auto refused = [](std::string_view reason) { return TimeError{reason}; };
  std::size_t pos = 0;
  // A failed read leaves `pos` anywhere; the result is refused all the same.
  const auto year = read_field(text, pos, 4, "-");
  const auto month = read_field(text, pos, 2, "-");
  const auto day = read_digits(text, pos, 2);
  if (!year || !month || !day) {
    return refused("not an RFC 3339 time: expected a date as YYYY-MM-DD");
  }
  if (!read_char(text, pos, "Tt ")) {  // RFC 3339 5.6 allows a space for the T
    return refused("not an RFC 3339 time: expected a T and the time of day after the date");
  }
  const auto hour = read_field(text, pos, 2, ":");
  const auto minute = read_field(text, pos, 2, ":");
  const auto second = read_digits(text, pos, 2);
  if (!hour || !minute || !second) {
    return refused("not an RFC 3339 time: expected the time of day as hh:mm:ss");
  }

  std::int64_t fraction_ticks = 0;
  if (read_char(text, pos, ".")) {
    // Digits past the seventh are below the resolution of Ticks: dropping
    // them rounds toward the past.
    const std::size_t first_digit = pos;
    std::int64_t scale = kTicksPerSecond;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
      scale /= 10;
      fraction_ticks += (text[pos] - '0') * scale;
      ++pos;
    }
    if (pos == first_digit) {
      return refused("no digits after the decimal point");
    }
  }

  int offset_minutes = 0;
  if (!read_char(text, pos, "Zz")) {
    if (pos >= text.size()) {
      return refused("no offset: end the time with Z or +hh:mm");
    }
    if (text[pos] != '+' && text[pos] != '-') {
      return refused("unexpected text after the time of day");
    }
    const int sign = text[pos] == '-' ? -1 : 1;
    ++pos;
    const auto offset_hours = read_field(text, pos, 2, ":");
    const auto offset_mins = read_digits(text, pos, 2);
    if (!offset_hours || !offset_mins) {
      return refused("expected the offset as +hh:mm or -hh:mm");
    }
    if (*offset_hours > 23 || *offset_mins > 59) {
      return refused("offset out of range");
    }
    offset_minutes = sign * (*offset_hours * 60 + *offset_mins);
  }
  if (pos != text.size()) {
    return refused("unexpected text after the offset");
  }

  if (*month < 1 || *month > 12) {
    return refused("month out of range");
  }
  const year_month_day date{std::chrono::year{*year},
                            std::chrono::month{static_cast<unsigned>(*month)},
                            std::chrono::day{static_cast<unsigned>(*day)}};
  if (!date.ok()) {
    return refused("day out of range for the month");
  }
  if (*hour > 23) {
    return refused("hour out of range");
  }
  if (*minute > 59) {
    return refused("minute out of range");
  }
  if (*second > 60) {
    return refused("second out of range");
  }
  int whole_second = *second;
  if (whole_second == 60) {
    // A leap second: the last tick of the minute, the latest instant that
    // is still before the next minute.
    whole_second = 59;
    fraction_ticks = kTicksPerSecond - 1;
  }

  // Years 0000-9999 are well inside the range of Ticks, so nothing here can
  // overflow; the range check after the offset keeps the result writable.
  const std::int64_t local_seconds =
      static_cast<std::int64_t>(sys_days{date}.time_since_epoch().count()) * 86'400 +
      std::int64_t{*hour} * 3600 + std::int64_t{*minute} * 60 + whole_second;
  const std::int64_t utc_seconds = local_seconds - std::int64_t{offset_minutes} * 60;
  const TimePoint time{Ticks{utc_seconds * kTicksPerSecond + fraction_ticks}};
  if (time < kFirstDay || time >= kLastDay + days{1}) {
    return refused("outside the years 0000 to 9999 in UTC");
  }
  return time;
}

namespace {

// "YYYY-MM-DDThh:mm:ss", then ".fffffff" without trailing zeros, then "Z";
// a year outside 0000 to 9999 signed, as ISO 8601's expanded years.
void append_any_year(std::string& out, TimePoint time) {
  // The day and the ticks into it, in integers: near the ends of Ticks'
  // range, the start of the day itself may lie outside it.
  constexpr std::int64_t kTicksPerDay = kTicksPerSecond * 86'400;
  const std::int64_t ticks = time.time_since_epoch().count();
  const bool before_midnight = ticks % kTicksPerDay < 0;
  const std::int64_t ticks_in_day = ticks % kTicksPerDay + (before_midnight ? kTicksPerDay : 0);
  const year_month_day date{sys_days{days{ticks / kTicksPerDay - (before_midnight ? 1 : 0)}}};
  const std::int64_t seconds_in_day = ticks_in_day / kTicksPerSecond;
  const std::int64_t fraction = ticks_in_day % kTicksPerSecond;

  const int year = static_cast<int>(date.year());
  if (year < 0 || year > 9999) {
    out += year < 0 ? '-' : '+';
    // By hand: std::to_string's helpers would be exported from a shared build.
    char digits[8] = {};
    std::size_t count = 0;
    for (int rest = std::abs(year); rest != 0 || count < 4; rest /= 10) {
      digits[count++] = static_cast<char>('0' + rest % 10);
    }
    while (count > 0) {
      out += digits[--count];
    }
  }
  char text[28] = "0000-00-00T00:00:00.0000000";
  const auto put = [&text](std::size_t end, std::int64_t value, int digits) {
    for (int i = 1; i <= digits; ++i, value /= 10) {
      text[end - static_cast<std::size_t>(i)] = static_cast<char>('0' + value % 10);
    }
  };
  put(4, year < 0 || year > 9999 ? 0 : year, 4);
  put(7, static_cast<unsigned>(date.month()), 2);
  put(10, static_cast<unsigned>(date.day()), 2);
  put(13, seconds_in_day / 3600, 2);
  put(16, seconds_in_day / 60 % 60, 2);
  put(19, seconds_in_day % 60, 2);
  std::size_t length = 19;
  if (fraction != 0) {
    put(27, fraction, kFractionDigits);
    length = 27;
    while (text[length - 1] == '0') {
      --length;
    }
  }
  const bool expanded = year < 0 || year > 9999;
  out.append(text + (expanded ? 4 : 0), length - (expanded ? 4 : 0));
  out += 'Z';
}

bool in_range(TimePoint time) { return time >= kFirstDay && time < kLastDay + days{1}; }

}  // namespace

bool internal::append_rfc3339(std::string& out, TimePoint time) {
  if (!in_range(time)) {
    return false;
  }
  append_any_year(out, time);
  return true;
}

std::optional<std::string> internal::format_rfc3339_in_range(TimePoint time) {
  if (!in_range(time)) {
    return std::nullopt;
  }
  return format_rfc3339(time);
}

std::optional<TimePoint> parse_rfc3339(std::string_view text) noexcept {
  auto parsed = parse_rfc3339_explained(text);
  if (const auto* time = std::get_if<TimePoint>(&parsed)) {
    return *time;
  }
  return std::nullopt;
}

std::string format_rfc3339(TimePoint time) {
  std::string text;
  append_any_year(text, time);
  return text;
}

}  // namespace ZEPHRIN_DASHBOARD_ABI
}  // namespace app::dashboard
