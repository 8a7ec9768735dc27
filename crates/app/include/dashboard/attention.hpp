// Which cards need attention, why, and the order that puts them first: the
// answer to an operator's first question, "what needs me now?".
//
// A card needs attention when any of these holds, and carries each reason
// that does, in this order:
//   - Stale: its data was refreshed more than STALE_AFTER ago (`stale`);
//   - NoStatus: it has no tracking status: none ("Missing", the status the
//     projection gives a snapshot without one) or an empty one;
//   - MissingData: its snapshot arrived incomplete (readiness
//     MissingPartialData);
//   - Returning: the carrier says "Return Underway", the status labelled
//     "Returning".
// A card only knows "Missing" as text, so a carrier status that is the word
// "Missing" itself counts as none.
//
//   for (AttentionReason reason : attention_reasons(card)) {
//     std::cout << to_string(reason) << '\n';  // "stale", "no-status", ...
//   }
//   std::stable_sort(cards.begin(), cards.end(), attention_before);
//
// Pure functions of their arguments and plain values, safe from any thread;
// nothing here allocates or throws.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "dashboard/export.hpp"
#include "dashboard/records.hpp"

// The rest needs C++20; export.hpp says so once below it.
#if defined(ZEPHRIN_DASHBOARD_CXX20)

namespace app::dashboard {
inline namespace ZEPHRIN_DASHBOARD_ABI {

// Why a card needs attention, in the rule's order: a card shows its reasons
// in this order, and is ranked by the first of them.
enum class AttentionReason : std::uint8_t {
  Stale = 0,
  NoStatus = 1,
  MissingData = 2,
  Returning = 3,
};

// Every reason, in the rule's order, for code that lists or counts them.
inline constexpr std::array<AttentionReason, 4> ALL_ATTENTION_REASONS{
    AttentionReason::Stale, AttentionReason::NoStatus, AttentionReason::MissingData,
    AttentionReason::Returning};

// The reasons one card has: a set of AttentionReason that iterates them in
// the rule's order. One byte, copied by value; empty when the card needs no
// attention.
//
//   AttentionReasons reasons;
//   reasons.add(AttentionReason::Returning);
//   reasons.add(AttentionReason::Stale);
//   // for (auto reason : reasons) gives Stale, then Returning
class AttentionReasons {
 public:
  // Walks the reasons of a set in the rule's order.
  class Iterator {
   public:
    using value_type = AttentionReason;                  // what the walk gives
    using difference_type = std::ptrdiff_t;              // as the standard asks
    using iterator_concept = std::forward_iterator_tag;  // walks forward, many times

    // An iterator past the end of an empty set.
    Iterator() = default;
    // The reason the iterator stands at.
    AttentionReason operator*() const noexcept { return static_cast<AttentionReason>(at_); }
    // Steps to the next reason of the set.
    Iterator& operator++() noexcept {
      at_ = next(bits_, at_ + 1U);
      return *this;
    }
    // Steps to the next reason of the set, returning where it stood.
    Iterator operator++(int) noexcept {
      Iterator before = *this;
      ++*this;
      return before;
    }
    // True when both stand at the same reason of the same set.
    bool operator==(const Iterator&) const = default;

   private:
    friend class AttentionReasons;
    Iterator(std::uint8_t bits, unsigned at) noexcept : bits_(bits), at_(next(bits, at)) {}
    // The first reason of `bits` at `at` or after it; the count of reasons for none.
    static unsigned next(std::uint8_t bits, unsigned at) noexcept {
      while (at < ALL_ATTENTION_REASONS.size() && (bits & (1U << at)) == 0) {
        ++at;
      }
      return at;
    }
    std::uint8_t bits_ = 0;
    unsigned at_ = ALL_ATTENTION_REASONS.size();
  };

  // Adds `reason` to the set; adding one it holds changes nothing.
  constexpr void add(AttentionReason reason) noexcept { bits_ |= bit(reason); }
  // True when the set holds `reason`.
  constexpr bool has(AttentionReason reason) const noexcept { return (bits_ & bit(reason)) != 0; }
  // True when the set holds no reason: the card needs no attention.
  constexpr bool empty() const noexcept { return bits_ == 0; }

  // The first reason, in the rule's order.
  Iterator begin() const noexcept { return {bits_, 0U}; }
  // Past the last reason.
  Iterator end() const noexcept { return {bits_, ALL_ATTENTION_REASONS.size()}; }

  // True when both hold the same reasons.
  bool operator==(const AttentionReasons&) const = default;

 private:
  static constexpr std::uint8_t bit(AttentionReason reason) noexcept {
    return static_cast<std::uint8_t>(1U << static_cast<unsigned>(reason));
  }
  std::uint8_t bits_ = 0;
};

// What the rule reads of a card, for code that holds those facts without
// the card itself (a card read back from a file, a snapshot before it is
// projected).
struct AttentionFacts {
  bool stale = false;                  // refreshed more than STALE_AFTER ago
  std::string_view tracking_status{};  // the carrier's status, empty when there is none
  bool missing_partial_data = false;   // the snapshot arrived incomplete
};

// The reasons a card of `facts` needs attention, in the rule's order.
//
//   attention_reasons(AttentionFacts{.tracking_status = "Return Underway"})
//   // holds Returning alone
ZEPHRIN_DASHBOARD_EXPORT AttentionReasons attention_reasons(const AttentionFacts& facts) noexcept;

// The reasons `card` needs attention, by the rule above: its `stale` flag,
// its `status` ("Missing" or empty for none) and its `readiness`.
ZEPHRIN_DASHBOARD_EXPORT AttentionReasons attention_reasons(const DashboardCard& card) noexcept;

// True when `card` has any reason to need attention.
ZEPHRIN_DASHBOARD_EXPORT bool needs_attention(const DashboardCard& card) noexcept;

// The reason's name: "stale", "no-status", "missing-data" or "returning",
// or empty for a value outside the enum. The tool's `--only`, its JSON
// cards and its page write the same names.
//   AttentionReason::NoStatus -> "no-status", AttentionReason::MissingData -> "missing-data"
ZEPHRIN_DASHBOARD_EXPORT std::string_view to_string(AttentionReason reason) noexcept;

// The order that puts the cards needing attention first: true when `a`
// comes before `b`. Cards that need attention go by their first reason in
// the rule's order, then the longest unattended first (the oldest refresh,
// a card never refreshed before all others); they all come before the cards
// that need none, which are all equal. A strict weak order, so
//   std::stable_sort(cards.begin(), cards.end(), attention_before);
// keeps the input's order among equal cards, as `dashboard_cards --sort
// attention` does.
ZEPHRIN_DASHBOARD_EXPORT bool attention_before(const DashboardCard& a,
                                               const DashboardCard& b) noexcept;

}  // namespace ZEPHRIN_DASHBOARD_ABI
}  // namespace app::dashboard

#endif  // ZEPHRIN_DASHBOARD_CXX20
