// The earlier cards of a comparison (changes.hpp), indexed by id once, so
// that the cards of now can be matched one at a time as they come: a
// program can compare a run it never holds whole, and needs of the earlier
// run only its ids and what it keeps of each card itself.
//
// The index copies each id once, into one block of text, and keeps about 24
// bytes an id besides. When several earlier cards share an id, the last one
// given is the one an id matches, as a later line of an export wins, and a
// match marks the id met for all of them; each look-up costs the same
// whether an id is given once or a hundred thousand times.
//
//   EarlierCardIndex index(earlier_cards);           // once
//   for (const DashboardCard& card : cards_as_they_come) {
//     const auto at = index.match(card.id);           // the earlier card, if any
//     const CardDelta delta = card_delta(change_facts(card),
//         at ? std::optional(change_facts(earlier_cards[*at])) : std::nullopt);
//   }
//   for (std::size_t i : index.gone()) { ... earlier_cards[i] ... }
//
// Threads: add() and match() on one thread; find() and the rest from any
// number of threads while nothing adds or matches. Throws only
// std::bad_alloc, from add(), the constructor and the lists it gives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "export.hpp"
#include "records.hpp"

// The rest needs C++20; export.hpp says so once below it.
#if defined(ZEPHRIN_DASHBOARD_CXX20)

namespace app::dashboard {
inline namespace ZEPHRIN_DASHBOARD_ABI {

// An id that more than one card (or snapshot) gives, and how many give it.
struct RepeatedId {
  Text id{};              // the id, as given
  std::size_t count = 0;  // how many cards give it, two or more

  bool operator==(const RepeatedId&) const = default;  // field by field
};

// The ids of the earlier cards, each matched by the cards of now at most
// once, and the earlier cards no card of now matched (the rules above).
class ZEPHRIN_DASHBOARD_EXPORT EarlierCardIndex {
 public:
  // An empty index, for cards added one at a time.
  EarlierCardIndex() = default;
  // The ids of `earlier`, added in order; card i of the index is earlier[i].
  explicit EarlierCardIndex(std::span<const DashboardCard> earlier);

  // Adds the next earlier card, of id `id`; it is card size() - 1.
  void add(std::string_view id);

  // The number of earlier cards added.
  std::size_t size() const noexcept { return card_entries_.size(); }

  // The last earlier card of `id`, or none when no earlier card has it.
  std::optional<std::size_t> find(std::string_view id) const noexcept;

  // The same as find(), marking every earlier card of `id` met.
  std::optional<std::size_t> match(std::string_view id) noexcept;

  // True when the id of earlier card `card` was matched.
  bool met(std::size_t card) const noexcept;

  // The earlier cards whose id no match() met, in the order given; the
  // cards gone, once every card of now was matched.
  std::vector<std::size_t> gone() const;
  // Their number.
  std::size_t gone_count() const noexcept;

  // The ids more than one earlier card has, ordered by id, with how many.
  std::vector<RepeatedId> repeated_ids() const;

 private:
  struct Entry {  // one per distinct id
    std::uint64_t hash = 0;
    std::size_t text_start = 0;  // of the id in texts_
    std::uint32_t text_size = 0;
    std::uint32_t last = 0;   // the last card of the id
    std::uint32_t count = 0;  // how many cards have it
    bool met = false;
  };

  std::optional<std::uint32_t> entry_of(std::string_view id, std::uint64_t hash) const noexcept;
  void grow();

  Text texts_;
  std::vector<Entry> entries_;
  std::vector<std::uint32_t> slots_;         // open addressing: an entry + 1, or 0 for none
  std::vector<std::uint32_t> card_entries_;  // the entry of each card
};

}  // namespace ZEPHRIN_DASHBOARD_ABI
}  // namespace app::dashboard

#endif  // ZEPHRIN_DASHBOARD_CXX20
