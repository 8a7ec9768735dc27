// What a run costs besides its cards: projecting a container moved in, in
// every form, takes its texts and lists over, so it allocates far less
// than projecting a copy; and a call of many cards finds the avatar folder
// once, not once per card. A program of its own, since it counts every
// allocation through a replaced global operator new and, outside Windows,
// every read of the environment through a replaced getenv.

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <iterator>
#include <list>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "dashboard/projection.hpp"
#include "varied_snapshots.hpp"

namespace {

std::atomic<std::size_t> allocations{0};
std::atomic<std::size_t> environment_reads{0};

}  // namespace

#ifndef _WIN32
extern "C" char** environ;  // NOLINT(readability-identifier-naming): the C library's

// Every read of the environment, counted: the avatar folder is found from
// XDG_DATA_HOME and HOME. Reads `environ` as the C library's own does.
extern "C" char* getenv(const char* name) noexcept {
  environment_reads.fetch_add(1, std::memory_order_relaxed);
  const std::size_t length = std::strlen(name);
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    if (std::strncmp(*entry, name, length) == 0 && (*entry)[length] == '=') {
      return *entry + length + 1;
    }
  }
  return nullptr;
}
#endif

// The array and nothrow forms call these, so they are counted too.
void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* block = std::malloc(size == 0 ? 1 : size)) {
    return block;
  }
  throw std::bad_alloc();
}
// GCC takes the free() in a replaced operator delete for a mismatch with
// operator new when it inlines both (MinGW-w64's at -O3): they are a pair.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t /*size*/) noexcept { std::free(block); }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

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

// The same through project_snapshots_to, into a vector of the caller's.
template <typename Container>
void expect_moving_in_to_saves_the_copies() {
  const std::vector<DashboardSnapshot> snapshots = long_text_snapshots();
  Container copied_from(snapshots.begin(), snapshots.end());
  Container moved_in(snapshots.begin(), snapshots.end());
  std::vector<DashboardCard> copies;
  std::vector<DashboardCard> moves;
  copies.reserve(snapshots.size());
  moves.reserve(snapshots.size());
  const std::size_t copying = allocations_of(
      [&] { (void)project_snapshots_to(copied_from, "shop", kNow, std::back_inserter(copies)); });
  const std::size_t moving = allocations_of([&] {
    (void)project_snapshots_to(std::move(moved_in), "shop", kNow, std::back_inserter(moves));
  });
  EXPECT_LE(moving + 3 * snapshots.size(), copying)
      << "moving " << moving << ", copying " << copying;
  EXPECT_EQ(moves, copies);
}

TEST(project_snapshots_to, allocates_no_text_of_a_container_moved_in) {
  expect_moving_in_to_saves_the_copies<std::vector<DashboardSnapshot>>();
  expect_moving_in_to_saves_the_copies<std::deque<DashboardSnapshot>>();
  expect_moving_in_to_saves_the_copies<std::list<DashboardSnapshot>>();
}

#ifndef _WIN32
// Every call without an AvatarCache finds the folder once, however many
// cards it projects: at most the two variables it reads, XDG_DATA_HOME and
// HOME, where once per card would be thousands.
TEST(project_snapshots, finds_the_avatar_folder_once_per_call) {
  const std::vector<DashboardSnapshot> snapshots = testing::varied_snapshots(2000, 16);
  const auto reads_of = [](auto&& call) {
    const std::size_t before = environment_reads.load();
    call();
    return environment_reads.load() - before;
  };
  struct Row {
    const char* what;
    std::size_t reads;
  };
  std::vector<DashboardCard> out;
  const Row rows[] = {
      {"a span", reads_of([&] { (void)project_snapshots(snapshots, "shop", kNow); })},
      {"a deque", reads_of([&] {
         const std::deque<DashboardSnapshot> deque(snapshots.begin(), snapshots.end());
         (void)project_snapshots(deque, "shop", kNow);
       })},
      {"a vector moved in", reads_of([&] {
         std::vector<DashboardSnapshot> moved(snapshots);
         (void)project_snapshots(std::move(moved), "shop", kNow);
       })},
      {"project_snapshots_to", reads_of([&] {
         (void)project_snapshots_to(snapshots, "shop", kNow, std::back_inserter(out));
       })},
      {"project_snapshots_to of a vector moved in", reads_of([&] {
         std::vector<DashboardSnapshot> moved(snapshots);
         (void)project_snapshots_to(std::move(moved), "shop", kNow, std::back_inserter(out));
       })},
      {"with an AvatarCache", reads_of([&] {
         (void)project_snapshots(snapshots, "shop", kNow, AvatarCache(std::nullopt));
       })},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_LE(row.reads, 2U);
  }
  // The counter sees the reads at all: one card with a key reads once more.
  EXPECT_GE(reads_of([&] { (void)project_snapshot(snapshots[0], "shop", kNow); }), 1U);
}
#endif

TEST(project_snapshots, allocates_no_text_of_a_vector_moved_in) {
  expect_moving_in_saves_the_copies<std::vector<DashboardSnapshot>>();
}

TEST(project_snapshots, allocates_no_text_of_a_deque_moved_in) {
  expect_moving_in_saves_the_copies<std::deque<DashboardSnapshot>>();
}

}  // namespace
}  // namespace app::dashboard
