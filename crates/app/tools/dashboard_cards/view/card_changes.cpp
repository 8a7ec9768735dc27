/*
 * Turns the library's delta between a card and its earlier state into a set of changes, and
 * rebuilds the attention reasons of an earlier card. changes_since fills the set that
 * is_of_change_kind later tests by name. reasons_judged works from a card's shown facts and
 * reasons_named from written names, so both give reasons of the same type. No state is kept
 * between calls.
 */
#include "view/card_changes.hpp"

#include <algorithm>
#include <utility>

namespace app::dashboard::tools {

CardChanges changes_since(const std::optional<EarlierState>& before, std::string_view status,
                          bool stale, AttentionReasons reasons) {
  const CardDelta delta =
      card_delta({.status = status, .stale = stale, .reasons = reasons}, before);
  CardChanges changes;
  const std::pair<bool, CardChange> found[] = {
      {delta.is_new, CardChange::New},
      {delta.status_changed, CardChange::StatusChanged},
      {delta.newly_stale, CardChange::NewlyStale},
      {delta.attention_gained, CardChange::AttentionGained},
  };
  for (const auto& [holds, change] : found) {
    if (holds) {
      changes.add(change);
    }
  }
  return changes;
}

// "gone" has no row in kCardChanges, so it falls through to false, as an unknown name does.
bool is_of_change_kind(CardChanges changes, std::string_view kind) {
  if (kind == kChangedKind) {
    return changes.any();
  }
  for (const ChangeRow& row : kCardChanges) {
    if (kind == row.name) {
      return changes.has(row.change);
    }
  }
  return false;
}

std::string_view card_status(const DashboardSnapshot& snapshot) {
  // As project_snapshot fills the card's status; a unit test holds the two equal.
  return snapshot.tracking_status ? std::string_view(*snapshot.tracking_status)
                                  : std::string_view("Missing");
}

AttentionReasons reasons_judged(std::string_view status, bool stale, std::string_view readiness) {
  // The placeholder for no status is taken from card_status, so the two can't drift apart; it is
  // turned back into empty text for the rule.
  const bool no_status = status == card_status(DashboardSnapshot{});
  return attention_reasons({.stale = stale,
                            .tracking_status = no_status ? std::string_view() : status,
                            .missing_partial_data = readiness_from_string(readiness) ==
                                                    CardReadiness::MissingPartialData});
}

AttentionReasons reasons_named(const std::vector<std::string_view>& names) {
  AttentionReasons reasons;
  // Walking the known reasons, not the names, makes duplicates harmless.
  for (const AttentionReason reason : ALL_ATTENTION_REASONS) {
    if (std::ranges::find(names, to_string(reason)) != names.end()) {
      reasons.add(reason);
    }
  }
  return reasons;
}

}  // namespace app::dashboard::tools
