// A program of another team that takes the library, built with their strict
// warnings: snapshots made with designated initialisers that leave fields
// out, the clock's time turned into a TimePoint, avatars looked for in a
// folder resolved once (here: none), and the version macros.
#include <chrono>
#include <cstdio>
#include <string_view>
#include <vector>

#include "dashboard/projection.hpp"
#include "dashboard/version.hpp"

static_assert(ZEPHRIN_DASHBOARD_VERSION_MAJOR == 0 && ZEPHRIN_DASHBOARD_VERSION_MINOR >= 1);

int main() {
  using namespace app::dashboard;
  const std::vector<DashboardSnapshot> snapshots = {
      {.id = "r-1", .customer_name = "émile", .tracking_status = "In Transit"},
      {.id = "r-2", .customer_name = "Wren", .avatar_key = "c0ffee42", .partial = true},
  };
  const TimePoint now = to_time_point(std::chrono::system_clock::now());
  const AvatarCache no_avatars(std::nullopt);
  const std::vector<DashboardCard> cards =
      project_snapshots(snapshots, "maplecrest7", now, no_avatars);
  std::printf("%s %s (library %s)\n", cards.at(0).initials.c_str(), cards.at(0).status.c_str(),
              ZEPHRIN_DASHBOARD_VERSION_STRING);
  const bool right = cards.at(0).initials == "É" && cards.at(0).latest_status_label == "Shipped" &&
                     !cards.at(1).avatar_path.has_value() &&
                     cards.at(1).readiness == CardReadiness::MissingPartialData &&
                     to_string(cards.at(1).readiness) == std::string_view("MissingPartialData");
  return right ? 0 : 1;
}
