// --since: the rule for what changed in a card, the earlier cards kept and
// matched by id, and the reading of an earlier run's cards.

#include "view/earlier_cards.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "command_line/earlier_run_warnings.hpp"
#include "dashboard/external.hpp"
#include "dashboard/projection.hpp"
#include "input/earlier_card_members.hpp"
#include "input/earlier_cards_reader.hpp"
#include "input/forward_input.hpp"
#include "input/input_bytes.hpp"
#include "input/snapshot_reader.hpp"
#include "view/attention.hpp"
#include "view/card_changes.hpp"

namespace app::dashboard::tools {
namespace {

// Starts from a default AttentionReasons and adds the listed values one by one. The helper gives
// the tables below a set written in place; a plain {} in a row stands for no reason at all.
AttentionReasons reasons_of(std::initializer_list<AttentionReason> list) {
  AttentionReasons reasons;
  for (const AttentionReason reason : list) {
    reasons.add(reason);
  }
  return reasons;
}

// The changes of a card as the tool judges them: the library's rule.
CardChanges changes_since(const std::optional<EarlierState>& before, std::string_view status,
                          bool stale, AttentionReasons reasons) {
  // The state as it is now goes first and the earlier one second. Swapping the two would turn a
  // reason gained into one lost. A nullopt as `before` means that no earlier card exists.
  return card_delta({.status = status, .stale = stale, .reasons = reasons}, before).changes();
}

// The reasons of an earlier card without "attention", judged from what it
// shows, as read_earlier_run judges them.
AttentionReasons reasons_judged(std::string_view status, bool stale, std::string_view readiness) {
  // The card's shown status stands in for the snapshot's tracking status, and the readiness text
  // is turned back into its enum value. Readiness counts for a single value, MissingPartialData,
  // so an empty text adds no reason.
  return attention_reasons(
      AttentionFacts{.stale = stale,
                     .tracking_status = status,
                     .missing_partial_data =
                         readiness_from_string(readiness) == CardReadiness::MissingPartialData});
}

// The names of `changes`, in kCardChanges' order, "new,newly-stale".
std::string names_of(CardChanges changes) {
  std::string names;
  // The loop walks the table, not the set, so the result does not depend on the order in which
  // changes were found. Expected strings must follow the table:
  // "status-changed,newly-stale,attention-gained".
  for (const ChangeRow& row : kCardChanges) {
    if (changes.has(row.change)) {
      // The text so far decides on the comma: while it is empty the name is added bare, afterwards
      // a comma goes first. With two changes this gives "status-changed", then ",newly-stale", and
      // no comma at either end.
      names += names.empty() ? "" : ",";
      names += row.name;
    }
  }
  return names;
}

TEST(changes_since, tells_each_change_from_the_earlier_card) {
  using enum AttentionReason;
  const EarlierState fresh{.status = "In Transit"};
  // The flag and the reason are set together, as a consistent earlier card would hold them. Rows
  // starting from this state therefore see no change while the card remains stale.
  const EarlierState stale{.status = "In Transit", .stale = true, .reasons = reasons_of({Stale})};
  struct Row {
    const char* what;
    std::optional<EarlierState> before;
    std::string_view status;
    AttentionReasons reasons;
    const char* changes;
  };
  // The first row carries two reasons and still expects "new" alone: without an earlier card there
  // is nothing to compare, so staleness and attention are not reported as gained. Losing a reason,
  // as in "fresh again", is no change either.
  const Row rows[] = {
      {"no earlier card: new, and nothing else", std::nullopt, "In Transit",
       reasons_of({Stale, NoStatus}), "new"},
      {"as it was", fresh, "In Transit", {}, ""},
      {"another status", fresh, "Delivered", {}, "status-changed"},
      {"a status differing only in case", fresh, "in transit", {}, "status-changed"},
      {"gone stale", fresh, "In Transit", reasons_of({Stale}), "newly-stale,attention-gained"},
      {"stale then and now", stale, "In Transit", reasons_of({Stale}), ""},
      {"fresh again", stale, "In Transit", {}, ""},
      {"a reason gained", fresh, "In Transit", reasons_of({MissingData}), "attention-gained"},
      {"a reason gained beside one kept", stale, "In Transit", reasons_of({Stale, Returning}),
       "attention-gained"},
      {"every change at once", fresh, "Delivered", reasons_of({Stale}),
       "status-changed,newly-stale,attention-gained"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // The stale flag is taken from the row's reasons, so flag and reasons agree throughout this
    // table. The next test sets them apart.
    const CardChanges changes =
        changes_since(row.before, row.status, row.reasons.has(Stale), row.reasons);
    EXPECT_EQ(names_of(changes), row.changes);
    // "changed" is any change; each other kind is its change.
    EXPECT_EQ(is_of_change_kind(changes, kChangedKind), changes.any());
    // The kind's text and the enum value must select the same cards. Checking both on each row
    // covers the case where the change is present and the case where it is not.
    EXPECT_EQ(is_of_change_kind(changes, "new"), changes.has(CardChange::New));
    EXPECT_EQ(is_of_change_kind(changes, "newly-stale"), changes.has(CardChange::NewlyStale));
  }
}

TEST(changes_since, newly_stale_follows_the_earlier_stale_flag_not_its_reasons) {
  // The earlier run judged staleness at its own time and wrote it as "stale".
  const EarlierState judged_stale{.status = "Shipped", .stale = true};
  // Flag against flag, the card was stale before and is stale now, so newly-stale is not reported.
  // Set against set, the earlier reasons are empty and the new ones hold Stale, so
  // attention-gained is. Deriving one from the other would lose this difference.
  EXPECT_EQ(
      names_of(changes_since(judged_stale, "Shipped", true, reasons_of({AttentionReason::Stale}))),
      "attention-gained");
}

TEST(card_status, is_the_status_the_projection_gives_the_card) {
  // A fixed time instead of the clock's keeps the result the same from run to run.
  const TimePoint now{};
  // The values cover a normal status, an empty one, an absent one, the word a card shows for none,
  // and a lone blank. card_status must treat them as the full projection does, or the status
  // compared with an earlier run would differ from the one written.
  for (const OptText& status :
       {OptText("In Transit"), OptText(""), OptText(), OptText("Missing"), OptText(" ")}) {
    const DashboardSnapshot snapshot{.id = "r-1", .tracking_status = status};
    EXPECT_EQ(card_status(snapshot), project_snapshot(snapshot, "", now).status);
  }
}

TEST(reasons_judged, judges_a_card_without_attention_by_the_rule) {
  using enum AttentionReason;
  struct Row {
    const char* what;
    std::string_view status;
    bool stale;
    std::string_view readiness;
    AttentionReasons reasons;
  };
  // The status column holds what a card shows, so "Missing" has to lead to NoStatus just as an
  // empty or blank text does. The last row leaves out Returning, because a status cannot be empty
  // and name a return at once.
  const Row rows[] = {
      {"nothing to attend to", "In Transit", false, "Ready", {}},
      {"stale as that run judged it", "Delivered", true, "Ready", reasons_of({Stale})},
      {"no status: the card's word for none", "Missing", false, "Ready", reasons_of({NoStatus})},
      {"no status: an empty one", "", false, "Ready", reasons_of({NoStatus})},
      {"no status: blanks alone", " \t", false, "Ready", reasons_of({NoStatus})},
      {"missing partial data", "Shipped", false, "MissingPartialData", reasons_of({MissingData})},
      {"a return underway", "Return Underway", false, "Ready", reasons_of({Returning})},
      {"no readiness written: ready", "In Transit", false, "", {}},
      {"every reason", "", true, "MissingPartialData", reasons_of({Stale, NoStatus, MissingData})},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(reasons_judged(row.status, row.stale, row.readiness), row.reasons);
  }
}

TEST(reasons_judged, agrees_with_the_reasons_of_the_snapshot_the_card_was_made_of) {
  const TimePoint now{};
  // Seven statuses, each with and without the partial flag, give 14 snapshots.
  for (const OptText& status :
       {OptText("In Transit"), OptText("Return Underway"), OptText(""), OptText(),
        OptText("Returned"), OptText("Missing"), OptText("  ")}) {
    for (const bool partial : {false, true}) {
      const DashboardSnapshot snapshot{.id = "r-1", .tracking_status = status, .partial = partial};
      const DashboardCard card = project_snapshot(snapshot, "", now);
      // Two routes must meet: from the snapshot straight to its reasons, and from the snapshot
      // through the card's written fields back to reasons. Readiness passes through its text here,
      // so to_string and readiness_from_string must also undo each other for the values met.
      EXPECT_EQ(reasons_judged(card.status, card.stale, to_string(card.readiness)),
                attention_reasons(snapshot, now))
          << status.value_or("(absent)") << (partial ? ", partial" : "");
    }
  }
}

TEST(store_handle, reads_the_store_of_an_admin_link_alone) {
  struct Row {
    const char* what;
    std::string_view url;
    std::optional<std::string_view> store;
  };
  // The host must match up to its end: "admin.shopify.com.example" begins alike and is refused.
  // The store runs to the next slash or to the end of the text, so ".../store/acme" still gives
  // "acme", while "store//orders" gives nullopt rather than an empty name.
  const Row rows[] = {
      {"an order's link", "https://admin.shopify.com/store/acme/orders/o-1", "acme"},
      {"a customer's link", "https://admin.shopify.com/store/globex-2/customers/c", "globex-2"},
      {"another host", "https://example.com/store/acme/orders/o-1", std::nullopt},
      {"a host that starts as the admin's", "https://admin.shopify.com.example/store/a/orders/1",
       std::nullopt},
      {"no store segment", "https://admin.shopify.com/orders/o-1", std::nullopt},
      {"an empty store", "https://admin.shopify.com/store//orders/o-1", std::nullopt},
      {"the store's own address", "https://admin.shopify.com/store/acme", "acme"},
      {"no link", "", std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(store_handle(row.url), row.store);
  }
  // Links the projection builds give their store back.
  EXPECT_EQ(store_handle(shopify_order_admin_url("acme", "1/2")), "acme");
}

TEST(earlier_run_warnings, warn_when_fewer_than_half_of_the_cards_were_there_before) {
  struct Row {
    std::size_t cards;
    std::size_t found;
    bool warned;
  };
  // The warning is due when twice the cards found is less than the cards of the run. For 6 cards,
  // 3 found gives 6 < 6, no warning, and 2 gives 4 < 6, a warning. The odd count guards against
  // rounding: for 7 cards, 3 found must warn, which a half rounded down to 3 would miss. A run
  // without cards stays silent.
  const Row rows[] = {{0, 0, false}, {6, 6, false}, {6, 3, false}, {6, 2, true},
                      {7, 4, false}, {7, 3, true},  {1, 0, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.found) + " of " + std::to_string(row.cards));
    const auto lines =
        earlier_run_warnings({.name = "old.json", .cards = row.cards, .found = row.found});
    EXPECT_EQ(lines.size(), row.warned ? 1U : 0U);
    if (row.warned) {
      // Just the start of the line is pinned, with the name and both numbers; the wording after it
      // may change without breaking the test.
      EXPECT_TRUE(lines[0].starts_with("old.json: only " + std::to_string(row.found) +
                                       " of this run's " + std::to_string(row.cards) + " cards"))
          << lines[0];
    }
  }
}

TEST(attention_reason_from_string, reads_each_name_and_no_other) {
  // Going over the list of reasons rather than naming them means that a reason added to it is
  // checked for a readable name too.
  for (const AttentionReason reason : ALL_ATTENTION_REASONS) {
    EXPECT_EQ(attention_reason_from_string(to_string(reason)), reason);
  }
  // Matching is exact: a capital letter or a blank in place of the hyphen is enough to be refused.
  // An unknown name gives nullopt and not an error, leaving the caller to decide.
  for (const std::string_view name : {"a-later-reason", "Stale", "", "no status"}) {
    EXPECT_EQ(attention_reason_from_string(name), std::nullopt) << name;
  }
}

TEST(earlier_cards, name_each_id_given_more_than_once_with_its_count) {
  EarlierCards earlier;
  // Here "b" is added three times, "a" twice, and "c" and "d" once. The expected list has "a"
  // ahead of "b" although "b" was added first, and leaves out the ids met once.
  for (const std::string_view id : {"b", "a", "c", "b", "a", "b", "d"}) {
    earlier.add(id, "Name", "Shipped", false, {});
  }
  // The tests keep one order of calls: add the cards, then index(), then the lookups and the list
  // of repeated ids.
  earlier.index();
  std::vector<std::string> named;
  for (const RepeatedId& repeated : earlier.repeated_ids()) {
    named.push_back(repeated.id + " " + std::to_string(repeated.count));
  }
  EXPECT_EQ(named, (std::vector<std::string>{"a 2", "b 3"}));
  // Ids once each, two of them of one hash (libstdc++'s 64-bit std::hash):
  // neighbours among the hashes, told apart by the ids themselves.
  EarlierCards once;
  once.add("a", "Name", "Shipped", false, {});
  once.add("order-01suffix-0", "Name", "Delivered", false, {});
  once.add("ord42383HmLEsdqP", "Name", "Returned", false, {});
  once.add("b", "Name", "Shipped", false, {});
  once.index();
  // Ids that merely share a hash must not be reported as repeated, so equal hashes alone cannot
  // settle the matter.
  EXPECT_TRUE(once.repeated_ids().empty());
  // Stops the test on a miss, since the next line dereferences the result.
  ASSERT_TRUE(once.find("order-01suffix-0"));
  EXPECT_EQ(once.find("order-01suffix-0")->status, "Delivered");
  ASSERT_TRUE(once.find("ord42383HmLEsdqP"));
  EXPECT_EQ(once.find("ord42383HmLEsdqP")->status, "Returned");
}

TEST(earlier_cards, match_by_the_whole_id_and_list_the_cards_gone_in_order) {
  EarlierCards earlier;
  // Ids that run into the names after them in the kept text, an id given
  // twice, and an empty one.
  earlier.add("a-1", "0Ann", "Shipped", false, {});
  earlier.add("a-10", "Bo", "Delivered", true, reasons_of({AttentionReason::Stale}));
  earlier.add("a-2", "Cy", "Shipped", false, {});
  earlier.add("a-1", "Ann again", "Returned", false, {});
  earlier.add("", "Nobody", "Missing", false, {});
  earlier.add("a-3", "Di", "Delivered", false, {});
  earlier.index();

  // Two cards have this id, with the statuses "Shipped" and "Returned". A lookup has to pick one
  // of them, and the choice must not depend on how the index happens to order equal ids.
  const auto last = earlier.find("a-1");
  ASSERT_TRUE(last);
  EXPECT_EQ(last->status, "Returned");  // the last card of the id, as a later line wins
  const std::vector<RepeatedId> repeated = earlier.repeated_ids();
  ASSERT_EQ(repeated.size(), 1U);
  EXPECT_EQ(repeated[0].id, "a-1");
  EXPECT_EQ(repeated[0].count, 2U);
  const auto stale = earlier.find("a-10");
  ASSERT_TRUE(stale);
  EXPECT_TRUE(stale->stale);
  EXPECT_TRUE(stale->reasons.has(AttentionReason::Stale));
  // The first card's id and name run together as "a-1" and "0Ann", which begins with "a-10A". A
  // comparison that ignored where the id ends would find it. The next lookup, "a-", is a mere
  // prefix of several ids and must miss as well.
  EXPECT_FALSE(earlier.find("a-10A"));
  EXPECT_FALSE(earlier.find("a-"));
  // All six cards added still count as gone, the repeated id's two cards and the empty id's card
  // included. Looking a card up leaves it unmatched; match() is what takes it off the list.
  EXPECT_EQ(earlier.gone_count(), 6U);  // find() meets none

  EXPECT_TRUE(earlier.match("a-1"));
  EXPECT_TRUE(earlier.match(""));
  // A miss is reported as such and takes nothing off the count of gone cards.
  EXPECT_FALSE(earlier.match("a-4"));
  EXPECT_TRUE(earlier.match("a-3"));
  // From six cards, matching "a-1" removes both cards of that id, the empty id removes one and
  // "a-3" one, which leaves 6 - 2 - 1 - 1 = 2. If just the last "a-1" were marked, its older twin
  // would be listed as gone although the card is still there.
  EXPECT_EQ(earlier.gone_count(), 2U);
  std::vector<std::string> gone;
  earlier.for_each_gone([&](const GoneCard& card) {
    // The fields are copied into a string of the test's own, so the list does not lean on the card
    // after the callback returns.
    gone.push_back(std::string(card.id) + "|" + std::string(card.customer_name) + "|" +
                   std::string(card.status));
  });
  EXPECT_EQ(gone, (std::vector<std::string>{"a-10|Bo|Delivered", "a-2|Cy|Shipped"}));
}

// A gone card's members are read again from where its object starts, as
// written, without blanks between tokens, and without the changes and
// before of the run that wrote it.
TEST(earlier_card_members, keeps_each_member_as_written_but_the_old_changes) {
  const struct {
    const char* what;
    std::string_view text;
    // Offset of the object's opening brace. In the pretty-printed row, "[", a line feed and two
    // blanks come before it, hence 4; in the NDJSON row the first object takes 10 bytes and its
    // line feed one, hence 11.
    std::size_t begin;
    // The members come without the outer braces, so an object without members gives an empty text.
    // Dropping "changes" at the front must leave no leading comma, and dropping "before" in the
    // middle must leave exactly one between its neighbours.
    std::string_view members;
  } rows[] = {
      {"one line", R"({"id":"a","stale":false})", 0, R"("id":"a","stale":false)"},
      {"pretty-printed, in an array",
       "[\n  {\n    \"id\" : \"a\",\n    \"n\": [1, 2.50, null]\n  }\n]", 4,
       R"("id":"a","n":[1,2.50,null])"},
      {"blanks, braces and quotes in strings stay", R"({"name":"a } \" { b ","x":{"y":["]"]}})", 0,
       R"("name":"a } \" { b ","x":{"y":["]"]})"},
      {"the second line of NDJSON", "{\"id\":\"a\"}\n{\"id\":\"b\",\"t\":true}\n", 11,
       R"("id":"b","t":true)"},
      {"old changes and before left out, nested ones kept",
       R"({"changes":["new"],"id":"a","before":null,"x":{"before":1}})", 0,
       R"("id":"a","x":{"before":1})"},
      {"an escaped key stays escaped", R"({"\u0069d":"a"})", 0, R"("\u0069d":"a")"},
      {"no members", "{ }", 0, ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(earlier_card_members(row.text, row.begin), row.members);
  }
}

TEST(earlier_card_members, refuses_text_that_is_not_an_object) {
  // In turn: nothing to read, an array in place of an object, an object that ends before its
  // brace, and a key without a colon. Each must throw instead of giving back the part read so far.
  for (const std::string_view text : {"", "[1]", R"({"id":"a")", R"({"id" "a"})"}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(static_cast<void>(earlier_card_members(text, 0)), std::runtime_error);
  }
}

// The cards of `text` as "id|name|status|stale|reasons" lines, or the error
// line as read from "old.json".
std::string read_cards(std::string_view text) {
  // The copy supplies the padding after the text that the reader expects, and as a local it stays
  // alive for the whole read.
  const PaddedCopy padded(text);
  std::string lines;
  // The callback runs once per card and returns a default Failure to let the reading go on. An
  // error of the reader itself comes back as the result.
  auto error = read_earlier_cards(padded.text(), [&](const EarlierCardFields& card) {
    lines += std::string(card.id) + "|" + std::string(card.customer_name) + "|" +
             std::string(card.status) + "|" + (card.stale ? "stale" : "fresh");
    // A card without "attention" is kept apart from one with an empty list: the first prints its
    // readiness, from which its reasons can be judged, while the second adds nothing after "fresh"
    // or "stale".
    if (!card.has_attention) {
      lines += "|no attention, readiness ";
      lines += card.readiness;
    }
    // One link is enough to print both places. With a null customer link the line reads "links",
    // two blanks and the order link, which shows that null arrived as an empty text.
    if (!card.customer_url.empty() || !card.order_url.empty()) {
      lines += "|links ";
      lines += card.customer_url;
      lines += ' ';
      lines += card.order_url;
    }
    for (const std::string_view reason : card.attention) {
      // Appended piece by piece: GCC 12 warns falsely (-Wrestrict)
      // about a literal + std::string in a Release build.
      lines += '|';
      lines += reason;
    }
    lines += "\n";
    return Failure();
  });
  if (error) {
    // The reader was given text and no name, so the source is filled in before describe() puts it
    // at the front of the message. The lines gathered up to the error are dropped.
    error->source = "old.json";
    return describe(*error);
  }
  return lines;
}

TEST(read_earlier_cards, reads_what_changes_need_and_refuses_what_is_not_cards) {
  // The refusals in the table end with this hint, whatever was wrong, so that the user learns
  // which output is accepted.
  constexpr std::string_view kHint =
      "; --since takes the cards an earlier run wrote with -f json or -f ndjson";
  struct Row {
    const char* what;
    std::string_view text;
    std::string result;
  };
  const Row rows[] = {
      {"an array of cards, other members passed over",
       R"([{"id":"a-1","customer_name":"Ann","status":"Shipped","items":["x"],"stale":false,)"
       R"("attention":[],"changes":["new"],"before":null},)"
       "\n"
       R"({"attention":["stale","no-status"],"stale":true,"status":"Missing",)"
       R"("customer_name":"B\u00f6","id":"a-2"}])",
       "a-1|Ann|Shipped|fresh\na-2|B\xC3\xB6|Missing|stale|stale|no-status\n"},
      {"NDJSON",
       "{\"id\":\"a-1\",\"customer_name\":\"Ann\",\"status\":\"S\",\"stale\":false,"
       "\"attention\":[]}\n",
       "a-1|Ann|S|fresh\n"},
      {"an empty array", "[]\n", ""},
      {"after a byte-order mark, its three bytes and no more",
       "\xef\xbb\xbf[{\"id\":\"a-1\",\"customer_name\":\"Ann\",\"status\":\"S\",\"stale\":false,"
       "\"attention\":[]}]",
       "a-1|Ann|S|fresh\n"},
      {"no cards at all: refused as empty", " \n", "old.json: empty input" + std::string(kHint)},
      {"nothing at all", "", "old.json: empty input" + std::string(kHint)},
      {"a card of 0.1.0, without attention",
       R"([{"id":"a-1","customer_name":"A","status":"S","stale":true,)"
       R"("readiness":"MissingPartialData"},{"id":"a-2","customer_name":"B","status":"S",)"
       R"("stale":false}])",
       "a-1|A|S|stale|no attention, readiness MissingPartialData\n"
       "a-2|B|S|fresh|no attention, readiness \n"},
      {"admin links, text or null",
       R"([{"id":"a-1","customer_name":"A","status":"S","stale":false,"attention":[],)"
       R"("shopify_customer_url":null,"shopify_order_url":"https://x/store/a/orders/1"}])",
       "a-1|A|S|fresh|links  https://x/store/a/orders/1\n"},
      {"a link that is a number",
       R"([{"id":"a-1","customer_name":"A","status":"S","stale":false,"shopify_order_url":1}])",
       "old.json: card 0: field \"shopify_order_url\": expected a string or null" +
           std::string(kHint)},
      {"a snapshot", R"([{"id":"r-1","customer_name":"Ann","tracking_status":"Shipped"}])",
       "old.json: card 0: field \"status\": missing: this is a snapshot, not a card" +
           std::string(kHint)},
      {"a member given twice",
       R"([{"id":"a-1","customer_name":"A","status":"S","stale":false,"status":"T"}])",
       "old.json: card 0: field \"status\": given twice; one of the values would be lost" +
           std::string(kHint)},
      {"a card without its stale flag",
       R"([{"id":"a-1","customer_name":"A","status":"S","attention":[]}])",
       "old.json: card 0: field \"stale\": missing" + std::string(kHint)},
      {"stale as a string",
       "{\"id\":\"a-1\",\"customer_name\":\"A\",\"status\":\"S\",\"stale\":\"no\","
       "\"attention\":[]}\n",
       "old.json: line 1: field \"stale\": expected true or false" + std::string(kHint)},
      {"a reason that is no text",
       R"([{"id":"a-1","customer_name":"A","status":"S","stale":true,"attention":[1]}])",
       "old.json: card 0: field \"attention[0]\": expected a string" + std::string(kHint)},
      {"an id as a number", R"([{"id":7,"customer_name":"A","status":"S","stale":true}])",
       "old.json: card 0: field \"id\": expected a string" + std::string(kHint)},
      {"not JSON", "Summary: 3 cards",
       "old.json: expected a JSON array of cards, or one card per line (NDJSON)" +
           std::string(kHint)},
      {"a list of texts", R"(["a-1"])",
       "old.json: card 0: expected an object" + std::string(kHint)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(read_cards(row.text), row.result);
  }
}

// The earlier cards' file, read once: its bytes stay what the file holds
// after the memory behind the reader is given back, with the reader's
// padding after them, for a size on a page's end and one off it.
TEST(forward_input, keeps_the_bytes_of_the_file_after_giving_memory_back) {
  // A name of this run's own: other builds of the tests may run at the same time.
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() /
      ("dashboard_cards_forward_input_test-" + std::to_string(std::random_device{}()) + ".ndjson");
  // 40 MiB is a multiple of 4096 bytes; 123 bytes more make the file end inside a page.
  for (const std::size_t size : {std::size_t{40} << 20, (std::size_t{40} << 20) + 123}) {
    SCOPED_TRACE(size);
    std::string bytes(size, ' ');
    for (std::size_t i = 0; i < size; ++i) {
      // 7919 leaves 15 when divided by 26, so the letters run a, p, e and so on, repeating after
      // 26 bytes. As 26 does not divide 4096, neighbouring pages start with different letters, and
      // a page that came back shifted or from the wrong place would show.
      bytes[i] = static_cast<char>('a' + (i * 7919 % 26));
    }
    bytes[0] = '{';  // what cards may start with
    // The temporary stream is closed at the end of this statement, so the whole file is written
    // before it is opened below.
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(size));
    auto opened = ForwardInput::open(path.string(), kCardNoun);
    ASSERT_TRUE(std::holds_alternative<ForwardInput>(opened));
    auto& input = std::get<ForwardInput>(opened);
    // Releases in steps of 1 MiB from 0 up to 40 MiB, 41 calls for either size. With the exact
    // size the last call gives back everything before the end of the text.
    for (std::size_t offset = 0; offset <= size; offset += std::size_t{1} << 20) {
      input.release_before(offset);
    }
    const std::string_view view = input.text().view();
    // A plain truth check, because EXPECT_EQ would print both 40 MiB texts on a mismatch.
    EXPECT_TRUE(view == bytes);
    // This view reaches past the end of the text on purpose, over the kReadPadding bytes the input
    // must keep readable there.
    const std::string_view padding(view.data() + view.size(), kReadPadding);
    // The padding may hold zero bytes or blanks and nothing else. The length 2 is needed because
    // the literal starts with a zero byte and would otherwise count as empty.
    EXPECT_EQ(padding.find_first_not_of(std::string_view("\0 ", 2)), std::string_view::npos);
  }
  std::filesystem::remove(path);
}

// The input and the earlier cards are read from files that are closed once
// read: a run holds no file open that it no longer reads.
TEST(input_files, are_closed_once_read) {
#if defined(__linux__)
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() /
      ("dashboard_cards_closed_test-" + std::to_string(std::random_device{}()) + ".json");
  std::ofstream(path) << "[]\n";
  // Listing the directory opens a descriptor of its own, which is counted too. It is there in each
  // count alike, so comparing two counts is still exact.
  const auto open_files = [] {
    return std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                         std::filesystem::directory_iterator());
  };
  const auto before = open_files();
  {
    // The result stays in scope while the files are counted, so the check shows that the bytes
    // read do not hold their file open, not merely that destroying them closes it.
    const auto read = read_input(path.string());
    ASSERT_TRUE(std::holds_alternative<InputBytes>(read));
    EXPECT_EQ(open_files(), before) << "read_input";
  }
  {
    const auto opened = ForwardInput::open(path.string(), kCardNoun);
    ASSERT_TRUE(std::holds_alternative<ForwardInput>(opened));
    EXPECT_EQ(open_files(), before) << "ForwardInput::open";
  }
  std::filesystem::remove(path);
#else
  GTEST_SKIP() << "counts the open files in /proc";
#endif
}

// What was read of standard input before its kind was known comes first,
// and the rest of the stream after it, whether that head is shorter than
// the part checked for binary input, exactly as long or longer.
TEST(InputBytes, reads_the_rest_of_the_stream_after_a_head_of_any_size) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() /
      ("dashboard_cards_head_test-" + std::to_string(std::random_device{}()) + ".json");
  const std::string rest = "{\"id\": \"a\", \"customer_name\": \"b\"}]\n";
  std::ofstream(path, std::ios::binary) << rest;
  for (const std::size_t size :
       {InputBytes::kHeadSize - 1, InputBytes::kHeadSize, InputBytes::kHeadSize + 1}) {
    SCOPED_TRACE(size);
    // One byte short of the wanted size in blanks, then the bracket, makes a head of exactly
    // `size` bytes. The file's text completes the array that it opens.
    const std::string head = std::string(size - 1, ' ') + "[";
    // Opened afresh for each size, since the previous read has consumed the stream.
    std::FILE* stream = std::fopen(path.string().c_str(), "rb");
    ASSERT_NE(stream, nullptr);
    const auto read = InputBytes::read_all(stream, kSnapshotNoun, head);
    // read_all leaves the stream to its caller. Closing it ahead of the checks means that a failed
    // ASSERT cannot leave it open.
    static_cast<void>(std::fclose(stream));
    ASSERT_TRUE(std::holds_alternative<InputBytes>(read));
    const std::string_view text = std::get<InputBytes>(read).text().view();
    // The sizes are compared on their own first, because a lost or doubled byte at the seam then
    // shows as two numbers, which the truth check below would not tell.
    EXPECT_EQ(text.size(), head.size() + rest.size());
    EXPECT_TRUE(text == head + rest);
  }
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace app::dashboard::tools
