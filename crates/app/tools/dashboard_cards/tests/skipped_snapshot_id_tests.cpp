// The id of a skipped snapshot, read from its text: only the object's own
// top-level "id", only when it is a string that reads, however wrong the
// rest of the snapshot is.

#include "input/skipped_snapshot_id.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace app::dashboard::tools {
namespace {

TEST(skipped_snapshot_id, takes_the_top_level_id_alone_when_it_reads) {
  struct Case {
    std::string text;
    std::optional<std::string> id;
  };
  const Case cases[] = {
      {R"({"id":"r-1","updated_at":"2027-01-04 06:00:00"})", "r-1"},
      {R"({ "customer_name" : "a\"id\":", "id" : "r-2" })", "r-2"},
      {R"({"items":[{"id":"inner"}],"notes":{"id":"x"},"id":"r-3"})", "r-3"},
      {R"({"id":"caf\u00e9 \"q\""})", "caf\xc3\xa9 \"q\""},
      {R"({"id":42})", std::nullopt},
      {R"({"customer_name":"no id here"})", std::nullopt},
      {R"({"name":{"id":"only inside"}})", std::nullopt},
      {R"({"id":"cut)", std::nullopt},
      {"{\"id\":\"\xff\xfe\"}", std::nullopt},  // not UTF-8
      {R"({"id":"bad \q escape"})", std::nullopt},
      {R"([{"id":"not an object"}])", std::nullopt},
      {R"({"id":"r-4","updated_at":,,})", "r-4"},     // what follows may be wrong
      {R"({"other":"x" "id":"r-5"})", std::nullopt},  // a member without its comma
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(skipped_snapshot_id(row.text, 0), row.id);
  }
}

TEST(skipped_snapshot_id, reads_the_object_at_its_place_and_no_further_than_its_reach) {
  const std::string text = R"([{"id":"a"},{"big":"xxxxxxxxxxxxxxxx","id":"b"}])";
  EXPECT_EQ(skipped_snapshot_id(text, 1), "a");
  EXPECT_EQ(skipped_snapshot_id(text, text.find("{\"big")), "b");
  EXPECT_EQ(skipped_snapshot_id(text, text.find("{\"big"), 20), std::nullopt);
  EXPECT_EQ(skipped_snapshot_id(text, text.size()), std::nullopt);
}

}  // namespace
}  // namespace app::dashboard::tools
