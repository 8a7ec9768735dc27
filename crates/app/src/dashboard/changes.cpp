/*
 * Compares a set of cards with an earlier set, paired by id, and collects a delta per card, the
 * earlier cards that are gone and the repeated ids. Each card is first reduced to ChangeFacts, so
 * only those facts decide a delta. The index records which ids were matched, so its list of gone
 * cards is complete only after the loop over the current cards.
 */
#include "dashboard/changes.hpp"

#include <algorithm>
#include <string_view>
#include <utility>

#include "dashboard/duplicate_ids.hpp"

namespace app::dashboard {
inline namespace ZEPHRIN_DASHBOARD_ABI {

std::optional<CardChange> card_change_from_string(std::string_view text) noexcept {
  for (const CardChange change : ALL_CARD_CHANGES) {
    if (text == to_string(change)) {
      return change;
    }
  }
  return std::nullopt;
}

ChangeFacts change_facts(const DashboardCard& card) noexcept {
  return {.status = card.status, .stale = card.stale, .reasons = attention_reasons(card)};
}

CardDelta card_delta(const ChangeFacts& now, const std::optional<ChangeFacts>& earlier) noexcept {
  // A new card reports nothing else: even if it is stale, newly_stale is not set.
  if (!earlier) {
    return {.is_new = true};
  }
  // Only added reasons count: {Stale} to {Stale, Returning} is a gain, {Stale} to {} is not.
  bool gained = false;
  for (const AttentionReason reason : now.reasons) {
    gained = gained || !earlier->reasons.has(reason);
  }
  return {.status_changed = now.status != earlier->status,
          .newly_stale = now.stale && !earlier->stale,
          .attention_gained = gained};
}

CardComparison compare_cards(std::span<const DashboardCard> cards,
                             std::span<const DashboardCard> earlier) {
  EarlierCardIndex index(earlier);
  CardComparison comparison;
  comparison.deltas.reserve(cards.size());
  for (const DashboardCard& card : cards) {
    const std::optional<std::size_t> compared = index.match(card.id);
    CardDelta delta =
        card_delta(change_facts(card),
                   compared ? std::optional(change_facts(earlier[*compared])) : std::nullopt);
    delta.earlier_index = compared;
    comparison.deltas.push_back(delta);
  }
  comparison.gone = index.gone();

  // An id repeated in both sets is added by both loops: "b", "a" and then "a" become "a", "b"
  // after the sort and unique below.
  for (RepeatedId& repeated : index.repeated_ids()) {
    comparison.duplicate_ids.push_back(std::move(repeated.id));
  }
  for (RepeatedId& repeated : repeated_ids(cards)) {
    comparison.duplicate_ids.push_back(std::move(repeated.id));
  }
  // The ids given twice in either set, each once, sorted. The plain
  // pointers keep the standard templates instantiated here out of the
  // shared library's exports.
  Text* const ids = comparison.duplicate_ids.data();
  Text* const end = ids + comparison.duplicate_ids.size();
  std::sort(ids, end, [](const Text& a, const Text& b) { return a < b; });
  const Text* const kept =
      std::unique(ids, end, [](const Text& a, const Text& b) { return a == b; });
  comparison.duplicate_ids.resize(static_cast<std::size_t>(kept - ids));
  return comparison;
}

}  // namespace ZEPHRIN_DASHBOARD_ABI
}  // namespace app::dashboard
