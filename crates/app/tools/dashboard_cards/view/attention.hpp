// The rule for "needs attention", the one answer to an operator's first
// question: which orders need me now?
//
// A card needs attention when any of these holds:
//   - it is stale: its data was last refreshed more than STALE_AFTER ago;
//   - no tracking status: the snapshot has none, or an empty one;
//   - missing partial data: the snapshot's payload arrived incomplete;
//   - return underway: the carrier reports the order on its way back.
// Each card carries all of its reasons. kAttentionReasons lists them in
// the order a card shows them, and that order also ranks the cards that
// need attention: by their first reason in the table, then the
// longest-unattended first (the oldest refresh, a card never refreshed
// before all others), then the input's order.
//
// Pure functions of their arguments, safe from any thread.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "dashboard/records.hpp"

namespace app::dashboard::tools {

enum class AttentionReason : std::uint8_t { Stale, NoStatus, MissingData, ReturnUnderway };

struct AttentionRow {
  AttentionReason reason{};
  std::string_view name{};     // the word for --only and the page's links: "no-status"
  std::string_view wording{};  // what a person reads: "no tracking status"
};

// The reasons, in the order cards show them and are ranked by.
inline constexpr std::array<AttentionRow, 4> kAttentionReasons{{
    {AttentionReason::Stale, "stale", "stale"},
    {AttentionReason::NoStatus, "no-status", "no tracking status"},
    {AttentionReason::MissingData, "missing-data", "missing partial data"},
    {AttentionReason::ReturnUnderway, "returning", "return underway"},
}};

// The reasons one card has: a set over kAttentionReasons.
class AttentionReasons {
 public:
  void add(AttentionReason reason) { bits_ |= bit(reason); }
  bool has(AttentionReason reason) const { return (bits_ & bit(reason)) != 0; }
  bool any() const { return bits_ != 0; }
  // The row in kAttentionReasons of the first reason; the table's size for none.
  std::size_t rank() const;

  bool operator==(const AttentionReasons&) const = default;

 private:
  static std::uint8_t bit(AttentionReason reason) {
    return static_cast<std::uint8_t>(1U << static_cast<unsigned>(reason));
  }
  std::uint8_t bits_ = 0;
};

// What the rule reads of a card, wherever it was read from: a snapshot at
// a time, or a card an earlier run wrote.
struct AttentionFacts {
  bool stale = false;
  std::string_view tracking_status{};  // empty when there is none
  bool missing_partial_data = false;
};

// The reasons a card of `facts` needs attention; none when it needs none.
AttentionReasons attention_reasons(const AttentionFacts& facts);

// The reasons the card of `snapshot` needs attention at `now`; none when
// it needs none.
AttentionReasons attention_reasons(const DashboardSnapshot& snapshot, TimePoint now);

}  // namespace app::dashboard::tools
