#include "dashboard/attention.hpp"

#include "dashboard/projection.hpp"
#include "missing_status.hpp"

namespace app::dashboard {
inline namespace ZEPHRIN_DASHBOARD_ABI {

namespace {

// The rank of a card in the order: the first reason, past every reason for
// none.
unsigned rank_of(AttentionReasons reasons) noexcept {
  return reasons.empty() ? static_cast<unsigned>(ALL_ATTENTION_REASONS.size())
                         : static_cast<unsigned>(*reasons.begin());
}

}  // namespace

AttentionReasons attention_reasons(const AttentionFacts& facts) noexcept {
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
  if (tracking_status_label(facts.tracking_status) == "Returning") {
    reasons.add(AttentionReason::Returning);
  }
  return reasons;
}

AttentionReasons attention_reasons(const DashboardCard& card) noexcept {
  const std::string_view status = card.status;
  return attention_reasons(
      {.stale = card.stale,
       .tracking_status = status == detail::kMissingStatus ? std::string_view() : status,
       .missing_partial_data = card.readiness == CardReadiness::MissingPartialData});
}

bool needs_attention(const DashboardCard& card) noexcept {
  return !attention_reasons(card).empty();
}

std::string_view to_string(AttentionReason reason) noexcept {
  switch (reason) {
    case AttentionReason::Stale:
      return "stale";
    case AttentionReason::NoStatus:
      return "no-status";
    case AttentionReason::MissingData:
      return "missing-data";
    case AttentionReason::Returning:
      return "returning";
  }
  return {};
}

bool attention_before(const DashboardCard& a, const DashboardCard& b) noexcept {
  const unsigned rank_a = rank_of(attention_reasons(a));
  const unsigned rank_b = rank_of(attention_reasons(b));
  if (rank_a != rank_b) {
    return rank_a < rank_b;
  }
  if (rank_a == ALL_ATTENTION_REASONS.size()) {
    return false;  // neither needs attention: all such cards are equal
  }
  // Never refreshed is the longest unattended of all.
  if (a.updated_at.has_value() != b.updated_at.has_value()) {
    return !a.updated_at.has_value();
  }
  return a.updated_at.has_value() && *a.updated_at < *b.updated_at;
}

}  // namespace ZEPHRIN_DASHBOARD_ABI
}  // namespace app::dashboard
