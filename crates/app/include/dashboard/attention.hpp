// Which cards need attention, why, and the order that puts them first: the
// answer to an operator's first question, "what needs me now?".
//
// A card needs attention when any of these holds, and carries each reason
// that does, in this order:
//   - Stale: its data was refreshed more than STALE_AFTER ago (`stale`);
//   - NoStatus: its status says nothing: the fallback MISSING_STATUS
//     ("Missing", which the projection gives a snapshot without one), the
//     empty text, or blanks alone (spaces, tabs, line breaks);
//   - MissingData: its snapshot arrived incomplete (readiness
//     MissingPartialData);
//   - Returning: the carrier says "Return Underway", the status labelled
//     "Returning".
// The rule is judged from the card, since a card read back from a file is
// all an earlier run leaves: a card whose status is the fallback text counts
// as having none, whatever its snapshot held, so a carrier status that is
// the word "Missing" itself counts as none too. The card keeps its status
// text as it is; only the judgement treats it as none.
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
#include <compare>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string_view>

#include "export.hpp"
#include "records.hpp"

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
  std::string_view tracking_status{};  // the card's status, judged by counts_as_no_status
  bool missing_partial_data = false;   // the snapshot arrived incomplete
};

// True when a card of status `status` has no status to the rule: the
// fallback "Missing", the empty text, or blanks alone (space, tab, CR, LF,
// vertical tab, form feed). Any other text, "missing" among them, is a status.
//   "Missing", "", "  " -> true
//   "In Transit", "missing", " x " -> false
ZEPHRIN_DASHBOARD_EXPORT bool counts_as_no_status(std::string_view status) noexcept;

// The reasons a card of `facts` needs attention, in the rule's order.
//
//   attention_reasons(AttentionFacts{.tracking_status = "Return Underway"})
//   // holds Returning alone
ZEPHRIN_DASHBOARD_EXPORT AttentionReasons attention_reasons(const AttentionFacts& facts) noexcept;

// The reasons `card` needs attention, by the rule above: its `stale` flag,
// its `status` and its `readiness`.
ZEPHRIN_DASHBOARD_EXPORT AttentionReasons attention_reasons(const DashboardCard& card) noexcept;

// The facts the card of `snapshot` has when projected at `now`, worked out
// without projecting it: its staleness, the status the card shows
// (card_status in projection.hpp) and its readiness. The status views the
// snapshot's own text, so the facts must not outlive it.
ZEPHRIN_DASHBOARD_EXPORT AttentionFacts attention_facts(const DashboardSnapshot& snapshot,
                                                        TimePoint now) noexcept;

// The reasons the card of `snapshot` needs attention when projected at
// `now`: the same as attention_reasons of that card, without projecting.
ZEPHRIN_DASHBOARD_EXPORT AttentionReasons attention_reasons(const DashboardSnapshot& snapshot,
                                                            TimePoint now) noexcept;

// True when `card` has any reason to need attention.
ZEPHRIN_DASHBOARD_EXPORT bool needs_attention(const DashboardCard& card) noexcept;

// The reason's name: "stale", "no-status", "missing-data" or "returning",
// or empty for a value outside the enum. The tool's `--only`, its JSON
// cards and its page write the same names.
//   AttentionReason::NoStatus -> "no-status", AttentionReason::MissingData -> "missing-data"
ZEPHRIN_DASHBOARD_EXPORT std::string_view to_string(AttentionReason reason) noexcept;

// The reason `to_string` names `text`, compared exactly; none for any
// other text, so that a name a later version adds can be passed over.
//   "no-status" -> "no-status", "returning" -> "returning"
//   "No-Status", "" -> none
ZEPHRIN_DASHBOARD_EXPORT std::optional<AttentionReason> attention_reason_from_string(
    std::string_view text) noexcept;

// Where a card stands in the order that puts the cards needing attention
// first, as a value to sort or keep by: the smaller key comes first. Cards
// that need attention go by their first reason in the rule's order, then
// the longest unattended first (a card never refreshed before all others,
// then the oldest refresh); they all come before the cards that need none,
// whose keys are all equal.
struct AttentionKey {
  // The first reason, or ALL_ATTENTION_REASONS.size() for none.
  std::uint8_t rank = static_cast<std::uint8_t>(ALL_ATTENTION_REASONS.size());
  bool refreshed = false;  // it was ever refreshed; false sorts first
  TimePoint updated_at{};  // when, for a card that was; the epoch otherwise

  // Rank, then refreshed, then the time, as the fields stand.
  // NOLINTBEGIN(modernize-use-nullptr,readability-implicit-bool-conversion)
  auto operator<=>(const AttentionKey&) const = default;
  // NOLINTEND(modernize-use-nullptr,readability-implicit-bool-conversion)
};

// The key of a card with `reasons`, refreshed at `updated_at` (none for
// never), for code that holds those facts without the card.
ZEPHRIN_DASHBOARD_EXPORT AttentionKey attention_key(AttentionReasons reasons,
                                                    std::optional<TimePoint> updated_at) noexcept;

// The key of `card`: attention_key(attention_reasons(card), card.updated_at).
ZEPHRIN_DASHBOARD_EXPORT AttentionKey attention_key(const DashboardCard& card) noexcept;

// The order of the keys above: true when `a` comes before `b`, that is
// attention_key(a) < attention_key(b). A strict weak order, so
//   std::stable_sort(cards.begin(), cards.end(), attention_before);
// keeps the input's order among equal cards, as `dashboard_cards --sort
// attention` does, which sorts by the same key.
ZEPHRIN_DASHBOARD_EXPORT bool attention_before(const DashboardCard& a,
                                               const DashboardCard& b) noexcept;

}  // namespace ZEPHRIN_DASHBOARD_ABI
}  // namespace app::dashboard

#endif  // ZEPHRIN_DASHBOARD_CXX20
