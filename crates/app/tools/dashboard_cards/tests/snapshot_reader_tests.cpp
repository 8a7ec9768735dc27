// Snapshots read from JSON text: every field, and the first problem
// reported with the snapshot's index, the field's name and, where the JSON
// reader finds it, the line and column. Cards written back as JSON.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "card_json.hpp"
#include "dashboard/card_fields.hpp"
#include "dashboard/projection.hpp"
#include "snapshot_reader.hpp"

namespace app::dashboard::tools {
namespace {

struct ReadResult {
  std::vector<DashboardSnapshot> snapshots;
  std::optional<ToolError> error;
};

ReadResult read(std::string_view text) {
  ReadResult result;
  result.error = read_snapshots(
      text, [&](DashboardSnapshot&& snapshot) { result.snapshots.push_back(std::move(snapshot)); });
  return result;
}

// The error line for `text` read from "in.json", or "(accepted)".
std::string problem(std::string_view text) {
  auto result = read(text);
  if (!result.error) {
    return "(accepted)";
  }
  result.error->source = "in.json";
  return describe(*result.error);
}

TEST(read_snapshots, reads_every_field) {
  const auto result = read(R"([{
    "id": "r-1", "customer_name": "Wrenna", "contact_handle": "wren", "avatar_key": null,
    "shopify_customer_id": "c", "shopify_order_id": "o", "detail_text_1": "1",
    "detail_text_2": "2", "tracking_status": "In Transit", "tracking_date": "2026-02-27",
    "items": ["Hoodie", "Mug"], "entries": [{"text": "e", "detail_1": "d"}],
    "notes": [{"date": "", "body": "  b  ", "detail": null}],
    "updated_at": "1970-01-01T00:01:40Z", "detail_text_3": "3", "detail_text_4": "4",
    "detail_text_5": "5", "detail_text_6": "6", "detail_text_7": "7",
    "detail_list_1": ["x"], "detail_list_2": [], "partial": true, "detail_flag": true
  }, {"id": "r-2", "customer_name": ""}])");

  ASSERT_FALSE(result.error) << describe(*result.error);
  const auto& snapshots = result.snapshots;
  ASSERT_EQ(snapshots.size(), 2U);
  const DashboardSnapshot expected{
      .id = "r-1",
      .customer_name = "Wrenna",
      .contact_handle = "wren",
      .avatar_key = std::nullopt,
      .shopify_customer_id = "c",
      .shopify_order_id = "o",
      .detail_text_1 = "1",
      .detail_text_2 = "2",
      .tracking_status = "In Transit",
      .tracking_date = "2026-02-27",
      .items = {"Hoodie", "Mug"},
      .entries = {{.text = "e", .detail_1 = "d", .detail_2 = std::nullopt}},
      .notes = {{.date = "", .body = "  b  ", .detail = std::nullopt}},
      .updated_at = TimePoint{std::chrono::seconds{100}},
      .detail_text_3 = "3",
      .detail_text_4 = "4",
      .detail_text_5 = "5",
      .detail_text_6 = "6",
      .detail_text_7 = "7",
      .detail_list_1 = {"x"},
      .detail_list_2 = {},
      .partial = true,
      .detail_flag = true,
  };
  EXPECT_TRUE(snapshots[0] == expected);
  EXPECT_TRUE(snapshots[1] == (DashboardSnapshot{.id = "r-2", .customer_name = ""}));
}

TEST(read_snapshots, names_the_first_problem) {
  struct Case {
    std::string json;
    std::string description;
  };
  const Case cases[] = {
      {R"({})", "in.json: expected an array of snapshots, got an object"},
      {R"([{"id": "a", "customer_name": "b"}, 7])",
       "in.json: snapshot 1: expected an object, got a number"},
      {R"([{"customer_name": "b"}])", R"(in.json: snapshot 0: field "id": missing)"},
      {R"([{"id": "a"}])", R"(in.json: snapshot 0: field "customer_name": missing)"},
      {R"([{"id": "a", "customer_name": "b", "itmes": []}])",
       R"(in.json: snapshot 0: field "itmes": unknown field)"},
      {R"([{"id": 5, "customer_name": "b"}])",
       R"(in.json: snapshot 0: field "id": expected a string, got a number)"},
      {R"([{"id": null, "customer_name": "b"}])",
       R"(in.json: snapshot 0: field "id": expected a string, got null)"},
      {R"([{"id": "a", "customer_name": "b", "contact_handle": 1}])",
       R"(in.json: snapshot 0: field "contact_handle": expected a string or null, got a number)"},
      {R"([{"id": "a", "customer_name": "b", "items": ["x", 2]}])",
       R"(in.json: snapshot 0: field "items[1]": expected a string, got a number)"},
      {R"([{"id": "a", "customer_name": "b", "items": {}}])",
       R"(in.json: snapshot 0: field "items": expected an array, got an object)"},
      {R"([{"id": "a", "customer_name": "b", "partial": "yes"}])",
       R"(in.json: snapshot 0: field "partial": expected true or false, got a string)"},
      {R"([{"id": "a", "customer_name": "b", "notes": [{"date": ""}]}])",
       R"(in.json: snapshot 0: field "notes[0].body": missing)"},
      {R"([{"id": "a", "customer_name": "b", "notes": [{"date": "", "body": "", "date": ""}]}])",
       R"(in.json: snapshot 0: field "notes[0].date": given twice; one of the values would be lost)"},
      {R"([{"id": "a", "customer_name": "b", "entries": [{"text": ""}, {"text": "", "extra": 1}]}])",
       R"(in.json: snapshot 0: field "entries[1].extra": unknown field)"},
      {R"([{"id": "a", "customer_name": "b", "entries": [[]]}])",
       R"(in.json: snapshot 0: field "entries[0]": expected an object, got an array)"},
      {R"([{"id": "a", "customer_name": "b", "id": "c"}])",
       R"(in.json: snapshot 0: field "id": given twice; one of the values would be lost)"},
      {R"([{"id": "a", "customer_name": "b", "updated_at": "yesterday"}])",
       R"(in.json: snapshot 0: field "updated_at": not an RFC 3339 time: expected a date as YYYY-MM-DD: "yesterday")"},
      {R"([{"id": "a", "customer_name": "b", "updated_at": "2026-13-01T00:00:00Z"}])",
       R"(in.json: snapshot 0: field "updated_at": month out of range: "2026-13-01T00:00:00Z")"},
      // Found by the JSON reader: with the line and column.
      {"[{\"id\": \"a\",\n  \"customer_name\": }]",
       "in.json: snapshot 0: field \"customer_name\": line 2, column 20: not valid JSON: "
       "syntax error while parsing value - unexpected '}'; expected '[', '{', or a literal"},
      {R"([{"id": "a", "customer_name": "b", "x": 1e400}])",
       R"(in.json: snapshot 0: field "x": unknown field)"},
      {R"([{"id": "a", "customer_name": "b", "partial": 1e400}])",
       R"(in.json: snapshot 0: field "partial": line 1, column 51: number out of range: "1e400")"},
      {"[" + std::string(100'000, '9') + "]",
       "in.json: line 1, column 100001: number out of range: \"" + std::string(64, '9') +
           "...\" (100000 bytes)"},
      {"[{\"id\": \"caf\xe9\"}]",
       "in.json: snapshot 0: field \"id\": line 1, column 14: not valid JSON: syntax error "
       "while parsing value - invalid string: ill-formed UTF-8 byte; last read: "
       "\"\\\"caf\\xe9\\\"\""},
      {R"([{"id": "a", "customer_name": "b"}] x)",
       "in.json: line 1, column 37: not valid JSON: syntax error while parsing value - invalid "
       "literal; last read: \"\\\"b\\\"}] x\""},
      // Found before the JSON reader starts.
      {"", "in.json: empty input"},
      {" \n\t", "in.json: empty input"},
      {std::string("\xff\xfe[\0]\0", 6), "in.json: the file is UTF-16; save it as UTF-8"},
      {std::string("[\0]\0", 4), "in.json: the file is UTF-16; save it as UTF-8"},
      {std::string("\0[\0]", 4), "in.json: the file is UTF-16; save it as UTF-8"},
      {std::string("\xff\xfe\0\0[\0\0\0", 8), "in.json: the file is UTF-32; save it as UTF-8"},
      {std::string("\0\0\0[\0\0\0]", 8), "in.json: the file is UTF-32; save it as UTF-8"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(problem(c.json), c.description) << c.json.substr(0, 80);
  }
}

TEST(read_snapshots, accepts_what_is_well_formed) {
  const std::string cases[] = {
      "[]",
      "\xef\xbb\xbf[]",  // a UTF-8 byte-order mark
      " [ { \"id\" : \"\" , \"customer_name\" : \"\" } ]\n",
      R"([{"id": "a", "customer_name": "b", "updated_at": null, "contact_handle": null}])",
      R"([{"id": "a", "customer_name": "\u00e9\ud83d\ude00", "items": []}])",
  };
  for (const std::string& json : cases) {
    EXPECT_EQ(problem(json), "(accepted)") << json;
  }
}

TEST(append_card_json, writes_every_field_in_order) {
  const DashboardSnapshot snapshot{
      .id = "r-1",
      .customer_name = "Wrenna \"W\"\n\x01",
      .tracking_status = "In Transit",
      .updated_at = TimePoint{std::chrono::seconds{100}} + Ticks{5'000'000},
      .partial = true,
  };
  DashboardCard card = project_snapshot(snapshot, "", TimePoint{});
  card.blank_list = {{.text_1 = "1", .text_2 = "2", .text_3 = "3", .text_4 = "4"}};
  card.entries = {{.text = "e", .detail_1 = std::nullopt, .detail_2 = "d"}};
  card.detail_text_3 = "bad \xff byte";
  std::string text;
  append_card_json(text, card);
  EXPECT_EQ(text.find('\n'), std::string::npos) << "one card, one line";

  const auto json = nlohmann::ordered_json::parse(text);
  std::vector<std::string> keys;
  for (const auto& [key, value] : json.items()) {
    keys.push_back(key);
  }
  std::vector<std::string> fields;
  for_each_card_field(
      card, [&fields](std::string_view name, const auto& /*value*/) { fields.emplace_back(name); });
  EXPECT_EQ(keys, fields);  // every field, in the card's order
  EXPECT_EQ(json["customer_name"], "Wrenna \"W\"\n\x01");
  EXPECT_EQ(json["readiness"], "MissingPartialData");
  EXPECT_EQ(json["updated_at"], "1970-01-01T00:01:40.5Z");
  EXPECT_EQ(json["latest_status_label"], "Shipped");
  EXPECT_EQ(json["detail_text_3"], "bad \xef\xbf\xbd byte");
  EXPECT_TRUE(json["shopify_order_url"].is_null());
  EXPECT_EQ(json["blank_list"][0]["text_4"], "4");
  EXPECT_EQ(json["entries"][0].dump(), R"({"text":"e","detail_1":null,"detail_2":"d"})");
}

}  // namespace
}  // namespace app::dashboard::tools
