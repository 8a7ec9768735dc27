#include "view/attention.hpp"

#include "dashboard/projection.hpp"

namespace app::dashboard::tools {

std::size_t AttentionReasons::rank() const {
  for (std::size_t row = 0; row < kAttentionReasons.size(); ++row) {
    if (has(kAttentionReasons[row].reason)) {
      return row;
    }
  }
  return kAttentionReasons.size();
}

AttentionReasons attention_reasons(const DashboardSnapshot& snapshot, TimePoint now) {
  AttentionReasons reasons;
  if (is_stale(snapshot.updated_at, now)) {
    reasons.add(AttentionReason::Stale);
  }
  const std::string_view status =
      snapshot.tracking_status ? std::string_view(*snapshot.tracking_status) : std::string_view();
  if (status.empty()) {
    reasons.add(AttentionReason::NoStatus);
  }
  if (snapshot.partial) {
    reasons.add(AttentionReason::MissingData);
  }
  if (tracking_status_label(status) == "Returning") {
    reasons.add(AttentionReason::ReturnUnderway);
  }
  return reasons;
}

}  // namespace app::dashboard::tools
