// What changed in the cards since an earlier set of them.

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "dashboard/changes.hpp"

namespace app::dashboard {

// Names the changes a failed check saw, rather than the delta's bytes.
void PrintTo(const CardDelta& delta, std::ostream* out) {
  *out << '{' << (delta.is_new ? " new" : "") << (delta.status_changed ? " status-changed" : "")
       << (delta.newly_stale ? " newly-stale" : "")
       << (delta.attention_gained ? " attention-gained" : "");
  // Tests whether an index is present, not its value, so a match at position 0 still prints "
  // earlier 0".
  if (delta.earlier_index) {
    *out << " earlier " << *delta.earlier_index;
  }
  *out << " }";
}

namespace {

// A card that needs no attention; the cases change one field at a time.
DashboardCard card(std::string id, std::string status = "In Transit") {
  return DashboardCard{.id = std::move(id), .status = std::move(status)};
}

// Works on its own copy and returns it, so the helpers nest: partial(stale(card("a"))) has both
// reasons.
DashboardCard stale(DashboardCard made) {
  made.stale = true;
  return made;
}

DashboardCard partial(DashboardCard made) {
  made.readiness = CardReadiness::MissingPartialData;
  return made;
}

TEST(card_delta, follows_the_rule_for_one_card) {
  struct Case {
    const char* what;
    DashboardCard now;
    std::optional<DashboardCard> earlier;
    CardDelta delta;
  };
  // A card with no earlier one reports is_new alone, even when it is stale and its status is
  // "Missing". Otherwise reasons are compared one by one: a stale card that also becomes partial
  // gains attention although it needed it before, while losing a reason sets no flag.
  const Case cases[] = {
      {"new: no earlier card", stale(card("a", "Missing")), std::nullopt, {.is_new = true}},
      {"unchanged", card("a"), card("a"), {}},
      {"status changed", card("a", "Delivered"), card("a"), {.status_changed = true}},
      {"status changed in case alone",
       card("a", "in transit"),
       card("a"),
       {.status_changed = true}},
      {"newly stale, which is also a reason gained",
       stale(card("a")),
       card("a"),
       {.newly_stale = true, .attention_gained = true}},
      {"stale then and now", stale(card("a")), stale(card("a")), {}},
      {"no longer stale is no change", card("a"), stale(card("a")), {}},
      {"attention gained: missing data", partial(card("a")), card("a"), {.attention_gained = true}},
      {"attention gained beside a reason kept",
       partial(stale(card("a"))),
       stale(card("a")),
       {.attention_gained = true}},
      {"a reason lost is no change", card("a"), partial(card("a")), {}},
      {"a return underway: status and reason",
       card("a", "Return Underway"),
       card("a"),
       {.status_changed = true, .attention_gained = true}},
      {"every change at once",
       partial(stale(card("a", "Missing"))),
       card("a"),
       {.status_changed = true, .newly_stale = true, .attention_gained = true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // With no earlier card the facts stay absent, which is how card_delta is told that the card is
    // new.
    const std::optional<ChangeFacts> earlier =
        c.earlier ? std::optional(change_facts(*c.earlier)) : std::nullopt;
    const CardDelta delta = card_delta(change_facts(c.now), earlier);
    EXPECT_EQ(delta, c.delta);
    // Worked out from the expected flags rather than the returned ones, so a wrong flag cannot
    // make a wrong changed() look right.
    EXPECT_EQ(delta.changed(), c.delta.is_new || c.delta.status_changed || c.delta.newly_stale ||
                                   c.delta.attention_gained);
  }
}

// Deltas stand in the order of the current cards, one for each, while earlier_index and gone are
// positions in the earlier list. Every current card with a given id is matched to the last earlier
// card with that id.
TEST(compare_cards, matches_by_id_and_lists_the_gone_and_the_duplicates) {
  struct Case {
    const char* what;
    std::vector<DashboardCard> cards;
    std::vector<DashboardCard> earlier;
    CardComparison comparison;
  };
  // Traced for z, z, m against m, z, m: both z cards match position 1, and m matches position 2,
  // the later of its two. Nothing is gone, since the m at position 0 has an id that is still
  // present. The duplicates are m, repeated only earlier, and z, repeated only now; they are
  // listed as m, z although z is given first.
  const Case cases[] = {
      {"nothing on either side", {}, {}, {}},
      {"all new", {card("a"), card("b")}, {}, {.deltas = {{.is_new = true}, {.is_new = true}}}},
      {"all gone", {}, {card("a"), card("b")}, {.gone = {0, 1}}},
      {"matched by id, not by place",
       {card("b"), card("a", "Delivered")},
       {card("a"), card("b")},
       {.deltas = {{.earlier_index = 1}, {.status_changed = true, .earlier_index = 0}}}},
      {"new, unchanged and gone together",
       {card("new"), card("kept")},
       {card("gone-1"), card("kept"), card("gone-2")},
       {.deltas = {{.is_new = true}, {.earlier_index = 1}}, .gone = {0, 2}}},
      {"ids differ in case", {card("A")}, {card("a")}, {.deltas = {{.is_new = true}}, .gone = {0}}},
      {"an earlier id given twice: the last one is compared",
       {card("a", "Delivered")},
       {card("a", "In Transit"), card("b"), card("a", "Delivered")},
       {.deltas = {{.earlier_index = 2}}, .gone = {1}, .duplicate_ids = {"a"}}},
      {"an earlier id given twice and gone: both are gone",
       {card("b")},
       {card("a"), card("b"), card("a")},
       {.deltas = {{.earlier_index = 1}}, .gone = {0, 2}, .duplicate_ids = {"a"}}},
      {"an id given twice now: each card is compared",
       {stale(card("a")), card("a"), card("b")},
       {card("a")},
       {.deltas = {{.newly_stale = true, .attention_gained = true, .earlier_index = 0},
                   {.earlier_index = 0},
                   {.is_new = true}},
        .duplicate_ids = {"a"}}},
      {"duplicates on both sides, each id named once, sorted",
       {card("z"), card("z"), card("m")},
       {card("m"), card("z"), card("m")},
       {.deltas = {{.earlier_index = 1}, {.earlier_index = 1}, {.earlier_index = 2}},
        .duplicate_ids = {"m", "z"}}},
      {"the empty id is an id like any other",
       {card(""), card("")},
       {card("")},
       {.deltas = {{.earlier_index = 0}, {.earlier_index = 0}}, .duplicate_ids = {""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CardComparison comparison = compare_cards(c.cards, c.earlier);
    // The three lists are checked apart, so a failure shows which one differs, with the deltas
    // printed by the PrintTo above.
    EXPECT_EQ(comparison.deltas, c.comparison.deltas);
    // Positions rather than ids, so two gone cards that share an id are both listed, as 0 and 2 in
    // the case where "a" is given twice and gone.
    EXPECT_EQ(comparison.gone, c.comparison.gone);
    EXPECT_EQ(comparison.duplicate_ids, c.comparison.duplicate_ids);
  }
}

}  // namespace
}  // namespace app::dashboard
