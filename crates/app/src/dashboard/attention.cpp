/*
 * Works out why a card or snapshot needs attention and how cards sort by it. Both sources are
 * reduced to AttentionFacts, and one function turns those into a set of reasons, so the same rules
 * hold for each. The sort key is then built from that set and the refresh time.
 */
#include "dashboard/attention.hpp"

#include "dashboard/external.hpp"
#include "dashboard/projection.hpp"

namespace app::dashboard {
inline namespace ZEPHRIN_DASHBOARD_ABI {

bool counts_as_no_status(std::string_view status) noexcept {
  return status == MISSING_STATUS || is_blank(status);
}

AttentionReasons attention_reasons(const AttentionFacts& facts) noexcept {
  AttentionReasons reasons;
  if (facts.stale) {
    reasons.add(AttentionReason::Stale);
  }
  if (counts_as_no_status(facts.tracking_status)) {
    reasons.add(AttentionReason::NoStatus);
  }
  if (facts.missing_partial_data) {
    reasons.add(AttentionReason::MissingData);
  }
  // Tests the label rather than the raw status, so every status that maps to this label counts.
  if (tracking_status_label(facts.tracking_status) == "Returning") {
    reasons.add(AttentionReason::Returning);
  }
  return reasons;
}

AttentionReasons attention_reasons(const DashboardCard& card) noexcept {
  return attention_reasons(
      {.stale = card.stale,
       .tracking_status = card.status,
       .missing_partial_data = card.readiness == CardReadiness::MissingPartialData});
}

AttentionFacts attention_facts(const DashboardSnapshot& snapshot, TimePoint now) noexcept {
  // Staleness is judged against `now` here, while the card overload reuses the flag already stored
  // in the card.
  return {.stale = is_stale(snapshot.updated_at, now),
          .tracking_status = card_status(snapshot),
          .missing_partial_data = snapshot.partial};
}

AttentionReasons attention_reasons(const DashboardSnapshot& snapshot, TimePoint now) noexcept {
  return attention_reasons(attention_facts(snapshot, now));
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

// The inverse of to_string, found by trying each listed reason. The match is exact: "stale" is
// read, "Stale" gives none.
std::optional<AttentionReason> attention_reason_from_string(std::string_view text) noexcept {
  for (const AttentionReason reason : ALL_ATTENTION_REASONS) {
    if (text == to_string(reason)) {
      return reason;
    }
  }
  return std::nullopt;
}

AttentionKey attention_key(AttentionReasons reasons, std::optional<TimePoint> updated_at) noexcept {
  if (reasons.empty()) {
    return {};  // all cards that need no attention are equal
  }
  // Reading the first reason is valid only because the empty set returned above. `refreshed` keeps
  // a missing time apart from a real one equal to TimePoint{}.
  return {.rank = static_cast<std::uint8_t>(*reasons.begin()),
          .refreshed = updated_at.has_value(),
          .updated_at = updated_at.value_or(TimePoint{})};
}

AttentionKey attention_key(const DashboardCard& card) noexcept {
  return attention_key(attention_reasons(card), card.updated_at);
}

// Two cards without reasons have equal keys, so neither comes before the other.
bool attention_before(const DashboardCard& a, const DashboardCard& b) noexcept {
  return attention_key(a) < attention_key(b);
}

}  // namespace ZEPHRIN_DASHBOARD_ABI
}  // namespace app::dashboard
