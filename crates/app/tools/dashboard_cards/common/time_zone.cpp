/*
 * Turns the text a user names a time zone with into a TimeZone, and writes instants as local times
 * in it. Parsing tries UTC's names, then a fixed offset, then the system's rules, and the first
 * form that matches wins. Formatting asks the zone for its offset at the instant, shifts the
 * instant by it, and writes that offset after the shifted reading. Nothing here throws for bad
 * text or an unwritable time: both come back as an empty optional.
 */
#include "common/time_zone.hpp"

#include <cstdint>
#include <cstdlib>

#include "dashboard/internal/rfc3339.hpp"

namespace app::dashboard::tools {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The number that the two digits at `text[at]` write, if they are digits.
std::optional<int> two_digits(std::string_view text, std::size_t at) {
  // The length is tested first, so a text that ends early is refused before either index is read.
  if (at + 2 > text.size() || !is_digit(text[at]) || !is_digit(text[at + 1])) {
    return std::nullopt;
  }
  return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

// Only `text` is folded, and only its ASCII letters; `upper` must already be in capitals or
// nothing matches.
bool equal_ignoring_case(std::string_view text, std::string_view upper) {
  if (text.size() != upper.size()) {
    return false;
  }
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if ((c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c) != upper[i]) {
      return false;
    }
  }
  return true;
}

// Holds for 0 to 99 only; a larger value would give a first character past '9'.
void append_two_digits(std::string& out, std::int64_t value) {
  out += static_cast<char>('0' + value / 10);
  out += static_cast<char>('0' + value % 10);
}

// "+02:00", "-05:30", "+00:53:28".
std::string offset_text(std::chrono::seconds offset) {
  // Split without its sign, which is written once in front: -5400 seconds gives 1 and 30,
  // "-01:30".
  const std::int64_t seconds = std::abs(offset.count());
  std::string text(1, offset.count() < 0 ? '-' : '+');
  append_two_digits(text, seconds / 3600);
  text += ':';
  append_two_digits(text, seconds / 60 % 60);
  if (seconds % 60 != 0) {
    text += ':';
    append_two_digits(text, seconds % 60);
  }
  return text;
}

}  // namespace

bool names_utc(std::string_view name) {
  for (const std::string_view utc :
       {"UTC", "Etc/UTC", "UCT", "Etc/UCT", "Universal", "Etc/Universal", "Zulu", "Etc/Zulu"}) {
    if (name == utc) {
      return true;
    }
  }
  return false;
}

TimeZone::TimeZone(SystemZone rules) {
  // POSIX rules have an empty name, so even rules that stay at zero are kept and show "+00:00"
  // rather than "Z".
  if (!names_utc(rules.name())) {
    rules_ = rules;
  }
}

TimeZone TimeZone::fixed(std::chrono::minutes offset) {
  TimeZone zone;
  zone.fixed_ = offset;
  return zone;
}

std::chrono::seconds TimeZone::offset_at(TimePoint instant) const {
  if (rules_) {
    return rules_->offset_at(instant);
  }
  return fixed_.value_or(std::chrono::minutes{0});
}

std::optional<std::chrono::minutes> parse_utc_offset(std::string_view text) {
  if (text.empty() || (text[0] != '+' && text[0] != '-')) {
    return std::nullopt;
  }
  const auto hours = two_digits(text, 1);
  std::optional<int> minutes = 0;
  // A bare "+02" keeps the zero minutes. "-05:30" reads 5 and 30, and the sign then applies to the
  // sum, -330 minutes.
  if (text.size() == 6 && text[3] == ':') {
    minutes = two_digits(text, 4);
  } else if (text.size() == 5) {
    minutes = two_digits(text, 3);
  } else if (text.size() != 3) {
    return std::nullopt;
  }
  if (!hours || !minutes || *hours > 23 || *minutes > 59) {
    return std::nullopt;
  }
  const std::chrono::minutes offset{*hours * 60 + *minutes};
  return text[0] == '-' ? -offset : offset;
}

std::optional<TimeZone> time_zone_named(std::string_view text) {
  if (text.starts_with(':')) {
    text.remove_prefix(1);
  }
  if (equal_ignoring_case(text, "UTC") || equal_ignoring_case(text, "Z") || names_utc(text)) {
    return TimeZone();
  }
  // A plus sign here means east of Greenwich, the opposite of POSIX rules. "+00:00" gives a fixed
  // zone, not UTC, so its times don't end in "Z".
  if (const auto offset = parse_utc_offset(text)) {
    return TimeZone::fixed(*offset);
  }
  // A name of the database before rules: "EST5EDT" is both, and the
  // database knows its history.
  auto rules = text.starts_with('/') ? SystemZone::at_path(text) : SystemZone::named(text);
  // A path that at_path refuses is not tried again as rules.
  if (!rules && !text.starts_with('/')) {
    rules = SystemZone::posix_rules(text);
  }
  return rules ? std::optional<TimeZone>(TimeZone(*rules)) : std::nullopt;
}

std::optional<std::string> format_local_rfc3339(TimePoint instant, const TimeZone& zone) {
  if (zone.is_utc()) {
    return internal::format_rfc3339_in_range(instant);
  }
  const std::chrono::seconds offset = zone.offset_at(instant);
  // The local reading written as if it were UTC, its "Z" then replaced by
  // the offset.
  const TimePoint max = TimePoint::max();
  const TimePoint min = TimePoint::min();
  // Checked before the addition below, which could overflow; subtracting the offset from the limit
  // on its own side cannot.
  if ((offset > std::chrono::seconds{0} && instant > max - offset) ||
      (offset < std::chrono::seconds{0} && instant < min - offset)) {
    return std::nullopt;
  }
  auto text = internal::format_rfc3339_in_range(instant + offset);
  if (text) {
    text->pop_back();
    *text += offset_text(offset);
  }
  return text;
}

}  // namespace app::dashboard::tools
