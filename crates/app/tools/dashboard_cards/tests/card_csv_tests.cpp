// CSV rows as a spreadsheet reads them, with their cells guarded and their
// lists escaped (csv_cell_tests.cpp tests the cells themselves), and the
// columns --columns picks, in CSV and JSON alike.

#include "writers/card_csv.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <variant>

#include "command_line/option_values.hpp"
#include "dashboard/card_fields.hpp"
#include "dashboard/projection.hpp"
#include "writers/card_columns.hpp"
#include "writers/card_json.hpp"
#include "writers/card_schema.hpp"

namespace app::dashboard::tools {
namespace {

// Builds the columns through the same add_columns call that --columns uses. ADD_FAILURE marks the
// test failed and goes on, because gtest's fatal ASSERT macros cannot stand in a function that
// returns a value.
CardColumns parsed(std::string_view list) {
  CardColumns columns;
  if (const Failure problem = add_columns(columns, list)) {
    ADD_FAILURE() << describe(*problem);
  }
  return columns;
}

const TimePoint kUpdated{std::chrono::seconds{1'772'366'400}};  // 2026-03-01T12:00:00Z

// Each value here sets off one rule of the CSV writer: the name starts with a formula sign, an
// item holds a comma, and detail_list_1 holds the list separator and the escape character. Fields
// left out, such as tracking_date and the entry's detail_2, serve as the absent values, so filling
// them changes the expected rows.
DashboardCard sample_card() {
  return {.id = "r-1",
          .customer_name = "=cmd|' /C calc'!A0",
          .status = "In Transit",
          .items = {"Hoodie", "Mug, large"},
          .entries = {{.text = "a", .detail_1 = "b"}},
          .updated_at = kUpdated,
          .detail_list_1 = {"a;b", "c; d", "\\"},
          .stale = true};
}

TEST(append_card_csv, writes_the_chosen_columns_in_their_order) {
  struct Case {
    const char* what;
    const char* columns;
    std::string row;
  };
  // In the escaped list, items are joined with "; ", a semicolon inside an item gets a backslash
  // and a backslash is doubled. So a;b then c; d then one backslash become a\;b; c\; d; \\, which
  // can be split again without doubt. The attention row shows that a semicolon alone is enough to
  // have a cell quoted.
  const Case cases[] = {
      {"a text guarded, quoted for its bar", "id,customer_name", "r-1,\"'=cmd|' /C calc'!A0\"\r\n"},
      {"a list joined, quoted for its comma", "items", "\"Hoodie; Mug, large\"\r\n"},
      {"a list's separators escaped", "detail_list_1", "\"a\\;b; c\\; d; \\\\\"\r\n"},
      {"records as JSON", "entries",
       R"("{""text"":""a"",""detail_1"":""b"",""detail_2"":null}")"
       "\r\n"},
      {"flags, time and absent values", "stale,updated_at,tracking_date,readiness",
       "true,2026-03-01T12:00:00Z,,Ready\r\n"},
      {"attention and changes by name", "attention,changes,id", "\"stale; no-status\",new,r-1\r\n"},
      {"no earlier card: before empty", "before", "\r\n"},
  };
  // Reasons and changes are handed to the writer beside the card, so the attention and changes
  // columns show what is set here, whatever the card's own fields say.
  AttentionReasons reasons;
  reasons.add(AttentionReason::Stale);
  reasons.add(AttentionReason::NoStatus);
  CardChanges changes;
  changes.add(CardChange::New);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string out;
    // No earlier state is passed, which is what leaves the cell of the before column empty in the
    // last case.
    append_card_csv(out, sample_card(), parsed(c.columns), reasons, changes);
    EXPECT_EQ(out, c.row);
  }
}

TEST(append_csv_header, names_every_column_of_the_json_card) {
  std::string header;
  append_csv_header(header, CardColumns::all(false));
  std::string json;
  // A default card has empty lists, so no entry or note adds keys of its own to the scan below.
  append_card_json(json, DashboardCard{}, AttentionReasons{});
  // Every key of the JSON card, in its order, and no other.
  std::string keys;
  // Visits the quoted strings one by one, starting after the opening brace. It does not understand
  // escaped quotes, which is enough here because a default card has no text that could hold one.
  for (std::size_t pos = json.find('"', 1); pos != std::string::npos;) {
    const std::size_t end = json.find('"', pos + 1);
    // A key is followed by a colon and preceded by a brace or a comma; a text value fails the
    // first check, since a comma or a closing brace follows it.
    if (json[end + 1] == ':' && (json[pos - 1] == '{' || json[pos - 1] == ',')) {
      keys += (keys.empty() ? "" : ",") + json.substr(pos + 1, end - pos - 1);
    }
    // Searching from behind the closing quote keeps opening and closing quotes from swapping roles
    // on the next round.
    pos = json.find('"', end + 1);
  }
  EXPECT_EQ(header, keys + "\r\n");
  std::string with_since;
  // With the argument true, the two columns that need an earlier run come last, after all the
  // others.
  append_csv_header(with_since, CardColumns::all(true));
  EXPECT_EQ(with_since, keys + ",changes,before\r\n");
}

TEST(CardColumns, refuses_unknown_repeated_and_empty_names) {
  struct Case {
    const char* what;
    const char* chosen;  // by an earlier --columns
    const char* list;
    const char* message_start;
  };
  const Case cases[] = {
      {"unknown", "", "id,colour", "unknown column \"colour\"; known columns: id, customer_name,"},
      {"twice", "", "id,status,id", "the column \"id\" is given twice"},
      {"twice, once in each list", "status", "id,status", "the column \"status\" is given twice"},
      {"empty", "", "id,,status", "an empty column name; known columns: id,"},
      {"a trailing comma", "", "id,", "an empty column name"},
      {"a blank is no part of a name", "", "id, status", "unknown column \" status\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // An empty `chosen` means that no earlier list was given, so it starts from no columns instead
    // of going through parsed(), which would report a problem.
    CardColumns columns = *c.chosen == '\0' ? CardColumns{} : parsed(c.chosen);
    const Failure problem = add_columns(columns, c.list);
    // Fatal, because the lines below dereference the problem.
    ASSERT_TRUE(problem.has_value());
    const std::string start = "option --columns: " + std::string(c.message_start);
    // Only the start is compared, so the list of known columns that ends some messages can grow
    // without touching these cases.
    EXPECT_TRUE(problem->message.starts_with(start)) << problem->message;
  }
  // A second list goes on after the first.
  CardColumns two_lists = parsed("status");
  EXPECT_EQ(add_columns(two_lists, "id,attention"), std::nullopt);
  EXPECT_EQ(two_lists, parsed("status,id,attention"));
  EXPECT_FALSE(parsed("id,attention").need_since());
  // Asking for before is enough to need an earlier run, while attention is known from the present
  // card alone.
  EXPECT_TRUE(parsed("id,before").need_since());
  EXPECT_TRUE(parsed(std::string("id,customer_name")).columns().size() == 2);
  EXPECT_FALSE(parsed("id").whole(false));
}

TEST(append_card_json, writes_only_the_chosen_members_in_their_order) {
  CardChanges changes;
  changes.add(CardChange::StatusChanged);
  // Only the status is set; the flag and the reasons keep their defaults and still appear in the
  // expected text, as false and an empty list.
  const EarlierState before{.status = "Delivered"};
  std::string out;
  append_card_json(out, sample_card(), AttentionReasons{}, changes, before,
                   parsed("attention,id,before,stale,changes"));
  // The attention list is empty although stale is true: the writer takes the reasons it is given
  // and does not derive them from the flag.
  EXPECT_EQ(out, R"({"attention":[],"id":"r-1","before":{"status":"Delivered","stale":false,)"
                 R"("attention":[]},"stale":true,"changes":["status-changed"]})");
  // Every column, in order, is the card as written without --columns.
  std::string whole;
  append_card_json(whole, sample_card(), AttentionReasons{}, changes, before);
  std::string chosen;
  append_card_json(chosen, sample_card(), AttentionReasons{}, changes, before,
                   CardColumns::all(true));
  EXPECT_EQ(chosen, whole);
}

// A card gone since the earlier run has the chosen columns it is known by:
// in CSV the others are empty, in JSON left out.
TEST(gone_cards, carry_the_chosen_columns_they_are_known_by) {
  AttentionReasons reasons;
  reasons.add(AttentionReason::Stale);
  const GoneCard gone{.id = "r-9",
                      .customer_name = "=Name",
                      .status = "Delivered",
                      .stale = true,
                      .reasons = reasons};
  // Of these columns, items is the one a gone card knows nothing of. It stands second, so the row
  // has two commas in a row after before, and the JSON goes straight from before to id.
  const CardColumns columns = parsed("before,items,id,changes,customer_name,attention,stale");
  std::string row;
  append_gone_card_csv(row, gone, columns);
  EXPECT_EQ(row, R"("{""status"":""Delivered"",""stale"":true,""attention"":[""stale""]}",,r-9,)"
                 "gone,'=Name,stale,true\r\n");
  std::string json;
  append_gone_card_json(json, gone.id, gone.customer_name,
                        {.status = gone.status, .stale = gone.stale, .reasons = gone.reasons},
                        columns);
  // The name has no leading quote mark here as it has in the CSV row, since guarding against
  // formulas belongs to CSV cells only.
  EXPECT_EQ(json,
            R"({"before":{"status":"Delivered","stale":true,"attention":["stale"]},"id":"r-9",)"
            R"("changes":["gone"],"customer_name":"=Name","attention":["stale"],"stale":true})");
}

// The documented keys are the columns, and those documented as always
// empty are empty on a card of a snapshot that fills every field.
TEST(kCardKeys, documents_every_column_in_order_and_the_ones_always_empty) {
  // Fatal, so that the loop cannot index past the end of the shorter list.
  ASSERT_EQ(kCardKeys.size(), column_names().size());
  for (std::size_t i = 0; i < kCardKeys.size(); ++i) {
    EXPECT_EQ(kCardKeys.at(i).name, column_names().at(i));
  }
  // A field added to the snapshot should be filled here too, or the card field it feeds stays
  // empty and looks as if it were always so.
  const DashboardSnapshot full{.id = "r-1",
                               .customer_name = "Wren",
                               .contact_handle = "wren",
                               .avatar_key = "k",
                               .shopify_customer_id = "1",
                               .shopify_order_id = "2",
                               .detail_text_1 = "d1",
                               .detail_text_2 = "d2",
                               .tracking_status = "Delivered",
                               .tracking_date = "2026-02-27",
                               .items = {"Mug"},
                               .entries = {{.text = "e"}},
                               .notes = {{.body = "n"}},
                               .updated_at = kUpdated,
                               .detail_text_3 = "d3",
                               .detail_text_4 = "d4",
                               .detail_text_5 = "d5",
                               .detail_text_6 = "d6",
                               .detail_text_7 = "d7",
                               .detail_list_1 = {"l1"},
                               .detail_list_2 = {"l2"},
                               .partial = true,
                               .detail_flag = true};
  // An avatar file there, and a time at which the card is stale.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() /
      ("card-keys-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
  std::filesystem::create_directories(folder);
  // The file's stem matches the snapshot's avatar_key, so the lookup in the folder can find it.
  std::ofstream(folder / "k.png") << "png";
  // Thirteen hours is past the twelve after which a card counts as stale, so the stale flag
  // differs from its default.
  const DashboardCard card =
      project_snapshot(full, "shop", kUpdated + std::chrono::hours{13}, AvatarCache(folder));
  // Removed before the checks: the card is already built, and a failed expectation leaves no
  // folder behind.
  std::filesystem::remove_all(folder);
  std::size_t field = 0;
  for_each_card_field(card, [&](std::string_view name, const auto& value) {
    SCOPED_TRACE(name);
    using Value = std::remove_cvref_t<decltype(value)>;
    // Empty means equal to a value-initialised field, so false counts as empty for a flag. The
    // counter advances once per field, which relies on the card's fields coming in the same order
    // as the leading entries of kCardKeys.
    EXPECT_EQ(value == Value{}, kCardKeys.at(field++).always_empty);
  });
}

}  // namespace
}  // namespace app::dashboard::tools
