#include "pipeline/snapshot_relay.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace app::dashboard::tools {
namespace {

DashboardSnapshot numbered(std::size_t number) {
  DashboardSnapshot snapshot;
  snapshot.id = std::to_string(number);
  snapshot.items = {std::string(number % 7, 'x')};  // texts that differ in length
  return snapshot;
}

// Across several batches and a partial last one, each snapshot arrives once
// and in order, though the reader overwrites its own copy at once.
TEST(SnapshotRelay, DeliversEverySnapshotOnceInOrder) {
  for (const std::size_t count : {0U, 1U, 255U, 256U, 257U, 5000U}) {
    SCOPED_TRACE(count);
    std::vector<DashboardSnapshot> seen;
    SnapshotRelay relay([&seen](const DashboardSnapshot& snapshot) { seen.push_back(snapshot); });
    DashboardSnapshot reused;
    for (std::size_t i = 0; i < count; ++i) {
      reused = numbered(i);
      relay(reused);
    }
    relay.finish();
    ASSERT_EQ(seen.size(), count);
    for (std::size_t i = 0; i < count; ++i) {
      ASSERT_EQ(seen[i], numbered(i)) << "snapshot " << i;
    }
  }
}

// The sink's exception reaches the reading thread while it reads, within
// the few batches the relay holds, and no snapshot after the failing one
// reaches the sink.
TEST(SnapshotRelay, ThrowsTheSinksExceptionOnTheReadersThread) {
  std::size_t seen = 0;
  SnapshotRelay relay([&seen](const DashboardSnapshot& snapshot) {
    if (snapshot.id == "300") {
      throw std::runtime_error("full");
    }
    ++seen;
  });
  std::size_t handed = 0;
  const auto feed = [&relay, &handed] {
    for (std::size_t i = 0; i < 100'000; ++i) {
      relay(numbered(i));
      ++handed;
    }
    relay.finish();
  };
  EXPECT_THROW(feed(), std::runtime_error);
  EXPECT_EQ(seen, 300U);
  EXPECT_LT(handed, 10'000U);
}

}  // namespace
}  // namespace app::dashboard::tools
