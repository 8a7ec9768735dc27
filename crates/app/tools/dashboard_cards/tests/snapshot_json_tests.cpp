// Snapshots read from JSON: every field, and the first problem reported
// with the snapshot's index and the field's name.

#include "snapshot_json.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "dashboard/projection.hpp"

namespace app::dashboard::tools {
namespace {

using nlohmann::json;

// Checks both ends of the JSON path: snapshots_from_json turning a parsed document into
// DashboardSnapshot records or one InputError, and card_to_json writing the card that
// project_snapshot makes from a record. The reader tests compare whole records and whole error
// texts, so a field that is dropped, renamed or defaulted differently shows up. The writer test
// looks at key order and a few derived values.
TEST(snapshots_from_json, reads_every_field) {
  // The first snapshot names each field, with values distinct enough to expose two text fields
  // being swapped. The second gives only the two required ones, so it shows what the rest become
  // when absent.
  const json document = json::parse(R"([{
    "id": "r-1", "customer_name": "Wrenna", "contact_handle": "wren", "avatar_key": null,
    "shopify_customer_id": "c", "shopify_order_id": "o", "detail_text_1": "1",
    "detail_text_2": "2", "tracking_status": "In Transit", "tracking_date": "2026-02-27",
    "items": ["Hoodie", "Mug"], "entries": [{"text": "e", "detail_1": "d"}],
    "notes": [{"date": "", "body": "  b  ", "detail": null}],
    "updated_at": "1970-01-01T00:01:40Z", "detail_text_3": "3", "detail_text_4": "4",
    "detail_text_5": "5", "detail_text_6": "6", "detail_text_7": "7",
    "detail_list_1": ["x"], "detail_list_2": [], "partial": true, "detail_flag": true
  }, {"id": "r-2", "customer_name": ""}])");

  const auto result = snapshots_from_json(document);
  ASSERT_TRUE(std::holds_alternative<std::vector<DashboardSnapshot>>(result))
      << describe(std::get<InputError>(result));
  const auto& snapshots = std::get<std::vector<DashboardSnapshot>>(result);
  ASSERT_EQ(snapshots.size(), 2U);
  // Designated initializers must follow the order in which the struct declares its fields, so a
  // field moved there has to move here too. The entry's missing detail_2 and the note's null
  // detail both end as nullopt, the spaces around the body are kept, and 00:01:40 is 100 seconds.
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
  // Absent optional fields must equal a record's own defaults.
  EXPECT_TRUE(snapshots[1] == (DashboardSnapshot{.id = "r-2", .customer_name = ""}));
}

TEST(snapshots_from_json, names_the_first_problem) {
  struct Case {
    const char* json;
    const char* description;
  };
  // Indexes count from 0, so the bad second element is "snapshot 1", and nested problems carry a
  // path such as items[1] or notes[0].body. Null is refused for a required field, and the wording
  // differs for one that may be null. The last time is well formed, but its +01:00 offset puts it
  // an hour before year 0000 in UTC.
  const Case cases[] = {
      {R"({})", "expected an array of snapshots, got an object"},
      {R"([{"id": "a", "customer_name": "b"}, 7])", "snapshot 1: expected an object, got a number"},
      {R"([{"customer_name": "b"}])", R"(snapshot 0: field "id": missing)"},
      {R"([{"id": "a"}])", R"(snapshot 0: field "customer_name": missing)"},
      {R"([{"id": "a", "customer_name": "b", "itmes": []}])",
       R"(snapshot 0: field "itmes": unknown field)"},
      {R"([{"id": 5, "customer_name": "b"}])",
       R"(snapshot 0: field "id": expected a string, got a number)"},
      {R"([{"id": null, "customer_name": "b"}])",
       R"(snapshot 0: field "id": expected a string, got null)"},
      {R"([{"id": "a", "customer_name": "b", "contact_handle": 1}])",
       R"(snapshot 0: field "contact_handle": expected a string or null, got a number)"},
      {R"([{"id": "a", "customer_name": "b", "items": ["x", 2]}])",
       R"(snapshot 0: field "items[1]": expected a string, got a number)"},
      {R"([{"id": "a", "customer_name": "b", "partial": "yes"}])",
       R"(snapshot 0: field "partial": expected true or false, got a string)"},
      {R"([{"id": "a", "customer_name": "b", "notes": [{"date": ""}]}])",
       R"(snapshot 0: field "notes[0].body": missing)"},
      {R"([{"id": "a", "customer_name": "b", "entries": [{"text": "", "extra": 1}]}])",
       R"(snapshot 0: field "entries[0].extra": unknown field)"},
      {R"([{"id": "a", "customer_name": "b", "updated_at": "yesterday"}])",
       R"(snapshot 0: field "updated_at": not an RFC 3339 time: "yesterday")"},
      {R"([{"id": "a", "customer_name": "b", "updated_at": "0000-01-01T00:00:00+01:00"}])",
       R"(snapshot 0: field "updated_at": not an RFC 3339 time: "0000-01-01T00:00:00+01:00")"},
  };
  // json::parse throws on malformed text, so each row must be valid JSON; the errors compared here
  // come from the reader and not from the JSON library.
  for (const Case& c : cases) {
    const auto result = snapshots_from_json(json::parse(c.json));
    ASSERT_TRUE(std::holds_alternative<InputError>(result)) << c.json;
    EXPECT_EQ(describe(std::get<InputError>(result)), c.description) << c.json;
  }
}

TEST(card_to_json, writes_every_field_in_order) {
  // 5'000'000 ticks of 100 ns are half a second, which makes the time below end in 40.5Z.
  const DashboardSnapshot snapshot{
      .id = "r-1",
      .customer_name = "Wrenna",
      .tracking_status = "In Transit",
      .updated_at = TimePoint{std::chrono::seconds{100}} + Ticks{5'000'000},
      .partial = true,
  };
  const auto card = card_to_json(project_snapshot(snapshot, "", TimePoint{}));
  // Keys are gathered in the order the card yields them. That order has to be the order of
  // insertion: sorted by name, blank_flag_4 would come before id.
  std::vector<std::string> keys;
  for (const auto& [key, value] : card.items()) {
    keys.push_back(key);
  }
  // This stops the test on a wrong count, since front, back and index 18 below need the keys to be
  // there. A field added to the card changes this number.
  ASSERT_EQ(keys.size(), 36U);
  EXPECT_EQ(keys.front(), "id");
  EXPECT_EQ(keys[18], "detail_text_5");  // before detail_text_4, as on the card
  EXPECT_EQ(keys.back(), "blank_flag_4");
  // These values are derived rather than copied: partial gives the readiness, and the tracking
  // status "In Transit" becomes the label "Shipped".
  EXPECT_EQ(card["readiness"], "MissingPartialData");
  EXPECT_EQ(card["updated_at"], "1970-01-01T00:01:40.5Z");
  EXPECT_EQ(card["latest_status_label"], "Shipped");
  // The snapshot has no shopify_order_id; the link keeps its key and is written as null instead of
  // being left out.
  EXPECT_TRUE(card["shopify_order_url"].is_null());
}

}  // namespace
}  // namespace app::dashboard::tools
