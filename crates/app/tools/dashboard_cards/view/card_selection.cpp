/*
 * Boils a snapshot down to a few facts, then ranks, filters and counts cards by them. A filter
 * keeps its choices as bits numbered by place in card_kinds() and kChangeKinds, so adding and
 * testing must walk the same lists in the same order. The name lists are built once, on first use,
 * and live until the program ends. card_facts() leaves the changes empty, so the caller has to set
 * them before keeps() or count_card() reads them.
 */
#include "view/card_selection.hpp"

#include <algorithm>

namespace app::dashboard::tools {

CardFacts card_facts(const DashboardSnapshot& snapshot, std::size_t input_index, TimePoint now) {
  CardFacts facts{.input_index = input_index,
                  .reasons = attention_reasons(snapshot, now),
                  .updated_at = snapshot.updated_at};
  if (snapshot.tracking_status) {
    for (std::size_t row = 0; row < TRACKING_STATUS_LABELS.size(); ++row) {
      // The whole status must equal the carrier's word, case included; otherwise status_row stays
      // absent and the card counts as "other", or as having no status.
      if (*snapshot.tracking_status == TRACKING_STATUS_LABELS[row].carrier_status) {
        facts.status_row = row;
      }
    }
  }
  return facts;
}

OrderKey order_key(CardOrder order, const CardFacts& facts) {
  switch (order) {
    case CardOrder::Input:
      // Every card gets the same default key, so its place alone decides the order.
      break;
    case CardOrder::Attention:
      return attention_key(facts.reasons, facts.updated_at);
    case CardOrder::Updated:
      // Never updated sorts before every time.
      return {.rank = 0,
              .refreshed = facts.updated_at.has_value(),
              .updated_at = facts.updated_at.value_or(TimePoint{})};
  }
  return {};
}

void sort_placed_cards(std::vector<PlacedCard>& cards) {
  // The sort is not stable in itself; comparing the place when keys are equal is what keeps the
  // input's order.
  std::ranges::sort(cards, [](const PlacedCard& a, const PlacedCard& b) {
    return a.key != b.key ? a.key < b.key : a.place < b.place;
  });
}

const std::vector<std::string_view>& card_kinds() {
  static const auto kKinds = [] {
    std::vector<std::string_view> kinds{"attention"};
    for (const AttentionReason reason : ALL_ATTENTION_REASONS) {
      kinds.push_back(to_string(reason));
    }
    for (std::size_t row = 0; row < TRACKING_STATUS_LABELS.size(); ++row) {
      // A label that shares its name with a reason is left out, as a second entry would get a bit
      // that add() could never set.
      if (std::ranges::find(kinds, status_filter_name(row)) == kinds.end()) {
        kinds.push_back(status_filter_name(row));
      }
    }
    kinds.push_back(kOtherKind);
    return kinds;
  }();
  return kKinds;
}

const std::vector<std::string_view>& only_kinds() {
  static const auto kKinds = [] {
    // Works on a copy, so that card_kinds() stays free of change kinds, which the filter numbers
    // separately.
    std::vector<std::string_view> kinds = card_kinds();
    kinds.insert(kinds.end(), kChangeKinds.begin(), kChangeKinds.end());
    return kinds;
  }();
  return kKinds;
}

bool is_of_kind(const CardFacts& facts, std::string_view kind) {
  if (kind == "attention") {
    return !facts.reasons.empty();
  }
  // Reasons are tried before labels, so "returning", which is both, asks for the reason.
  for (const AttentionReason reason : ALL_ATTENTION_REASONS) {
    if (kind == to_string(reason)) {
      return facts.reasons.has(reason);
    }
  }
  if (kind == kOtherKind) {
    // As the summaries count "other": a status, but none with a label.
    return !facts.status_row && !facts.reasons.has(AttentionReason::NoStatus);
  }
  return facts.status_row && kind == status_filter_name(*facts.status_row);
}

bool CardFilter::add(std::string_view name) {
  if (const auto* change = std::ranges::find(kChangeKinds, name); change != kChangeKinds.end()) {
    // The bit is the name's place in the table: "changed" stands fourth, so it sets 1 << 3 = 8.
    // Adding a name twice changes nothing.
    change_bits_ |= std::uint32_t{1} << static_cast<std::size_t>(change - kChangeKinds.begin());
    return true;
  }
  const auto& kinds = card_kinds();
  const auto found = std::ranges::find(kinds, name);
  if (found == kinds.end()) {
    return false;
  }
  // The mask has 32 bits, so card_kinds() must not grow beyond 32 names.
  bits_ |= std::uint32_t{1} << static_cast<std::size_t>(found - kinds.begin());
  return true;
}

std::optional<std::string_view> CardFilter::change_kind() const {
  // Goes by the table's order, not by the order of the add() calls.
  for (std::size_t i = 0; i < kChangeKinds.size(); ++i) {
    if ((change_bits_ & (std::uint32_t{1} << i)) != 0) {
      return kChangeKinds.at(i);
    }
  }
  return std::nullopt;
}

bool CardFilter::keeps_gone() const {
  const auto gone =
      static_cast<std::size_t>(std::ranges::find(kChangeKinds, kGoneKind) - kChangeKinds.begin());
  return (change_bits_ & (std::uint32_t{1} << gone)) != 0;
}

void CardFilter::add_status(std::string_view status) { statuses_.emplace_back(status); }

bool CardFilter::keeps(const CardFacts& facts, const OptText& status) const {
  if (keeps_all()) {
    return true;
  }
  // Choices are joined by "or": one matching status, kind or change is enough.
  if (status && std::ranges::find(statuses_, *status) != statuses_.end()) {
    return true;
  }
  const auto& kinds = card_kinds();
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    if ((bits_ & (std::uint32_t{1} << i)) != 0 && is_of_kind(facts, kinds[i])) {
      return true;
    }
  }
  for (std::size_t i = 0; i < kChangeKinds.size(); ++i) {
    if ((change_bits_ & (std::uint32_t{1} << i)) != 0 &&
        is_of_change_kind(facts.changes, kChangeKinds.at(i))) {
      return true;
    }
  }
  return false;
}

std::string_view status_filter_name(std::size_t row) {
  static const auto kNames = [] {
    std::array<std::string, TRACKING_STATUS_LABELS.size()> names;
    for (std::size_t i = 0; i < names.size(); ++i) {
      for (const char c : TRACKING_STATUS_LABELS[i].label) {
        // Only ASCII capitals are lowered; other bytes pass unchanged.
        names[i] += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
      }
    }
    return names;
  }();
  return kNames.at(row);
}

void count_card(CardCounts& counts, const CardFacts& facts, bool shown) {
  // Counts over the whole input come first, shown or not. counts.now must be set by then, since
  // the age span is worked out from it.
  ++counts.cards;
  counts.attention += facts.reasons.empty() ? 0U : 1U;
  for (std::size_t row = 0; row < kAttentionReasons.size(); ++row) {
    counts.reasons[row] += facts.reasons.has(kAttentionReasons[row].reason) ? 1U : 0U;
  }
  if (facts.status_row) {
    ++counts.statuses[*facts.status_row];
  } else if (!facts.reasons.has(AttentionReason::NoStatus)) {
    ++counts.other_status;
  }
  ++counts.ages.at(static_cast<std::size_t>(age_bucket(facts.updated_at, counts.now)));
  // One card can add to several changes but only once to `changed`, so the rows may sum to more
  // than that total.
  for (std::size_t row = 0; row < kCardChanges.size(); ++row) {
    counts.changes.at(row) += facts.changes.has(kCardChanges.at(row).change) ? 1U : 0U;
  }
  counts.changed += facts.changes.any() ? 1U : 0U;
  // Cards the filter drops stop here; the rest are counted again in the shown_ fields.
  if (!shown) {
    return;
  }
  ++counts.shown;
  counts.shown_attention += facts.reasons.empty() ? 0U : 1U;
  for (std::size_t row = 0; row < kAttentionReasons.size(); ++row) {
    counts.shown_reasons[row] += facts.reasons.has(kAttentionReasons[row].reason) ? 1U : 0U;
  }
  if (facts.status_row) {
    ++counts.shown_statuses[*facts.status_row];
  } else if (!facts.reasons.has(AttentionReason::NoStatus)) {
    ++counts.shown_other_status;
  }
  for (std::size_t row = 0; row < kCardChanges.size(); ++row) {
    counts.shown_changes.at(row) += facts.changes.has(kCardChanges.at(row).change) ? 1U : 0U;
  }
  counts.shown_changed += facts.changes.any() ? 1U : 0U;
}

}  // namespace app::dashboard::tools
