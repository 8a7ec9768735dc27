// What a snapshot given up costs: projecting a container moved in takes its
// texts and lists over, so it allocates far less than projecting a copy.
// A program of its own, since it counts every allocation through a
// replaced global operator new.

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <deque>
#include <new>
#include <string>
#include <vector>

#include "dashboard/projection.hpp"
#include "varied_snapshots.hpp"

namespace {

std::atomic<std::size_t> allocations{0};

}  // namespace

// The array and nothrow forms call these, so they are counted too.
void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* block = std::malloc(size == 0 ? 1 : size)) {
    return block;
  }
  throw std::bad_alloc();
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t /*size*/) noexcept { std::free(block); }

namespace app::dashboard {
namespace {

const TimePoint kNow{std::chrono::seconds{1'772'366'400}};

// The allocations `call` makes.
template <typename Call>
std::size_t allocations_of(Call&& call) {
  const std::size_t before = allocations.load();
  call();
  return allocations.load() - before;
}

// Snapshots whose name and one item are longer than any short-string
// buffer, so that each of them is one allocation to copy and none to move.
std::vector<DashboardSnapshot> long_text_snapshots() {
  std::vector<DashboardSnapshot> snapshots = testing::varied_snapshots(200, 2);
  for (DashboardSnapshot& snapshot : snapshots) {
    snapshot.customer_name += std::string(64, 'n');
    snapshot.items.emplace_back(64, 'i');
  }
  return snapshots;
}

template <typename Container>
void expect_moving_in_saves_the_copies() {
  const std::vector<DashboardSnapshot> snapshots = long_text_snapshots();
  Container copied_from(snapshots.begin(), snapshots.end());
  Container moved_in(snapshots.begin(), snapshots.end());
  const std::size_t copying =
      allocations_of([&] { (void)project_snapshots(copied_from, "shop", kNow); });
  const std::size_t moving =
      allocations_of([&] { (void)project_snapshots(std::move(moved_in), "shop", kNow); });
  // A copy allocates at least the name, the list of items and the long
  // item of every snapshot again; moving allocates none of them.
  EXPECT_LE(moving + 3 * snapshots.size(), copying)
      << "moving " << moving << ", copying " << copying;
}

TEST(project_snapshots, allocates_no_text_of_a_vector_moved_in) {
  expect_moving_in_saves_the_copies<std::vector<DashboardSnapshot>>();
}

TEST(project_snapshots, allocates_no_text_of_a_deque_moved_in) {
  expect_moving_in_saves_the_copies<std::deque<DashboardSnapshot>>();
}

}  // namespace
}  // namespace app::dashboard
