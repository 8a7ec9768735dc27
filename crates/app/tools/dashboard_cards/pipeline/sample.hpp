// A small built-in set of snapshots that shows every rule of the
// projection: each status label, a status without one, a missing status, a
// partial payload, a stale and a never-refreshed snapshot, a missing
// contact, non-ASCII initials, and Shopify links.
#pragma once

#include <vector>

#include "dashboard/records.hpp"

namespace app::dashboard::tools {

// Refresh times are set relative to `now`, so the same snapshots are fresh
// or stale whatever the date.
std::vector<DashboardSnapshot> sample_snapshots(TimePoint now);

}  // namespace app::dashboard::tools
