// What changed in the cards since an earlier set of them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "dashboard/changes.hpp"
#include "dashboard/duplicate_ids.hpp"
#include "dashboard/earlier_card_index.hpp"

namespace app::dashboard {

// Names the changes a failed check saw, rather than the delta's bytes.
void PrintTo(const CardDelta& delta, std::ostream* out) {
  *out << '{' << (delta.is_new ? " new" : "") << (delta.status_changed ? " status-changed" : "")
       << (delta.newly_stale ? " newly-stale" : "")
       << (delta.attention_gained ? " attention-gained" : "");
  // Tests whether the optional is set, not its value, so a match at position 0 still prints "
  // earlier 0" while a card without an earlier one prints no index.
  if (delta.earlier_index) {
    *out << " earlier " << *delta.earlier_index;
  }
  *out << " }";
}

namespace {

// A card that needs no attention; the cases change one field at a time.
DashboardCard card(std::string id, std::string status = "In Transit") {
  // The fields not named here keep their defaults, so two calls with the same arguments give equal
  // cards and any delta in a case comes from the one field it changes.
  return DashboardCard{.id = std::move(id), .status = std::move(status)};
}

// Takes the card by value and returns it, so the helpers nest: partial(stale(card("a"))) is a card
// with two reasons for attention.
DashboardCard stale(DashboardCard made) {
  made.stale = true;
  return made;
}

// Gives a card a reason for attention that is neither its status nor its age, which lets a case
// gain or lose one reason while the others stay.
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
  // A flag not named in a row's delta must be false. The first row shows that being new stands
  // alone: the card is stale and "Missing", yet only is_new is set. The others show that only
  // gains count. A reason that goes away sets nothing, while a reason added beside one that stays
  // still sets attention_gained. Status is compared as exact text, so "in transit" differs from
  // "In Transit".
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
    // Adds the row's description to each failure message inside the loop, since the line number is
    // the same for all rows.
    SCOPED_TRACE(c.what);
    // An absent earlier card must stay absent here: passing the facts of a default card instead
    // would turn "new" into an ordinary comparison.
    const std::optional<ChangeFacts> earlier =
        c.earlier ? std::optional(change_facts(*c.earlier)) : std::nullopt;
    const CardDelta delta = card_delta(change_facts(c.now), earlier);
    // No row expects an earlier_index, because card_delta is given the facts of two cards and no
    // position; the code that does the matching fills it in.
    EXPECT_EQ(delta, c.delta);
    // The expected value is worked out from the row's own flags, so changed() has to be true for
    // each flag and false for the rows that expect an empty delta.
    EXPECT_EQ(delta.changed(), c.delta.is_new || c.delta.status_changed || c.delta.newly_stale ||
                                   c.delta.attention_gained);
  }
}

TEST(compare_cards, matches_by_id_and_lists_the_gone_and_the_duplicates) {
  struct Case {
    const char* what;
    std::vector<DashboardCard> cards;
    std::vector<DashboardCard> earlier;
    CardComparison comparison;
  };
  // The deltas follow the order of the current cards, gone holds positions in the earlier cards in
  // rising order, and duplicate_ids covers both sides. In the row with duplicates on both sides,
  // the earlier ids are m, z, m. Both current z cards match position 1, and m matches position 2,
  // its last place. Position 0 is not gone, because its id was met. The list is "m" from the
  // earlier side and "z" from the current one, sorted.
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
    // The three parts are compared separately, so a failure tells which of them differs.
    EXPECT_EQ(comparison.deltas, c.comparison.deltas);
    EXPECT_EQ(comparison.gone, c.comparison.gone);
    EXPECT_EQ(comparison.duplicate_ids, c.comparison.duplicate_ids);
  }
}

// Matching one card at a time over the index gives what compare_cards
// gives over the whole run, cases above and generated runs alike.
TEST(EarlierCardIndex, matched_one_card_at_a_time_gives_the_comparison) {
  std::vector<DashboardCard> earlier;
  std::vector<DashboardCard> cards;
  // Since 7 and 2500 share no factor, earlier ids run through o-0 to o-2499 once and the last 500
  // repeat the first 500. Some repeats differ in status: o-0 is "Missing" at position 0 and "Sent"
  // at 2500, so comparing with the wrong one shows. The current ids run from o-300 to o-3099, with
  // 200 repeated. That leaves o-0 to o-299 gone, o-2500 upwards new, and the rest matched.
  for (std::size_t i = 0; i < 3000; ++i) {
    // Ids repeat now and then on both sides; statuses change.
    earlier.push_back(card("o-" + std::to_string(i * 7 % 2500), i % 3 == 0 ? "Missing" : "Sent"));
    cards.push_back(card("o-" + std::to_string(i * 11 % 2800 + 300), i % 5 == 0 ? "" : "Sent"));
  }
  const CardComparison whole = compare_cards(cards, earlier);

  EarlierCardIndex index;
  for (const DashboardCard& made : earlier) {
    // Ids must be added in the order of the earlier cards, because the positions the index hands
    // back are used below to look into that vector.
    index.add(made.id);
  }
  // Counts each card added, repeats included: 3000 here, although there are only 2500 different
  // ids.
  ASSERT_EQ(index.size(), earlier.size());
  std::vector<CardDelta> deltas;
  for (const DashboardCard& made : cards) {
    // Asked before match, so that find is also checked on ids that no card has matched yet.
    const std::optional<std::size_t> found = index.find(made.id);
    const std::optional<std::size_t> at = index.match(made.id);
    EXPECT_EQ(found, at);
    CardDelta delta = card_delta(change_facts(made),
                                 at ? std::optional(change_facts(earlier[*at])) : std::nullopt);
    // Has to be set before the comparison below, as the deltas from compare_cards carry the
    // position and card_delta does not know it.
    delta.earlier_index = at;
    deltas.push_back(delta);
  }
  EXPECT_EQ(deltas, whole.deltas);
  // Read only after the last card is matched; earlier than that, cards whose match was still to
  // come would be listed as gone.
  EXPECT_EQ(index.gone(), whole.gone);
  EXPECT_EQ(index.gone_count(), whole.gone.size());
  for (std::size_t i = 0; i < earlier.size(); ++i) {
    // Being met belongs to the id, not to the single position match returned. The id o-700 stands
    // at 100 and 2600: match gives 2600, and position 100 must count as met too.
    EXPECT_EQ(index.met(i), std::ranges::find(whole.gone, i) == whole.gone.end());
  }
  // One past the last position is a permitted question and is answered with false.
  EXPECT_FALSE(index.met(earlier.size()));
  // Each repeated earlier id once, by id, with its count.
  const std::vector<RepeatedId> repeated = index.repeated_ids();
  // The order is that of the ids as text, not of their first appearance, which the projection on
  // RepeatedId::id checks.
  EXPECT_TRUE(std::ranges::is_sorted(repeated, {}, &RepeatedId::id));
  for (const RepeatedId& id : repeated) {
    EXPECT_EQ(id.count,
              static_cast<std::size_t>(std::ranges::count(earlier, id.id, &DashboardCard::id)));
  }
}

TEST(EarlierCardIndex, an_empty_index_finds_nothing) {
  EarlierCardIndex index;
  // Both lookups report a missing id as an empty optional, for the empty id as well, so callers
  // must test the result before using it as a position.
  EXPECT_EQ(index.find("a"), std::nullopt);
  EXPECT_EQ(index.match(""), std::nullopt);
  EXPECT_TRUE(index.gone().empty());
  EXPECT_TRUE(index.repeated_ids().empty());
}

TEST(repeated_ids, names_each_id_given_more_than_once_with_its_count) {
  const std::vector<DashboardCard> cards{card("b"), card("a"), card("b"), card("c"),
                                         card("b"), card("a"), card("")};
  // The list is ordered by id, so "a" precedes "b" although "b" comes first in the cards. The ids
  // "c" and "" occur once and are left out.
  EXPECT_EQ(repeated_ids(cards),
            (std::vector<RepeatedId>{{.id = "a", .count = 2}, {.id = "b", .count = 3}}));
  EXPECT_TRUE(repeated_ids(std::vector{card("x"), card("y")}).empty());
}

TEST(card_changes, are_named_and_read_back) {
  struct Row {
    CardChange change;
    const char* name;
  };
  const Row rows[] = {{CardChange::New, "new"},
                      {CardChange::StatusChanged, "status-changed"},
                      {CardChange::NewlyStale, "newly-stale"},
                      {CardChange::AttentionGained, "attention-gained"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The names are checked in both directions, so renaming a change means altering to_string and
    // card_change_from_string together.
    EXPECT_EQ(to_string(row.change), row.name);
    EXPECT_EQ(card_change_from_string(row.name), row.change);
  }
  // Reading is exact: case and a trailing space both matter. "gone" is refused because a card that
  // went away has no delta; it appears only as a position in CardComparison::gone.
  for (const char* text : {"", "gone", "changed", "New", "new "}) {
    EXPECT_EQ(card_change_from_string(text), std::nullopt) << text;
  }
  // A delta's set holds exactly the flags it has.
  const CardDelta delta{.status_changed = true, .attention_gained = true};
  EXPECT_TRUE(delta.changes().has(CardChange::StatusChanged));
  EXPECT_TRUE(delta.changes().has(CardChange::AttentionGained));
  EXPECT_FALSE(delta.changes().has(CardChange::New));
  EXPECT_FALSE(delta.changes().has(CardChange::NewlyStale));
  // A default delta is that of an unchanged card, so its set must be empty.
  EXPECT_FALSE(CardDelta{}.changes().any());
}

}  // namespace
}  // namespace app::dashboard
