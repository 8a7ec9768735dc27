#include "view/attention.hpp"

#include <algorithm>

#include "dashboard/projection.hpp"
#include "view/card_selection.hpp"

namespace app::dashboard::tools {

namespace {

// A return is underway when the status's label is the kind of card that
// --only names as the reason itself ("returning"): the row of
// TRACKING_STATUS_LABELS that the reason and the status filter share.
bool is_return_underway(std::string_view status) {
  const auto* reason =
      std::ranges::find(kAttentionReasons, AttentionReason::ReturnUnderway, &AttentionRow::reason);
  for (std::size_t row = 0; row < TRACKING_STATUS_LABELS.size(); ++row) {
    if (status == TRACKING_STATUS_LABELS[row].carrier_status) {
      return status_filter_name(row) == reason->name;
    }
  }
  return false;
}

}  // namespace

std::size_t AttentionReasons::rank() const {
  for (std::size_t row = 0; row < kAttentionReasons.size(); ++row) {
    if (has(kAttentionReasons[row].reason)) {
      return row;
    }
  }
  return kAttentionReasons.size();
}

AttentionReasons attention_reasons(const AttentionFacts& facts) {
  AttentionReasons reasons;
  if (facts.stale) {
    reasons.add(AttentionReason::Stale);
  }
  if (facts.tracking_status.empty()) {
    reasons.add(AttentionReason::NoStatus);
  }
  if (facts.missing_partial_data) {
    reasons.add(AttentionReason::MissingData);
  }
  if (is_return_underway(facts.tracking_status)) {
    reasons.add(AttentionReason::ReturnUnderway);
  }
  return reasons;
}

AttentionReasons attention_reasons(const DashboardSnapshot& snapshot, TimePoint now) {
  return attention_reasons({.stale = is_stale(snapshot.updated_at, now),
                            .tracking_status = snapshot.tracking_status
                                                   ? std::string_view(*snapshot.tracking_status)
                                                   : std::string_view(),
                            .missing_partial_data = snapshot.partial});
}

}  // namespace app::dashboard::tools
