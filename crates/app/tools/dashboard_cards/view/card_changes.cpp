#include "view/card_changes.hpp"

#include <algorithm>

namespace app::dashboard::tools {

CardChanges changes_since(const std::optional<EarlierState>& before, std::string_view status,
                          bool stale, AttentionReasons reasons) {
  CardChanges changes;
  if (!before) {
    changes.add(CardChange::New);
    return changes;
  }
  if (status != before->status) {
    changes.add(CardChange::StatusChanged);
  }
  if (stale && !before->stale) {
    changes.add(CardChange::NewlyStale);
  }
  if (std::ranges::any_of(kAttentionReasons, [&](const AttentionRow& row) {
        return reasons.has(row.reason) && !before->reasons.has(row.reason);
      })) {
    changes.add(CardChange::AttentionGained);
  }
  return changes;
}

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
  const bool no_status = status == card_status(DashboardSnapshot{});
  return attention_reasons(
      {.stale = stale,
       .tracking_status = no_status ? std::string_view() : status,
       .missing_partial_data = readiness == to_string(CardReadiness::MissingPartialData)});
}

AttentionReasons reasons_named(const std::vector<std::string_view>& names) {
  AttentionReasons reasons;
  for (const AttentionRow& row : kAttentionReasons) {
    if (std::ranges::find(names, row.name) != names.end()) {
      reasons.add(row.reason);
    }
  }
  return reasons;
}

}  // namespace app::dashboard::tools
