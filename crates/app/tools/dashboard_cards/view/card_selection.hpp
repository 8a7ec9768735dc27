// Which cards a run shows and in what order: --only and --sort, and the
// counts that every view's summary gives of all the cards.
//
// All of it works on CardFacts, the few facts of a snapshot that choosing
// and ordering need, so the tool can count and choose in its first pass
// over the input without projecting anything. Pure functions and plain
// values, safe from any thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dashboard/attention.hpp"
#include "dashboard/projection.hpp"
#include "dashboard/records.hpp"
#include "view/age_buckets.hpp"
#include "view/attention.hpp"
#include "view/card_changes.hpp"
#include "view/card_order.hpp"

namespace app::dashboard::tools {

struct CardFacts {
  std::size_t input_index = 0;
  AttentionReasons reasons{};
  // The row of the status's label in TRACKING_STATUS_LABELS; absent for a
  // status without a label, or none.
  std::optional<std::size_t> status_row{};
  std::optional<TimePoint> updated_at{};
  // With --since: the card's changes, and the earlier card's state when
  // there was one (set by the caller, which holds the earlier cards).
  CardChanges changes{};
  std::optional<EarlierState> before{};
};

CardFacts card_facts(const DashboardSnapshot& snapshot, std::size_t input_index, TimePoint now);

// What `order` ranks a card by, before its place in the input: for
// --sort attention the library's AttentionKey (the order attention_before
// gives), for --sort updated whether it was ever updated and when, and for
// the input's order nothing. Cards with equal keys keep the input's order.
using OrderKey = AttentionKey;

OrderKey order_key(CardOrder order, const CardFacts& facts);

// A card of a sorted run, kept as small as its order needs: its key, and
// where its snapshot stands in the input (an offset, or an index), which
// grows with the input's order and so breaks ties.
// 24 bytes, so that the order of a million cards takes 24 MB rather than
// the cards themselves.
struct PlacedCard {
  OrderKey key{};
  std::uint64_t place = 0;
};

// Sorts `cards` by key, then by place.
void sort_placed_cards(std::vector<PlacedCard>& cards);

// The kinds of card --only names, in order: "attention" for every card that
// needs it, each attention reason by its name, then each status label in
// lower case that is not a reason's name already ("returning" is both), and
// "other" for a status that has no label.
const std::vector<std::string_view>& card_kinds();

// Every kind --only takes by name: card_kinds(), then kChangeKinds, which
// need --since.
const std::vector<std::string_view>& only_kinds();

// The kind of the cards whose status has no label.
inline constexpr std::string_view kOtherKind = "other";

// True when the card of `facts` is of the kind named `kind` of card_kinds().
bool is_of_kind(const CardFacts& facts, std::string_view kind);

// A choice of kinds of card_kinds(), of changes (kChangeKinds) and of exact
// statuses. Empty keeps every card.
class CardFilter {
 public:
  // Adds the kind `name` ("stale", "shipped", "new"); false for an unknown name.
  bool add(std::string_view name);
  // The first kind of change added, which only --since can tell; absent
  // when none was.
  std::optional<std::string_view> change_kind() const;
  // Adds the cards whose status is exactly `status`.
  void add_status(std::string_view status);
  bool keeps_all() const { return bits_ == 0 && change_bits_ == 0 && statuses_.empty(); }
  // True when kGoneKind was added: the earlier cards gone are wanted, which
  // keeps() never is, as they are no cards of this run.
  bool keeps_gone() const;
  // True when the card matches any kind or status added, or none was added.
  // `status` is the card's tracking status.
  bool keeps(const CardFacts& facts, const OptText& status) const;

 private:
  std::uint32_t bits_ = 0;         // by card_kinds()
  std::uint32_t change_bits_ = 0;  // by kChangeKinds
  std::vector<std::string> statuses_;
};

// The name --only gives the label in row `row` of TRACKING_STATUS_LABELS:
// the label in lower case, "Shipped" -> "shipped".
std::string_view status_filter_name(std::size_t row);

// What the summaries count, over every card of the input.
struct CardCounts {
  std::size_t cards = 0;
  std::size_t attention = 0;
  std::array<std::size_t, kAttentionReasons.size()> reasons{};  // by row of kAttentionReasons
  std::array<std::size_t, TRACKING_STATUS_LABELS.size()> statuses{};
  std::size_t other_status = 0;                        // a status without a label
  std::array<std::size_t, kAgeBuckets.size()> ages{};  // by row of kAgeBuckets, at `now`
  std::size_t shown = 0;                               // the cards the filter keeps
  std::size_t shown_attention = 0;                     // of those, the ones that need attention
  // Of the cards shown, those of each reason, status and change, as above:
  // how many the page shows under each of its counts' links.
  std::array<std::size_t, kAttentionReasons.size()> shown_reasons{};
  std::array<std::size_t, TRACKING_STATUS_LABELS.size()> shown_statuses{};
  std::size_t shown_other_status = 0;
  std::array<std::size_t, kCardChanges.size()> shown_changes{};
  std::size_t shown_changed = 0;
  std::size_t skipped = 0;  // snapshots --keep-going skipped, which make no card
  TimePoint now{};
  // With --since: the earlier cards' name as given, the cards of each
  // change (by row of kCardChanges), those with any, and the earlier cards
  // gone; `since` false leaves the summaries as they are without it.
  bool since = false;
  std::string earlier{};
  std::array<std::size_t, kCardChanges.size()> changes{};
  std::size_t changed = 0;
  std::size_t gone = 0;
};

void count_card(CardCounts& counts, const CardFacts& facts, bool shown);

}  // namespace app::dashboard::tools
