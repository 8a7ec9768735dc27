// A program of another team that takes the library: projects one snapshot
// and checks one field of its card.
#include <cstdio>

#include "dashboard/projection.hpp"

int main() {
  using namespace app::dashboard;
  const DashboardSnapshot snapshot{.id = "r-1", .customer_name = "émile"};
  const auto cards = project_snapshots({&snapshot, 1}, "maplecrest7", TimePoint{});
  std::puts(cards.at(0).initials.c_str());
  return cards.at(0).initials == "É" ? 0 : 1;
}
