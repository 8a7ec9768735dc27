// What changed in a card since an earlier run (--since): the library's
// rule (dashboard/changes.hpp) as a set the tool keeps per card, and the
// names --only, the JSON cards and the summaries give the changes.
//
// A card of this run is compared with the earlier run's card of the same
// id, as that run wrote it: its status, whether it was stale at that run's
// time, and its attention reasons. An earlier card that no card of this
// run has the id of is gone; it is no card of this run, so "changed"
// leaves it out. Pure functions, safe from any thread.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "dashboard/changes.hpp"
#include "dashboard/records.hpp"
#include "view/attention.hpp"

namespace app::dashboard::tools {

enum class CardChange : std::uint8_t { New, StatusChanged, NewlyStale, AttentionGained };

struct ChangeRow {
  CardChange change{};
  std::string_view name{};     // for --only and the JSON cards' "changes": "status-changed"
  std::string_view wording{};  // what a person reads: "status changed"
};

// The changes, in the order cards and summaries list them.
inline constexpr std::array<ChangeRow, 4> kCardChanges{{
    {CardChange::New, "new", "new"},
    {CardChange::StatusChanged, "status-changed", "status changed"},
    {CardChange::NewlyStale, "newly-stale", "newly stale"},
    {CardChange::AttentionGained, "attention-gained", "gained attention"},
}};

// The kinds --only names for changes, which need --since: three of the
// changes by name, "changed" for any change, and "gone" for the earlier
// cards that no card of this run has the id of. "gone" is also the one
// change the JSON cards of those earlier cards carry.
inline constexpr std::string_view kChangedKind = "changed";
inline constexpr std::string_view kGoneKind = "gone";
inline constexpr std::array<std::string_view, 5> kChangeKinds{
    "new", "status-changed", "newly-stale", kChangedKind, kGoneKind};

// The changes of one card: a set over kCardChanges.
class CardChanges {
 public:
  void add(CardChange change) { bits_ |= bit(change); }
  bool has(CardChange change) const { return (bits_ & bit(change)) != 0; }
  bool any() const { return bits_ != 0; }

  bool operator==(const CardChanges&) const = default;

 private:
  static std::uint8_t bit(CardChange change) {
    return static_cast<std::uint8_t>(1U << static_cast<unsigned>(change));
  }
  std::uint8_t bits_ = 0;
};

// What the earlier run wrote of a card: the facts the change rule reads.
// The status views text its owner (EarlierCards) keeps for the run.
using EarlierState = ChangeFacts;

// The changes of a card whose status is `status`, stale as `stale` says,
// with `reasons`, since `before`; absent `before` for a card that is new.
CardChanges changes_since(const std::optional<EarlierState>& before, std::string_view status,
                          bool stale, AttentionReasons reasons);

// True when `changes` are of the kind `kind` of kChangeKinds.
bool is_of_change_kind(CardChanges changes, std::string_view kind);

// The card's status as the card shows it and the JSON cards write it: the
// snapshot's tracking status, or "Missing" when it has none.
std::string_view card_status(const DashboardSnapshot& snapshot);

// The reasons of an earlier card that does not name them (a card of 0.1.0
// has no "attention"), judged by the rule of attention.hpp from what the
// card shows: its stale flag as that run judged it, its status (the
// card_status of a snapshot without one, "Missing", is none) and its
// readiness ("MissingPartialData" is missing data; none is ready).
AttentionReasons reasons_judged(std::string_view status, bool stale, std::string_view readiness);

// The reasons of kAttentionReasons named in `names`; a name this version
// does not know is passed over, so cards of a later version still compare.
AttentionReasons reasons_named(const std::vector<std::string_view>& names);

}  // namespace app::dashboard::tools
