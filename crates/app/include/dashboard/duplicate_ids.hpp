// Ids given by more than one card or snapshot: the one finder of them, for
// a set held whole and for one read twice in bounded memory.
//
// The first look keeps 8 bytes an id, a hash of it; only when two hashes
// meet does a second look name the ids, by their texts, so a hash that two
// different ids share is never reported. A set held whole is looked at
// twice by repeated_ids; a program that reads its input as it goes, as the
// tool does, looks twice itself:
//
//   DuplicateIdFinder finder;
//   for (...each snapshot...) finder.note(snapshot.id);
//   if (finder.suspected()) {
//     for (...each snapshot again...) finder.confirm(snapshot.id);
//   }
//   for (const RepeatedId& repeated : finder.found()) { ... }
//
// One thread at a time for one finder; repeated_ids is safe from any
// thread. Throws only std::bad_alloc.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "earlier_card_index.hpp"
#include "export.hpp"
#include "records.hpp"

// The rest needs C++20; export.hpp says so once below it.
#if defined(ZEPHRIN_DASHBOARD_CXX20)

namespace app::dashboard {
inline namespace ZEPHRIN_DASHBOARD_ABI {

// Finds the ids given more than once, in two looks over the same ids.
class ZEPHRIN_DASHBOARD_EXPORT DuplicateIdFinder {
 public:
  // The first look: once for every id.
  void note(std::string_view id);

  // After the first look: whether two ids may be the same, which only the
  // second look can tell. Frees the hashes of the ids seen once.
  bool suspected();

  // The second look, when suspected: once for every id, in any order.
  void confirm(std::string_view id);

  // The ids given more than once, ordered by id, with how many give each.
  std::vector<RepeatedId> found() const;

 private:
  std::vector<std::uint64_t> hashes_;  // first look: every id's; then those seen twice
  EarlierCardIndex confirmed_;         // second look: the ids of those hashes, counted
};

// The ids more than one of `cards` has, ordered by id, with their counts.
ZEPHRIN_DASHBOARD_EXPORT std::vector<RepeatedId> repeated_ids(std::span<const DashboardCard> cards);

}  // namespace ZEPHRIN_DASHBOARD_ABI
}  // namespace app::dashboard

#endif  // ZEPHRIN_DASHBOARD_CXX20
