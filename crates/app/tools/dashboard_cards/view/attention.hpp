// How the tool words the library's attention rule (dashboard/attention.hpp).
//
// The rule, its reasons, their order, their names and the judgement of a
// snapshot before it is projected (attention_reasons(snapshot, now)) belong
// to the library; this file adds only what a person reads of each reason,
// in the rule's order.
//
// A constant table, safe from any thread.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "dashboard/attention.hpp"

namespace app::dashboard::tools {

struct AttentionRow {
  AttentionReason reason{};
  std::string_view wording{};  // what a person reads: "no tracking status"
};

// The reasons, in the rule's order (ALL_ATTENTION_REASONS); the name of
// each, for --only and the page's links, is to_string(reason).
inline constexpr std::array<AttentionRow, ALL_ATTENTION_REASONS.size()> kAttentionReasons{{
    {AttentionReason::Stale, "stale"},
    {AttentionReason::NoStatus, "no tracking status"},
    {AttentionReason::MissingData, "missing partial data"},
    {AttentionReason::Returning, "return underway"},
}};
static_assert(
    [] {
      for (std::size_t row = 0; row < kAttentionReasons.size(); ++row) {
        if (kAttentionReasons.at(row).reason != ALL_ATTENTION_REASONS.at(row)) {
          return false;
        }
      }
      return true;
    }(),
    "one row per reason, in the rule's order");

}  // namespace app::dashboard::tools
