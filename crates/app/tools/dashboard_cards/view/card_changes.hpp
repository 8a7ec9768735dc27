// What changed in a card since an earlier run (--since): the library's
// rule, its set of changes and their names (dashboard/changes.hpp), with
// what a person reads of each change and the kinds --only adds.
//
// A card of this run is compared with the earlier run's card of the same
// id, as that run wrote it: its status, whether it was stale at that run's
// time, and its attention reasons. An earlier card that no card of this
// run has the id of is gone; it is no card of this run, so "changed"
// leaves it out. Pure functions and constant tables, safe from any thread.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "dashboard/changes.hpp"

namespace app::dashboard::tools {

// What a person reads of each change (dashboard/changes.hpp), with its
// name as the library gives it.
struct ChangeRow {
  CardChange change{};
  std::string_view name{};     // to_string(change), for --only and the JSON cards: "status-changed"
  std::string_view wording{};  // what a person reads: "status changed"
};

// The changes, in the order cards and summaries list them (ALL_CARD_CHANGES).
inline constexpr std::array<ChangeRow, ALL_CARD_CHANGES.size()> kCardChanges{{
    {CardChange::New, to_string(CardChange::New), "new"},
    {CardChange::StatusChanged, to_string(CardChange::StatusChanged), "status changed"},
    {CardChange::NewlyStale, to_string(CardChange::NewlyStale), "newly stale"},
    {CardChange::AttentionGained, to_string(CardChange::AttentionGained), "gained attention"},
}};
static_assert(
    [] {
      for (std::size_t row = 0; row < kCardChanges.size(); ++row) {
        if (kCardChanges.at(row).change != ALL_CARD_CHANGES.at(row)) {
          return false;
        }
      }
      return true;
    }(),
    "one row per change, in the library's order");

// The kinds --only names for changes, which need --since: three of the
// changes by name, "changed" for any change, and "gone" for the earlier
// cards that no card of this run has the id of. "gone" is also the one
// change the JSON cards of those earlier cards carry.
inline constexpr std::string_view kChangedKind = "changed";
inline constexpr std::string_view kGoneKind = "gone";
inline constexpr std::array<std::string_view, 5> kChangeKinds{
    to_string(CardChange::New), to_string(CardChange::StatusChanged),
    to_string(CardChange::NewlyStale), kChangedKind, kGoneKind};

// What the earlier run wrote of a card: the facts the change rule reads.
// The status views text its owner (EarlierCards) keeps for the run.
using EarlierState = ChangeFacts;

// True when `changes` are of the kind `kind` of kChangeKinds.
bool is_of_change_kind(CardChanges changes, std::string_view kind);

}  // namespace app::dashboard::tools
