// How long ago the cards were refreshed, in the few spans the page's chart
// shows: under an hour and up to the stale threshold, then, stale, up to a
// day, up to a week and older, and never refreshed. The line between the
// second span and the third is the library's own (is_stale), so a card
// counted stale here is one the attention rule calls stale. A card
// refreshed after `now` has no age; like the rule, which does not call it
// stale, it counts under an hour. Pure functions and constant tables, safe
// from any thread.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "common/enum_rows.hpp"
#include "dashboard/records.hpp"

namespace app::dashboard::tools {

enum class AgeBucket : std::uint8_t { UnderAnHour, Fresh, UnderADay, UnderAWeek, Older, Never };

struct AgeBucketRow {
  AgeBucket value{};
  std::string_view wording{};  // "Under 1 h", as the chart labels its bar
  bool stale = false;          // every card of the span is stale
};

inline constexpr std::array kAgeBuckets{
    AgeBucketRow{AgeBucket::UnderAnHour, "Under 1 h", false},
    AgeBucketRow{AgeBucket::Fresh, "1–12 h", false},
    AgeBucketRow{AgeBucket::UnderADay, "12–24 h", true},
    AgeBucketRow{AgeBucket::UnderAWeek, "1–7 days", true},
    AgeBucketRow{AgeBucket::Older, "Older", true},
    AgeBucketRow{AgeBucket::Never, "Never refreshed", false},
};
static_assert(one_row_per_value(kAgeBuckets, AgeBucket::Never));

// The span of a card refreshed at `updated_at`, absent for never, at `now`.
AgeBucket age_bucket(const std::optional<TimePoint>& updated_at, TimePoint now);

}  // namespace app::dashboard::tools
