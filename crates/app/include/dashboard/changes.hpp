// What changed in the cards since an earlier set of them: which cards are
// new, which changed status, became stale or gained a reason to need
// attention (attention.hpp), and which earlier cards are gone.
//
// A card is compared with the earlier card of the same id. It is
//   - new: no earlier card has its id; a new card is only new, as there
//     is nothing to compare it with;
//   - status changed: its status differs from the earlier card's, byte for
//     byte;
//   - newly stale: stale now, and not stale then;
//   - attention gained: it has a reason to need attention that the earlier
//     card had not;
// and changed when any of these holds. An earlier card whose id no card
// has now is gone. When several earlier cards share an id, the last one
// given is the one compared, as a later line of an export wins; every card
// now is compared, whatever its id.
//
//   const CardComparison comparison = compare_cards(cards, earlier_cards);
//   for (std::size_t i = 0; i < cards.size(); ++i) {
//     if (comparison.deltas[i].changed()) { ... cards[i] ... }
//   }
//   for (std::size_t i : comparison.gone) { ... earlier_cards[i] ... }
//
// Pure functions of their arguments, safe from any thread. compare_cards
// and the records it returns may throw std::bad_alloc; the rest never
// throws.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "dashboard/attention.hpp"
#include "dashboard/export.hpp"
#include "dashboard/records.hpp"

// The rest needs C++20; export.hpp says so once below it.
#if defined(ZEPHRIN_DASHBOARD_CXX20)

namespace app::dashboard {
inline namespace ZEPHRIN_DASHBOARD_ABI {

// What changed in one card since the earlier card of its id.
struct CardDelta {
  bool is_new = false;            // no earlier card has its id
  bool status_changed = false;    // its status differs from the earlier card's
  bool newly_stale = false;       // stale now and not then
  bool attention_gained = false;  // a reason to need attention the earlier card had not
  // The index, in the earlier cards, of the card compared with; none for a
  // new card, or when the delta was made from facts alone (card_delta).
  std::optional<std::size_t> earlier_index{};

  // True when the card is new or changed in any way above.
  constexpr bool changed() const noexcept {
    return is_new || status_changed || newly_stale || attention_gained;
  }

  bool operator==(const CardDelta&) const = default;  // field by field
};

// The cards compared with the earlier ones.
struct CardComparison {
  std::vector<CardDelta> deltas{};    // one per card, in the cards' order
  std::vector<std::size_t> gone{};    // earlier cards no card has the id of, in their order
  std::vector<Text> duplicate_ids{};  // ids given more than once in either set, sorted

  bool operator==(const CardComparison&) const = default;  // field by field
};

// What the change rule reads of a card, now or earlier, for code that holds
// those facts without the card itself (a card an earlier run wrote to a
// file, a snapshot before it is projected). The status is a view: it must
// outlive the facts.
struct ChangeFacts {
  std::string_view status{};   // the card's `status`
  bool stale = false;          // the card's `stale`
  AttentionReasons reasons{};  // attention_reasons of the card
};

// The facts of `card`: its status, its stale flag and its reasons. The
// status views the card's own text.
ZEPHRIN_DASHBOARD_EXPORT ChangeFacts change_facts(const DashboardCard& card) noexcept;

// What changed in a card of facts `now` since the earlier card of facts
// `earlier`; a new card when there is none. The delta names no earlier
// index.
//
//   card_delta({.status = "Delivered"}, ChangeFacts{.status = "In Transit"})
//   // status_changed alone
ZEPHRIN_DASHBOARD_EXPORT CardDelta card_delta(const ChangeFacts& now,
                                              const std::optional<ChangeFacts>& earlier) noexcept;

// Compares each of `cards` with the earlier card of its id in `earlier`.
// By the rule above it gives a delta for every card in order, the earlier
// cards gone, and the ids given more than once. A std::vector or an array of cards
// converts to either span.
ZEPHRIN_DASHBOARD_EXPORT CardComparison compare_cards(std::span<const DashboardCard> cards,
                                                      std::span<const DashboardCard> earlier);

}  // namespace ZEPHRIN_DASHBOARD_ABI
}  // namespace app::dashboard

#endif  // ZEPHRIN_DASHBOARD_CXX20
