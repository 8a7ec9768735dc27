#include "dashboard/changes.hpp"

#include <algorithm>
#include <string_view>
#include <utility>

namespace app::dashboard {
inline namespace ZEPHRIN_DASHBOARD_ABI {

namespace {

// The places of `cards` ordered by id, and by place among equal ids, so
// that the cards of one id are neighbours and the last given is the last
// of them. The algorithms here walk plain pointers with comparisons that
// are lambdas of this file, so that no standard template they instantiate
// is exported from the shared library.
std::vector<std::size_t> places_by_id(std::span<const DashboardCard> cards) {
  std::vector<std::size_t> places(cards.size());
  for (std::size_t i = 0; i < places.size(); ++i) {
    places[i] = i;
  }
  std::sort(places.data(), places.data() + places.size(), [cards](std::size_t a, std::size_t b) {
    return cards[a].id != cards[b].id ? cards[a].id < cards[b].id : a < b;
  });
  return places;
}

// The places in `by_id` (as places_by_id orders them) of the cards of `id`.
std::pair<const std::size_t*, const std::size_t*> places_of(std::span<const DashboardCard> cards,
                                                            const std::vector<std::size_t>& by_id,
                                                            std::string_view id) {
  const std::size_t* first = by_id.data();
  const std::size_t* last = first + by_id.size();
  first = std::lower_bound(first, last, id, [cards](std::size_t place, std::string_view wanted) {
    return std::string_view(cards[place].id) < wanted;
  });
  last = std::upper_bound(first, last, id, [cards](std::string_view wanted, std::size_t place) {
    return wanted < std::string_view(cards[place].id);
  });
  return {first, last};
}

// Appends to `ids` each id that more than one of `cards` has, once.
void add_repeated_ids(std::span<const DashboardCard> cards, const std::vector<std::size_t>& by_id,
                      std::vector<Text>& ids) {
  for (std::size_t at = 1; at < by_id.size(); ++at) {
    const Text& id = cards[by_id[at]].id;
    if (id == cards[by_id[at - 1]].id && (ids.empty() || ids.back() != id)) {
      ids.push_back(id);
    }
  }
}

}  // namespace

ChangeFacts change_facts(const DashboardCard& card) noexcept {
  return {.status = card.status, .stale = card.stale, .reasons = attention_reasons(card)};
}

CardDelta card_delta(const ChangeFacts& now, const std::optional<ChangeFacts>& earlier) noexcept {
  if (!earlier) {
    return {.is_new = true};
  }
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
  const std::vector<std::size_t> earlier_by_id = places_by_id(earlier);
  const std::vector<std::size_t> cards_by_id = places_by_id(cards);

  CardComparison comparison;
  comparison.deltas.reserve(cards.size());
  for (const DashboardCard& card : cards) {
    const auto [first, last] = places_of(earlier, earlier_by_id, card.id);
    if (first == last) {
      comparison.deltas.push_back(card_delta(change_facts(card), std::nullopt));
      continue;
    }
    const std::size_t compared = *(last - 1);  // the last given of its id
    CardDelta delta = card_delta(change_facts(card), change_facts(earlier[compared]));
    delta.earlier_index = compared;
    comparison.deltas.push_back(delta);
  }

  // Every earlier card of an id that no card has is gone, repeats included.
  for (std::size_t i = 0; i < earlier.size(); ++i) {
    const auto [first, last] = places_of(cards, cards_by_id, earlier[i].id);
    if (first == last) {
      comparison.gone.push_back(i);
    }
  }

  add_repeated_ids(earlier, earlier_by_id, comparison.duplicate_ids);
  add_repeated_ids(cards, cards_by_id, comparison.duplicate_ids);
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
