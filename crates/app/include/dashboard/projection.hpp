// The dashboard projection: turns order snapshots into dashboard cards.
//
// `project_snapshots` is the entry point. It reads the snapshots, never
// changes them, and returns new cards that own copies of everything they
// carry, so the snapshots may be dropped as soon as it returns. The caller
// passes the current time; nothing here reads a clock.
//
// The projection cannot fail: every rule has a defined result for absent or
// empty input, and texts that are not valid UTF-8 are copied as they are.
// Running out of memory is the one exception (std::bad_alloc) any function
// here that returns texts may throw; the noexcept ones never throw. Its one
// outside effect is the read-only file-system query of the avatar lookup
// (avatar.hpp). It holds no state.
//
// Threads: any number of threads may project at once. The overloads without
// an AvatarCache find the avatar folder once per call, from the environment
// (AvatarCache::from_environment, see avatar.hpp), so no thread may change
// the environment meanwhile; the overloads that take an AvatarCache read no
// environment at all. A program that projects in many calls makes one
// AvatarCache and passes it to each.
#pragma once

#include <array>
#include <chrono>
#include <concepts>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <ranges>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "avatar.hpp"
#include "export.hpp"
#include "records.hpp"

// The rest needs C++20; export.hpp says so once below it.
#if defined(ZEPHRIN_DASHBOARD_CXX20)

namespace app::dashboard {
inline namespace ZEPHRIN_DASHBOARD_ABI {

// Data older than this is stale.
inline constexpr Ticks STALE_AFTER = std::chrono::hours{12};

// The status a card shows when its snapshot has no tracking status.
inline constexpr std::string_view MISSING_STATUS = "Missing";

// The status the card of `snapshot` shows: its tracking status as it is
// (the empty text included), or MISSING_STATUS when it has none. A view of
// the snapshot's own text, or of static text.
ZEPHRIN_DASHBOARD_EXPORT std::string_view card_status(const DashboardSnapshot& snapshot) noexcept;

// One card per snapshot, in the snapshots' order. The avatars are looked
// for in the folder `avatar_cache_dir()` gives at the start of the call.
ZEPHRIN_DASHBOARD_EXPORT std::vector<DashboardCard> project_snapshots(
    std::span<const DashboardSnapshot> snapshots, std::string_view store_slug, TimePoint now);

// One card per snapshot, with the avatars looked for in `avatars`. The
// caller resolves them once, or gives none for no look-up at all.
ZEPHRIN_DASHBOARD_EXPORT std::vector<DashboardCard> project_snapshots(
    std::span<const DashboardSnapshot> snapshots, std::string_view store_slug, TimePoint now,
    const AvatarCache& avatars);

// The card for one snapshot. `store_slug` names the shop in the admin links.
// Its avatar is looked for in the folder of the moment.
ZEPHRIN_DASHBOARD_EXPORT DashboardCard project_snapshot(const DashboardSnapshot& snapshot,
                                                        std::string_view store_slug, TimePoint now);

// The card for one snapshot, with its avatar looked for in `avatars`.
ZEPHRIN_DASHBOARD_EXPORT DashboardCard project_snapshot(const DashboardSnapshot& snapshot,
                                                        std::string_view store_slug, TimePoint now,
                                                        const AvatarCache& avatars);

// The card for a snapshot the caller gives up, moved rather than copied.
// Its texts and lists move into the card, and the snapshot is left valid
// but unspecified.
ZEPHRIN_DASHBOARD_EXPORT DashboardCard project_snapshot(DashboardSnapshot&& snapshot,
                                                        std::string_view store_slug, TimePoint now);
ZEPHRIN_DASHBOARD_EXPORT DashboardCard project_snapshot(DashboardSnapshot&& snapshot,
                                                        std::string_view store_slug, TimePoint now,
                                                        const AvatarCache& avatars);

// Any input range of snapshots: a std::deque or std::list, a view
// (filtered, transformed, taken), anything std::ranges can walk once. A
// range of rvalues (a transform whose function returns a snapshot by value,
// moved out of the caller's or made new) moves each one into its card, as
// does a container given up (OwnedSnapshots below).
template <typename Range>
concept SnapshotRange = std::ranges::input_range<Range> &&
    (std::convertible_to<std::ranges::range_reference_t<Range>, const DashboardSnapshot&>);

// A container of snapshots the caller gives up (an rvalue std::vector,
// std::deque, std::list): not a view, and not a range of const snapshots,
// so that its snapshots are the caller's to move from.
template <typename Container>
concept OwnedSnapshots =
    !std::is_lvalue_reference_v<Container> && std::ranges::forward_range<Container> &&
    !std::ranges::view<std::remove_cv_t<Container>> &&
    std::same_as<std::ranges::range_reference_t<Container>, DashboardSnapshot&>;

// Writes one card per snapshot through `out`, with the avatars looked for
// in `avatars`. A container given up (std::move(snapshots)) has each
// snapshot moved into its card, as project_snapshots does.
template <SnapshotRange Range, std::output_iterator<DashboardCard> Out>
Out project_snapshots_to(Range&& snapshots, std::string_view store_slug, TimePoint now, Out out,
                         const AvatarCache& avatars) {
  for (auto&& snapshot : snapshots) {
    if constexpr (OwnedSnapshots<Range>) {
      *out = project_snapshot(std::move(snapshot), store_slug, now, avatars);
    } else {
      *out = project_snapshot(std::forward<decltype(snapshot)>(snapshot), store_slug, now, avatars);
    }
    ++out;
  }
  return out;
}

// Writes one card per snapshot, in order, through `out`. That may be into
// a vector of the caller's (std::back_inserter), a preallocated span, a
// stream of their own; the result is `out` past the last card. The avatar
// folder is found once, at the start of the call.
template <SnapshotRange Range, std::output_iterator<DashboardCard> Out>
Out project_snapshots_to(Range&& snapshots, std::string_view store_slug, TimePoint now, Out out) {
  return project_snapshots_to(std::forward<Range>(snapshots), store_slug, now, std::move(out),
                              AvatarCache::from_environment());
}

// One card per snapshot of a container the caller gives up, moved rather
// than copied. Each snapshot moves into its card and is left valid but
// unspecified; the cards are those the snapshots would give as they were.
//
//   std::vector<DashboardCard> cards = project_snapshots(std::move(snapshots), slug, now);
template <OwnedSnapshots Container>
std::vector<DashboardCard> project_snapshots(Container&& snapshots, std::string_view store_slug,
                                             TimePoint now) {
  return project_snapshots(std::forward<Container>(snapshots), store_slug, now,
                           AvatarCache::from_environment());
}

// One card per snapshot of a container given up, with the avatars looked
// for in `avatars`.
template <OwnedSnapshots Container>
std::vector<DashboardCard> project_snapshots(Container&& snapshots, std::string_view store_slug,
                                             TimePoint now, const AvatarCache& avatars) {
  // A plain loop: clang 14 cannot compile a subrange of move iterators.
  std::vector<DashboardCard> cards;
  if constexpr (std::ranges::sized_range<Container>) {
    cards.reserve(static_cast<std::size_t>(std::ranges::size(snapshots)));
  }
  for (DashboardSnapshot& snapshot : snapshots) {
    cards.push_back(project_snapshot(std::move(snapshot), store_slug, now, avatars));
  }
  return cards;
}

// One card per snapshot of any other input range. A contiguous range goes
// to the std::span overloads, and a container given up to those that move.
template <SnapshotRange Range>
requires(!std::convertible_to<Range, std::span<const DashboardSnapshot>> && !OwnedSnapshots<Range>)
    std::vector<DashboardCard> project_snapshots(Range&& snapshots, std::string_view store_slug,
                                                 TimePoint now) {
  std::vector<DashboardCard> cards;
  if constexpr (std::ranges::sized_range<Range>) {
    cards.reserve(static_cast<std::size_t>(std::ranges::size(snapshots)));
  }
  project_snapshots_to(std::forward<Range>(snapshots), store_slug, now, std::back_inserter(cards));
  return cards;
}

// One card per snapshot of any other input range, with the avatars looked
// for in `avatars`.
template <SnapshotRange Range>
requires(!std::convertible_to<Range, std::span<const DashboardSnapshot>> && !OwnedSnapshots<Range>)
    std::vector<DashboardCard> project_snapshots(Range&& snapshots, std::string_view store_slug,
                                                 TimePoint now, const AvatarCache& avatars) {
  std::vector<DashboardCard> cards;
  if constexpr (std::ranges::sized_range<Range>) {
    cards.reserve(static_cast<std::size_t>(std::ranges::size(snapshots)));
  }
  project_snapshots_to(std::forward<Range>(snapshots), store_slug, now, std::back_inserter(cards),
                       avatars);
  return cards;
}

// One card per snapshot of a braced list: project_snapshots({first, second}, ...).
inline std::vector<DashboardCard> project_snapshots(
    std::initializer_list<DashboardSnapshot> snapshots, std::string_view store_slug,
    TimePoint now) {
  return project_snapshots(std::span(snapshots.begin(), snapshots.size()), store_slug, now);
}

// One card per snapshot of a braced list, with the avatars looked for in
// `avatars`.
inline std::vector<DashboardCard> project_snapshots(
    std::initializer_list<DashboardSnapshot> snapshots, std::string_view store_slug, TimePoint now,
    const AvatarCache& avatars) {
  return project_snapshots(std::span(snapshots.begin(), snapshots.size()), store_slug, now,
                           avatars);
}

// True when the data was refreshed strictly more than STALE_AFTER before
// `now`. Never refreshed, or refreshed after `now`, is not stale. Exact at
// 100 ns and defined for every pair of instants. As (updated_at, now):
//   ("2026-02-27T00:00:00Z", "2026-02-27T12:00:00.0000001Z") -> true
//   ("2026-02-27T00:00:00Z", "2026-02-27T12:00:00Z") -> false
//   ("none", "2026-02-27T12:00:00Z") -> false
//   ("2026-02-28T00:00:00Z", "2026-02-27T00:00:00Z") -> false
ZEPHRIN_DASHBOARD_EXPORT bool is_stale(std::optional<TimePoint> updated_at, TimePoint now) noexcept;

// A carrier status and the dashboard's short label for it.
struct TrackingStatusLabel {
  std::string_view carrier_status;  // e.g. "In Transit"
  std::string_view label;           // e.g. "Shipped"
};

// The carrier statuses that have a label, in the order a shipment goes
// through them. The one list of the labels: views that count or colour
// statuses walk it rather than naming the labels again.
inline constexpr std::array<TrackingStatusLabel, 4> TRACKING_STATUS_LABELS{{
    {"In Transit", "Shipped"},
    {"Delivered", "Delivered"},
    {"Return Underway", "Returning"},
    {"Returned", "Returned"},
}};

// The dashboard's short label for a carrier status, compared exactly; any
// other text has none. The label is a view of static text.
//   "In Transit" -> "Shipped", "Delivered" -> "Delivered"
//   "Return Underway" -> "Returning", "Returned" -> "Returned"
//   "Shipped", "delivered", "" -> none
ZEPHRIN_DASHBOARD_EXPORT std::optional<std::string_view> tracking_status_label(
    std::string_view status) noexcept;

// The latest labelled tracking status among some snapshots.
struct TrackingSummary {
  Text label{};      // empty when no snapshot has a labelled status
  Text date{};       // the chosen snapshot's tracking date, empty when absent
  TextList items{};  // a copy of the chosen snapshot's items

  bool operator==(const TrackingSummary&) const = default;  // field by field
};

// The latest labelled tracking status among `snapshots`. Of the snapshots
// whose status has a label, the one with the greatest tracking date
// (compared as bytes, absent as empty, the last one on a tie) gives its
// label, its date and a copy of its items.
ZEPHRIN_DASHBOARD_EXPORT TrackingSummary
latest_tracking_summary(std::span<const DashboardSnapshot> snapshots);

}  // namespace ZEPHRIN_DASHBOARD_ABI
}  // namespace app::dashboard

#endif  // ZEPHRIN_DASHBOARD_CXX20
