// The dashboard projection: turns order snapshots into dashboard cards.
//
// `project_snapshots` is the entry point. It reads the snapshots, never
// changes them, and returns new cards that own copies of everything they
// carry, so the snapshots may be dropped as soon as it returns. The caller
// passes the current time; nothing here reads a clock.
//
// The projection cannot fail: every rule has a defined result for absent or
// empty input. Its one outside effect is the read-only file-system query of
// the avatar lookup (avatar.hpp). It holds no state and may run on several
// threads at once.
#pragma once

#include <chrono>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "dashboard/records.hpp"

namespace app::dashboard {

// Data older than this is stale.
inline constexpr Ticks STALE_AFTER = std::chrono::hours{12};

// One card per snapshot, in the snapshots' order.
std::vector<DashboardCard> project_snapshots(std::span<const DashboardSnapshot> snapshots,
                                             std::string_view store_slug, TimePoint now);

// The card for one snapshot. `store_slug` names the shop in the admin links.
DashboardCard project_snapshot(const DashboardSnapshot& snapshot, std::string_view store_slug,
                               TimePoint now);

// True when the data was refreshed strictly more than STALE_AFTER before
// `now`. Never refreshed, or refreshed after `now`, is not stale. Exact at
// 100 ns and defined for every pair of instants.
bool is_stale(std::optional<TimePoint> updated_at, TimePoint now);

// The dashboard's short label for a carrier status, compared exactly:
// "In Transit" -> "Shipped", "Delivered" -> "Delivered",
// "Return Underway" -> "Returning", "Returned" -> "Returned"; any other
// text, "Shipped" and "delivered" included, has none.
std::optional<std::string_view> tracking_status_label(std::string_view status);

// The latest labelled tracking status among some snapshots.
struct TrackingSummary {
  Text label;  // empty when no snapshot has a labelled status
  Text date;   // the chosen snapshot's tracking date, empty when absent
  TextList items;

  bool operator==(const TrackingSummary&) const = default;
};

// Among the snapshots whose status has a label, the one with the greatest
// tracking date (compared as bytes, absent as empty, the last one on a tie):
// its label, its date and a copy of its items.
TrackingSummary latest_tracking_summary(std::span<const DashboardSnapshot> snapshots);

}  // namespace app::dashboard
