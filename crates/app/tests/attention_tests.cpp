// Which cards need attention and why, and the order that puts them first.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <ranges>
#include <string>
#include <vector>

#include "dashboard/attention.hpp"
#include "dashboard/projection.hpp"

namespace app::dashboard {
namespace {

using enum AttentionReason;

// The set of reasons must allow repeated passes and fit in one byte; a change to AttentionReasons
// that breaks either stops the build here.
static_assert(std::ranges::forward_range<AttentionReasons>);
static_assert(sizeof(AttentionReasons) == 1);

// Counted from the clock's epoch, so t(0) is the epoch itself and a smaller argument is an older
// refresh.
TimePoint t(long long whole_seconds) { return TimePoint{std::chrono::seconds{whole_seconds}}; }

// A card that needs no attention, to change one field of at a time.
DashboardCard calm_card(std::string id = "r-1") {
  // Fields not named here keep their defaults, and the tests rely on those defaults raising no
  // reason; the first case of the rule's table checks that.
  return DashboardCard{.id = std::move(id), .status = "Delivered", .updated_at = t(1000)};
}

// Copies the reasons in iteration order, so comparing the vectors checks order as well as
// membership. The set is held in a local because begin() and end() must come from the same object.
std::vector<AttentionReason> reasons_of(const DashboardCard& card) {
  const AttentionReasons reasons = attention_reasons(card);
  return {reasons.begin(), reasons.end()};
}

// Each case is checked three ways that must agree: the ordered list, needs_attention, and has()
// for each reason.
TEST(attention_reasons, follows_the_rule_in_its_order) {
  struct Case {
    const char* what;
    DashboardCard card;
    std::vector<AttentionReason> reasons;
  };
  DashboardCard stale = calm_card();
  stale.stale = true;
  DashboardCard missing = calm_card();
  missing.status = "Missing";
  DashboardCard empty_status = calm_card();
  empty_status.status = "";
  DashboardCard partial = calm_card();
  partial.readiness = CardReadiness::MissingPartialData;
  DashboardCard returning = calm_card();
  returning.status = "Return Underway";
  DashboardCard returned = calm_card();
  returned.status = "Returned";
  DashboardCard label_not_status = calm_card();
  label_not_status.status = "Returning";
  DashboardCard lower_case = calm_card();
  lower_case.status = "missing";
  DashboardCard missing_image = calm_card();
  missing_image.readiness = CardReadiness::MissingImage;
  // One status cannot be both absent and a return underway, so no card has all four reasons. Two
  // cards cover the combinations instead: this one leaves out NoStatus, and the_other_three leaves
  // out Returning.
  DashboardCard all_but_one = returning;
  all_but_one.stale = true;
  all_but_one.readiness = CardReadiness::MissingPartialData;
  DashboardCard the_other_three = missing;
  the_other_three.stale = true;
  the_other_three.readiness = CardReadiness::MissingPartialData;
  const Case cases[] = {
      {"none: a delivered, fresh, complete card", calm_card(), {}},
      {"stale", stale, {Stale}},
      {"no status: the projection's word for none", missing, {NoStatus}},
      {"no status: an empty one", empty_status, {NoStatus}},
      {"missing partial data", partial, {MissingData}},
      {"a return underway", returning, {Returning}},
      {"returned is no return underway", returned, {}},
      {"the label is not the carrier's status", label_not_status, {}},
      {"\"missing\" in lower case is a status", lower_case, {}},
      {"a missing image is not missing data", missing_image, {}},
      {"reasons in the rule's order", all_but_one, {Stale, MissingData, Returning}},
      {"three at once", the_other_three, {Stale, NoStatus, MissingData}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(reasons_of(c.card), c.reasons);
    EXPECT_EQ(needs_attention(c.card), !c.reasons.empty());
    // Goes through the reasons that are not expected too, so has() must deny those as well as
    // confirm the listed ones.
    for (const AttentionReason reason : ALL_ATTENTION_REASONS) {
      EXPECT_EQ(attention_reasons(c.card).has(reason),
                std::ranges::find(c.reasons, reason) != c.reasons.end());
    }
  }
}

TEST(attention_reasons, of_a_projected_card_follow_its_snapshot) {
  const TimePoint now = t(100'000);
  // Refreshed 100,000 seconds before now, which must count as stale. The tracking status is left
  // unset, which the projection turns into "Missing", and partial becomes the missing-data
  // readiness. The AvatarCache without a folder keeps avatar files out of the result.
  const DashboardSnapshot snapshot{.id = "r-1", .updated_at = t(0), .partial = true};
  EXPECT_EQ(reasons_of(project_snapshot(snapshot, "", now, AvatarCache(std::nullopt))),
            (std::vector{Stale, NoStatus, MissingData}));
}

// The rule is judged from the card, whatever its snapshot held: a status
// that says nothing is none, and the card keeps its text.
TEST(attention_reasons, count_a_status_that_says_nothing_as_none) {
  struct Row {
    const char* what;
    OptText tracking_status;
    bool no_status;
  };
  // Only a wholly blank text or exactly "Missing" counts as none. The text is not trimmed before
  // the comparison: " Missing " would otherwise become the word itself and its row would flip to
  // true.
  const Row rows[] = {
      {"absent: the card says Missing", std::nullopt, true},
      {"empty", OptText(""), true},
      {"a space", OptText(" "), true},
      {"blanks of every kind", OptText(" \t\r\n\v\f"), true},
      {"the word Missing itself", OptText("Missing"), true},
      {"missing in lower case", OptText("missing"), false},
      {"Missing among blanks", OptText(" Missing "), false},
      {"a status between blanks", OptText(" In Transit "), false},
      {"a status", OptText("In Transit"), false},
  };
  const TimePoint now = t(100'000);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // No refresh time is given, so a row states only whether NoStatus is expected; the complete
    // sets are compared with each other below, not with a fixed list.
    const DashboardSnapshot snapshot{.id = "r-1", .tracking_status = row.tracking_status};
    const DashboardCard card = project_snapshot(snapshot, "", now, AvatarCache(std::nullopt));
    // Only an absent status is replaced: " " stays " " on the card, though it counts as no status.
    EXPECT_EQ(card.status, row.tracking_status.value_or("Missing"));
    EXPECT_EQ(counts_as_no_status(card.status), row.no_status);
    EXPECT_EQ(attention_reasons(card).has(NoStatus), row.no_status);
    // The snapshot judged before it is projected gives the card's reasons.
    EXPECT_EQ(attention_reasons(snapshot, now), attention_reasons(card));
    EXPECT_EQ(attention_facts(snapshot, now).tracking_status, card.status);
  }
}

TEST(attention_reason_from_string, reads_back_each_name_and_no_other) {
  for (const AttentionReason reason : ALL_ATTENTION_REASONS) {
    EXPECT_EQ(attention_reason_from_string(to_string(reason)), reason);
  }
  // Near misses of real names: wrong case, a space for the hyphen, a trailing blank. The empty
  // text matters because to_string gives it for an unknown value, and it must not read back as a
  // reason.
  for (const char* text : {"", "Stale", "no status", "attention", "stale "}) {
    EXPECT_EQ(attention_reason_from_string(text), std::nullopt) << text;
  }
}

TEST(to_string, names_each_reason) {
  EXPECT_EQ(to_string(Stale), "stale");
  EXPECT_EQ(to_string(NoStatus), "no-status");
  EXPECT_EQ(to_string(MissingData), "missing-data");
  EXPECT_EQ(to_string(Returning), "returning");
  // A value outside the named reasons gives an empty text.
  EXPECT_EQ(to_string(static_cast<AttentionReason>(9)), "");
}

TEST(attention_before, ranks_by_first_reason_then_oldest_refresh_keeping_input_order) {
  // Named for where each must end up; given in a shuffled order.
  auto card = [](std::string id, std::string status, std::optional<TimePoint> updated_at,
                 bool stale) {
    DashboardCard made = calm_card(std::move(id));
    made.status = std::move(status);
    made.updated_at = updated_at;
    made.stale = stale;
    return made;
  };
  DashboardCard partial = card("4 missing data", "Delivered", t(10), false);
  partial.readiness = CardReadiness::MissingPartialData;
  // The first reason outranks age: "4 missing data" was refreshed at 10, before "2 stale, older"
  // at 20, yet comes after it. Within one reason the older refresh leads, and an absent one counts
  // as oldest. Card 3 has two reasons but is ranked by Stale alone, so its time of 30 puts it
  // behind 20.
  std::vector<DashboardCard> cards{
      card("7 calm, first given", "Delivered", t(5), false),
      card("5 returning", "Return Underway", t(90), false),
      card("2 stale, older", "Delivered", t(20), true),
      card("8 calm, never refreshed", "In Transit", std::nullopt, false),
      partial,
      card("3 stale and no status, newest", "Missing", t(30), true),
      card("1 stale, never refreshed", "Returned", std::nullopt, true),
      card("6 no status, equal to the next", "", t(40), false),
      card("6 no status, equal to the one before", "Missing", t(40), false),
      card("6 no status, blanks, equal to both before", "  ", t(40), false),
      card("9 calm, last given", "Returned", t(1), false),
  };
  // The sort must be stable: the three cards numbered 6 compare equal, as do the calm ones, and
  // only stability keeps them in the order given.
  std::ranges::stable_sort(cards, attention_before);
  std::vector<std::string> ids;
  std::ranges::transform(cards, std::back_inserter(ids), &DashboardCard::id);
  EXPECT_EQ(ids, (std::vector<std::string>{
                     "1 stale, never refreshed", "2 stale, older", "3 stale and no status, newest",
                     "6 no status, equal to the next", "6 no status, equal to the one before",
                     "6 no status, blanks, equal to both before", "4 missing data", "5 returning",
                     "7 calm, first given", "8 calm, never refreshed", "9 calm, last given"}));
}

// The key and the comparison are one order: attention_before(a, b) exactly
// when a's key is smaller, over cards of every reason, refresh and status.
TEST(attention_key, orders_as_attention_before_does) {
  // Five statuses, three refresh times, two stale flags and two readiness values make 60 cards,
  // hence 3,600 ordered pairs, including each card with itself.
  std::vector<DashboardCard> cards;
  for (const char* status : {"Delivered", "Missing", "", " ", "Return Underway"}) {
    for (const std::optional<TimePoint> updated_at :
         {std::optional<TimePoint>(), std::optional(t(5)), std::optional(t(9))}) {
      for (const bool stale : {false, true}) {
        for (const CardReadiness readiness :
             {CardReadiness::Ready, CardReadiness::MissingPartialData}) {
          cards.push_back(
              {.status = status, .updated_at = updated_at, .stale = stale, .readiness = readiness});
        }
      }
    }
  }
  for (const DashboardCard& a : cards) {
    for (const DashboardCard& b : cards) {
      // An assertion rather than an expectation, so the first disagreement ends the test instead
      // of flooding the output with up to 3,600 failures.
      ASSERT_EQ(attention_before(a, b), attention_key(a) < attention_key(b))
          << a.status << " / " << b.status;
    }
    // The key built from reasons and refresh time alone must equal the card's, so a caller without
    // a card can get the same order.
    EXPECT_EQ(attention_key(a), attention_key(attention_reasons(a), a.updated_at));
  }
}

TEST(attention_before, is_irreflexive_and_calm_cards_are_equal) {
  DashboardCard stale = calm_card();
  stale.stale = true;
  const DashboardCard older_calm{.status = "Delivered", .updated_at = t(1)};
  // Sorting algorithms require a strict order, in which nothing comes before itself.
  EXPECT_FALSE(attention_before(stale, stale));
  EXPECT_TRUE(attention_before(stale, older_calm));
  EXPECT_FALSE(attention_before(older_calm, stale));
  // False in both directions means equal rank: refreshes at 1 and 1000 seconds make no difference
  // once neither card has a reason.
  EXPECT_FALSE(attention_before(older_calm, calm_card()));
  EXPECT_FALSE(attention_before(calm_card(), older_calm));
}

}  // namespace
}  // namespace app::dashboard
