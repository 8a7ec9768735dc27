// Many threads project the same read-only snapshots, with avatar files on
// disk, and every thread must get exactly the cards of a single-threaded run.
// Built into the ThreadSanitizer run as well as the ordinary one.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "card_printer.hpp"
#include "dashboard/avatar.hpp"
#include "dashboard/projection.hpp"
#include "temporary_data_home.hpp"
#include "varied_snapshots.hpp"

namespace app::dashboard {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kSnapshotCount = 3000;
constexpr std::size_t kAvatarKeys = 16;
constexpr std::size_t kThreads = 8;

// The avatar key of this test's snapshots: a name no other test gives a
// file, since on Windows every test program shares the user's one avatar
// folder.
std::string avatar_key(std::size_t key) { return "shared-cache-test-" + std::to_string(key); }

// Puts files in the avatar cache for every other avatar key and removes
// them afterwards. Outside Windows the cache lives in a temporary data folder.
class SharedAvatarCache : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto folder = avatar_cache_dir();
    ASSERT_TRUE(folder.has_value());
    fs::create_directories(*folder);
    for (std::size_t key = 0; key < kAvatarKeys; key += 2) {
      const fs::path file = *folder / (avatar_key(key) + ".png");
      std::ofstream(file) << "png";
      written_.push_back(file);
    }
  }

  void TearDown() override {
    std::error_code ignored;
    for (const fs::path& file : written_) {
      fs::remove(file, ignored);
    }
  }

#ifndef _WIN32
  // Elsewhere the cache is the user's own roaming folder.
  const testing::TemporaryDataHome data_home_{"avatar-threads"};
#endif
  std::vector<fs::path> written_;
};

TEST_F(SharedAvatarCache, threads_get_the_cards_of_a_single_threaded_run) {
  std::vector<DashboardSnapshot> snapshots = testing::varied_snapshots(kSnapshotCount, kAvatarKeys);
  for (std::size_t i = 0; i < snapshots.size(); i += 3) {
    snapshots[i].avatar_key = avatar_key(i % kAvatarKeys);  // where varied_snapshots gives one
  }
  const TimePoint now{std::chrono::seconds{100'000}};
  const std::vector<DashboardCard> expected = project_snapshots(snapshots, "shop", now);

  // The run must exercise both sides of every rule that touches the disk.
  std::size_t with_avatar = 0;
  std::size_t stale = 0;
  for (const DashboardCard& card : expected) {
    with_avatar += card.avatar_path.has_value() ? 1U : 0U;
    stale += card.stale ? 1U : 0U;
  }
  ASSERT_GT(with_avatar, 0U);
  ASSERT_LT(with_avatar, kSnapshotCount / 3);
  ASSERT_GT(stale, 0U);
  ASSERT_LT(stale, kSnapshotCount);

  std::vector<std::vector<DashboardCard>> results(kThreads);
  std::vector<std::vector<OptText>> avatar_paths(kThreads);
  {
    std::vector<std::jthread> threads;
    for (std::size_t t = 0; t < kThreads; ++t) {
      threads.emplace_back([&, t] {
        results[t] = project_snapshots(snapshots, "shop", now);
        for (const DashboardSnapshot& snapshot : snapshots) {
          avatar_paths[t].push_back(cached_avatar_path(snapshot.avatar_key));
        }
      });
    }
  }

  for (std::size_t t = 0; t < kThreads; ++t) {
    ASSERT_EQ(results[t].size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      ASSERT_EQ(results[t][i], expected[i]) << "thread " << t << ", snapshot " << i;
      ASSERT_EQ(avatar_paths[t][i], expected[i].avatar_path) << "thread " << t << ", " << i;
    }
  }
}

}  // namespace
}  // namespace app::dashboard
