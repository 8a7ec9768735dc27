#include "view/age_buckets.hpp"

#include <chrono>

#include "dashboard/projection.hpp"

namespace app::dashboard::tools {

AgeBucket age_bucket(const std::optional<TimePoint>& updated_at, TimePoint now) {
  if (!updated_at) {
    return AgeBucket::Never;
  }
  if (!is_stale(updated_at, now)) {
    // Not stale: refreshed at most STALE_AFTER ago, or after now. Compared
    // as instants, so no age is worked out that could overflow.
    return *updated_at > now - std::chrono::hours{1} ? AgeBucket::UnderAnHour : AgeBucket::Fresh;
  }
  if (*updated_at > now - std::chrono::hours{24}) {
    return AgeBucket::UnderADay;
  }
  return *updated_at > now - std::chrono::days{7} ? AgeBucket::UnderAWeek : AgeBucket::Older;
}

}  // namespace app::dashboard::tools
