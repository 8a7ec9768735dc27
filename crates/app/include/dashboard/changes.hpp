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
// and changed when any of these holds. Each of these is a CardChange, named
// by to_string ("new", "status-changed", "newly-stale", "attention-gained"). An earlier card whose
// id no card has now is gone. When several earlier cards share an id, the last one given is the one
// compared, as a later line of an export wins; every card now is compared, whatever its id.
//
//   const CardComparison comparison = compare_cards(cards, earlier_cards);
//   for (std::size_t i = 0; i < cards.size(); ++i) {
//     if (comparison.deltas[i].changed()) { ... cards[i] ... }
//   }
//   for (std::size_t i : comparison.gone) { ... earlier_cards[i] ... }
//
// compare_cards holds both sets whole. A program that meets the cards of
// now one at a time indexes the earlier ones once (earlier_card_index.hpp)
// and matches each card as it comes, with card_delta; compare_cards does
// the same over its spans.
//
// Pure functions of their arguments, safe from any thread. compare_cards
// and the records it returns may throw std::bad_alloc; the rest never
// throws.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "attention.hpp"
#include "earlier_card_index.hpp"
#include "export.hpp"
#include "records.hpp"

// The rest needs C++20; export.hpp says so once below it.
#if defined(ZEPHRIN_DASHBOARD_CXX20)

namespace app::dashboard {
inline namespace ZEPHRIN_DASHBOARD_ABI {

// A way a card can have changed, in the order cards list their changes.
enum class CardChange : std::uint8_t {
  New = 0,
  StatusChanged = 1,
  NewlyStale = 2,
  AttentionGained = 3,
};

// Every change, in that order, for code that lists or counts them.
inline constexpr std::array<CardChange, 4> ALL_CARD_CHANGES{
    CardChange::New, CardChange::StatusChanged, CardChange::NewlyStale,
    CardChange::AttentionGained};

// The change's name: "new", "status-changed", "newly-stale" or
// "attention-gained", or empty for a value outside the enum. The tool's
// `--only` and its JSON cards write the same names.
//   CardChange::StatusChanged -> "status-changed", CardChange::New -> "new"
constexpr std::string_view to_string(CardChange change) noexcept {
  switch (change) {
    case CardChange::New:
      return "new";
    case CardChange::StatusChanged:
      return "status-changed";
    case CardChange::NewlyStale:
      return "newly-stale";
    case CardChange::AttentionGained:
      return "attention-gained";
  }
  return {};
}

// The change `to_string` names `text`, compared exactly; none for any other.
//   "newly-stale" -> "newly-stale", "gone", "New" -> none
ZEPHRIN_DASHBOARD_EXPORT std::optional<CardChange> card_change_from_string(
    std::string_view text) noexcept;

// The changes of one card: a set of CardChange. One byte, copied by value.
class CardChanges {
 public:
  // Adds `change`; adding one the set holds changes nothing.
  constexpr void add(CardChange change) noexcept { bits_ |= bit(change); }
  // True when the set holds `change`.
  constexpr bool has(CardChange change) const noexcept { return (bits_ & bit(change)) != 0; }
  // True when the set holds any change: the card changed.
  constexpr bool any() const noexcept { return bits_ != 0; }

  // True when both hold the same changes.
  bool operator==(const CardChanges&) const = default;

 private:
  static constexpr std::uint8_t bit(CardChange change) noexcept {
    return static_cast<std::uint8_t>(1U << static_cast<unsigned>(change));
  }
  std::uint8_t bits_ = 0;
};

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

  // The changes above as a set.
  constexpr CardChanges changes() const noexcept {
    CardChanges changes;
    const bool holds[] = {is_new, status_changed, newly_stale, attention_gained};
    for (const CardChange change : ALL_CARD_CHANGES) {
      if (holds[static_cast<std::size_t>(change)]) {
        changes.add(change);
      }
    }
    return changes;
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
// converts to either span. The earlier cards are indexed once
// (EarlierCardIndex), and each card costs one look-up, however often its
// id is given.
ZEPHRIN_DASHBOARD_EXPORT CardComparison compare_cards(std::span<const DashboardCard> cards,
                                                      std::span<const DashboardCard> earlier);

}  // namespace ZEPHRIN_DASHBOARD_ABI
}  // namespace app::dashboard

#endif  // ZEPHRIN_DASHBOARD_CXX20
