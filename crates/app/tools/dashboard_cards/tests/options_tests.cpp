// The command line read as a pure function: rows that need no process.

#include "command_line/options.hpp"

#include "command_line/duplicate_ids.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace app::dashboard::tools {
namespace {

TEST(store_handle_from, takes_a_handle_the_admin_address_or_the_shop_domain) {
  struct Case {
    const char* text;
    std::optional<std::string> handle;
  };
  const Case cases[] = {
      {"acme", "acme"},
      {"Acme-2", "Acme-2"},
      {"https://admin.shopify.com/store/acme", "acme"},
      {"https://admin.shopify.com/store/acme/", "acme"},
      {"https://admin.shopify.com/store/acme/orders/5001?tab=1#top", "acme"},
      {"https://admin.shopify.com/store/acme?x=1", "acme"},
      {"HTTPS://Admin.Shopify.com/store/acme", "acme"},
      {"admin.shopify.com/store/acme", "acme"},
      {"acme.myshopify.com", "acme"},
      {"https://acme.myshopify.com/admin", "acme"},
      {"ACME.MyShopify.com", "ACME"},
      // A handle's characters at the edges of their ranges, and the prefix's
      // capitals from A.
      {"azAZ09-", "azAZ09-"},
      {"ADMIN.SHOPIFY.COM/STORE/acme", "acme"},
      // Anything else is refused.
      {"", std::nullopt},
      {"https://admin.shopify.com/store/", std::nullopt},
      {"https://admin.shopify.com/store/a.b", std::nullopt},
      {"https://admin.shopify.com/stores/acme", std::nullopt},
      {"http://evil.example/admin.shopify.com/store/acme", std::nullopt},
      {"acme.myshopify.com.evil.example", std::nullopt},
      {"acme.example.com", std::nullopt},
      {".myshopify.com", std::nullopt},
      {"ac me", std::nullopt},
      {"acme/orders", std::nullopt},
      // The characters just outside each range: ` { @ [ / :
      {"a`", std::nullopt},
      {"a{", std::nullopt},
      {"a@", std::nullopt},
      {"a[", std::nullopt},
      {"a/", std::nullopt},
      {"a:", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(store_handle_from(c.text), c.handle);
  }
}

TEST(parse_options, takes_the_store_from_an_address_in_the_option_or_the_environment) {
  const auto given = parse_options({"--store", "https://admin.shopify.com/store/acme/orders"});
  ASSERT_TRUE(std::holds_alternative<Options>(given));
  EXPECT_EQ(std::get<Options>(given).store, "acme");
  const auto from_environment = parse_options({}, "shop-2.myshopify.com");
  ASSERT_TRUE(std::holds_alternative<Options>(from_environment));
  EXPECT_EQ(std::get<Options>(from_environment).store, "shop-2");
  const auto refused = parse_options({"--store", "https://example.com/store/acme"});
  ASSERT_TRUE(std::holds_alternative<std::string>(refused));
  EXPECT_TRUE(std::get<std::string>(refused).starts_with("option --store: a store handle is"));
}

TEST(DuplicateIds, names_the_ids_seen_more_than_once_and_no_other) {
  DuplicateIds ids;
  for (const char* id : {"b", "a", "b", "c", "b", "a", ""}) {
    ids.note(id);
  }
  ASSERT_TRUE(ids.suspected());
  for (const char* id : {"b", "a", "b", "c", "b", "a", ""}) {
    ids.confirm(id);
  }
  const auto found = ids.found();
  ASSERT_EQ(found.size(), 2U);
  EXPECT_EQ(found[0].id, "a");
  EXPECT_EQ(found[0].snapshots, 2U);
  EXPECT_EQ(found[1].id, "b");
  EXPECT_EQ(found[1].snapshots, 3U);

  DuplicateIds unique;
  unique.note("x");
  unique.note("y");
  EXPECT_FALSE(unique.suspected());
}

TEST(duplicate_ids_warning, names_ten_and_counts_the_rest) {
  EXPECT_EQ(duplicate_ids_warning({{.id = "r\x1b", .snapshots = 2}}),
            "dashboard_cards: 1 id is given by more than one snapshot, and each snapshot gives "
            "a card: \"r\\x1b\" (2)");
  std::vector<DuplicateIds::Found> many;
  for (int i = 0; i < 12; ++i) {
    // Appended, not "r" + ...: GCC 12's -Wrestrict misfires on that in Release.
    std::string id = "r";
    id += std::to_string(i);
    many.push_back({.id = id, .snapshots = 2});
  }
  const std::string line = duplicate_ids_warning(many);
  EXPECT_TRUE(line.starts_with("dashboard_cards: 12 ids are given")) << line;
  EXPECT_TRUE(line.ends_with("\"r9\" (2) and 2 more")) << line;
  EXPECT_EQ(line.find("\"r10\""), std::string::npos);
}

// Ten ids are named: at the limit all of them, one past it the rest counted.
TEST(duplicate_ids_warning, names_ids_up_to_the_limit_and_counts_those_past_it) {
  struct Case {
    int ids;
    const char* ending;
  };
  for (const Case c : {Case{10, "\"r9\" (2)"}, Case{11, "\"r9\" (2) and 1 more"}}) {
    SCOPED_TRACE(c.ids);
    std::vector<DuplicateIds::Found> found;
    for (int i = 0; i < c.ids; ++i) {
      std::string id = "r";
      id += std::to_string(i);
      found.push_back({.id = id, .snapshots = 2});
    }
    const std::string line = duplicate_ids_warning(found);
    EXPECT_TRUE(line.ends_with(c.ending)) << line;
    EXPECT_NE(line.find("\"r0\" (2), \"r1\" (2)"), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace app::dashboard::tools
