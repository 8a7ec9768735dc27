// The command line read as a pure function: rows that need no process.

#include "command_line/options.hpp"

#include "command_line/duplicate_ids.hpp"
#include "command_line/option_values.hpp"
#include "dashboard/external.hpp"
#include "dashboard/time.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace app::dashboard::tools {
namespace {

TEST(store_handle, takes_a_handle_the_admin_address_or_the_shop_domain) {
  struct Case {
    const char* text;
    // Empty where the text must be refused; an empty handle is never a result, as the rows for ""
    // and ".myshopify.com" show.
    std::optional<std::string_view> handle;
  };
  // The refused addresses hold the host in the wrong place as well as the wrong host: the admin
  // address as a path on another site, and the shop domain with more labels after it. A search for
  // the host anywhere in the text would take both, so the match has to be tied to the start and
  // the end of the host.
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
    // Compares optionals, so one check covers both kinds of row: a refused text must give an empty
    // optional, and a taken one must give exactly these characters.
    EXPECT_EQ(store_handle(c.text), c.handle);
  }
}

// Every form of the command line reads to the same options: a value
// after its option, after "=", attached to a short name, under a unique
// prefix of a long name, and the input anywhere among them.
TEST(parse_options, reads_every_form_alike) {
  // The shortened names are chosen to fit one option each: "--sto" parts --store from --sort and
  // --strict, where "--s" would be ambiguous and refused.
  const std::vector<std::vector<std::string>> forms = {
      {"--store", "acme", "--now", "2026-03-01T12:00:00Z", "--format", "text", "in.json"},
      {"--store=acme", "--now=2026-03-01T12:00:00Z", "--format=text", "in.json"},
      {"-s", "acme", "--now", "2026-03-01T12:00:00Z", "-f", "text", "in.json"},
      {"-sacme", "--now", "2026-03-01T12:00:00Z", "-ftext", "in.json"},
      {"--sto", "acme", "--no", "2026-03-01T12:00:00Z", "--form", "text", "in.json"},
      {"in.json", "-s", "acme", "--now", "2026-03-01T12:00:00Z", "-f", "text"},
      {"-s", "acme", "--now", "2026-03-01T12:00:00Z", "-f", "text", "--", "in.json"},
  };
  for (const auto& arguments : forms) {
    SCOPED_TRACE(testing::PrintToString(arguments));
    const auto parsed = parse_options(arguments);
    // Has to come before the std::get below, which throws on the wrong alternative. The message
    // after << is evaluated only when the check fails, which is when the variant does hold a
    // ToolError to describe.
    ASSERT_TRUE(std::holds_alternative<Options>(parsed)) << describe(std::get<ToolError>(parsed));
    const auto& options = std::get<Options>(parsed);
    EXPECT_EQ(options.store, "acme");
    // Both sides go through parse_rfc3339's reading of the same text, so this shows that the
    // option's value arrives, not that the time is read rightly.
    EXPECT_EQ(options.now, parse_rfc3339("2026-03-01T12:00:00Z"));
    EXPECT_EQ(options.format, OutputFormat::Text);
    EXPECT_EQ(options.input, "in.json");
  }
  // After "--" a name that starts with "-" is the input's; "-" alone is
  // standard input, and "-o -" standard output.
  const auto after_end = parse_options({"--", "-f"});
  ASSERT_TRUE(std::holds_alternative<Options>(after_end));
  EXPECT_EQ(std::get<Options>(after_end).input, "-f");
  const auto dashes = parse_options({"-o", "-", "-"});
  ASSERT_TRUE(std::holds_alternative<Options>(dashes));
  EXPECT_EQ(std::get<Options>(dashes).input, "-");
  // The first "-" was taken as the value of -o and the second as the input. The two are kept
  // differently: the input stays "-", while the output is left empty, as it would be for a file
  // that was never named.
  EXPECT_EQ(std::get<Options>(dashes).output, std::nullopt);
}

// An empty command line is a valid one with quiet off. "-kq" shows that short flags may share one
// hyphen, and after "--" the text "-q" is an input's name, so it must not switch quiet on.
TEST(parse_options, reads_quiet_in_each_form) {
  struct Row {
    std::vector<std::string> arguments;
    bool quiet;
  };
  const Row rows[] = {{{}, false},      {{"-q"}, true},  {{"--quiet"}, true},
                      {{"--qu"}, true}, {{"-kq"}, true}, {{"--", "-q"}, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::PrintToString(row.arguments));
    const auto parsed = parse_options(row.arguments);
    ASSERT_TRUE(std::holds_alternative<Options>(parsed)) << describe(std::get<ToolError>(parsed));
    EXPECT_EQ(std::get<Options>(parsed).quiet, row.quiet);
  }
}

// A status ends at the next comma, unless it is in double quotes.
TEST(parse_options, reads_a_status_up_to_a_comma_or_in_quotes) {
  struct Row {
    const char* what;
    std::string only;
    const char* status;
    // Whether the filter read from `only` picks a card whose status is `status`.
    bool kept;
  };
  const Row rows[] = {
      {"a plain status", "status=Held", "Held", true},
      {"ends at the comma", "status=Held,stale", "Held", true},
      {"a comma does not join the next kind", "status=Held,stale", "Held,stale", false},
      {"a quoted status holds commas", R"(status="Held, see note")", "Held, see note", true},
      {"only the whole of it", R"(status="Held, see note")", "Held", false},
      {"a kind after the quotes", R"(status="A, B",stale)", "A, B", true},
      {"an escaped quote and backslash", R"(status="say \"hi\" \\ bye")", R"(say "hi" \ bye)",
       true},
      {"an empty status", R"(status="")", "", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const auto parsed = parse_options({"--only", row.only});
    ASSERT_TRUE(std::holds_alternative<Options>(parsed)) << describe(std::get<ToolError>(parsed));
    // The facts are left at their defaults so that the status alone can get the card picked. In
    // the rows with "stale" in the list, that kind is read as a separate item and does not match
    // these facts, which is why "Held,stale" as a status is not kept.
    EXPECT_EQ(std::get<Options>(parsed).only.keeps(CardFacts{}, OptText(row.status)), row.kept);
  }
}

// What the command line refuses, as the one line the user reads.
TEST(parse_options, refuses_in_one_line_what_it_cannot_take) {
  // Written out in full, unlike the column names below, so a new kind for --only, or a new order
  // of them, has to be made here too.
  const std::string kinds =
      "expected attention, stale, no-status, missing-data, returning, shipped, delivered, "
      "returned, other, new, status-changed, newly-stale, changed, gone or status=TEXT, got ";
  const std::string handle =
      "a store handle is the ASCII letters, digits and hyphens of the store's admin address, "
      "admin.shopify.com/store/HANDLE (the address itself, or HANDLE.myshopify.com, will do); "
      "got ";
  struct Case {
    std::vector<std::string> arguments;
    std::string line;  // without "dashboard_cards: " and "; see dashboard_cards --help"
  };
  std::string known_columns;
  // Joined from the program's own list, so that adding a column needs no change here. The first
  // name finds the string empty and gets no comma before it.
  for (const std::string_view name : column_names()) {
    known_columns += (known_columns.empty() ? "" : ", ") + std::string(name);
  }
  // What a message quotes depends on where reading stopped: for "stale,late" only the item that is
  // no kind, "late", but for a quoted status with a bad end the text from "status=" on, its inner
  // quotes escaped. Kinds are matched by case, so "Shipped" is refused though "shipped" is known.
  // An empty value after "=" counts as missing for --tz, --since and --output, while --store hands
  // it on and refuses it as a handle.
  const Case cases[] = {
      {{"--bogus"}, R"(unknown option "--bogus")"},
      {{"-x"}, R"(unknown option "-x")"},
      {{"--version=yes"}, "option --version takes no value"},
      {{"--s", "x"}, "option --s is ambiguous: --store --sort --strict --since --sample"},
      {{"--format"}, "option --format needs a value"},
      {{"-f"}, "option -f needs a value"},
      {{"--only", R"(status="Held, see)"},
       R"(option --only: a quoted status ends with " before a comma or the end of the list, )"
       R"(got "status=\"Held, see")"},
      {{"--only", R"(status="Held"x,stale)"},
       R"(option --only: a quoted status ends with " before a comma or the end of the list, )"
       R"(got "status=\"Held\"x,stale")"},
      {{"--format", "xml"},
       R"(option --format: expected json, ndjson, text, html or csv, got "xml")"},
      {{"--now", "noon"},
       R"(option --now: not an RFC 3339 time: expected a date as YYYY-MM-DD: "noon")"},
      {{"--now", "2026-02-30T00:00:00Z"},
       R"(option --now: day out of range for the month: "2026-02-30T00:00:00Z")"},
      {{"--store", "my shop/x?y"}, "option --store: " + handle + R"("my shop/x?y")"},
      {{"--store="}, "option --store: " + handle + R"("")"},
      {{"--sort", "name"}, R"(option --sort: expected input, attention or updated, got "name")"},
      {{"--only", "stale,late"}, "option --only: " + kinds + R"("late")"},
      {{"--only", "Shipped"}, "option --only: " + kinds + R"("Shipped")"},
      {{"--color", "yes"}, R"(option --color: expected auto, always or never, got "yes")"},
      {{"--hyperlink", "yes"}, R"(option --hyperlink: expected auto, always or never, got "yes")"},
      {{"--tz="}, "option --tz needs a zone"},
      {{"--since="}, "option --since needs a file name"},
      {{"--output="}, "option --output needs a file name"},
      {{"a.json", "b.json"}, R"(more than one input: "a.json" and "b.json")"},
      {{"--columns", "id,,status"},
       "option --columns: an empty column name; known columns: " + known_columns},
      {{"--view", "list"}, R"(option --view: expected cards or lines, got "list")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    const auto parsed = parse_options(c.arguments);
    ASSERT_TRUE(std::holds_alternative<ToolError>(parsed));
    const ToolError& error = std::get<ToolError>(parsed);
    EXPECT_EQ(error.status, ExitStatus::BadInput);
    // describe() puts the program's name in front; the pointer to --help at the end is already
    // part of the error's message, as the tests that read `message` directly show.
    EXPECT_EQ(describe(error), "dashboard_cards: " + c.line + "; see dashboard_cards --help");
  }
}

// --help, --version and --fields answer whatever else the line holds
// (and the plan, which would check the rest, is not made for them).
// An option that takes one value, given twice in any of its forms, is
// refused naming it: the first value would be lost without a word. Every
// such option of the table has a row here; --only and --columns add up.
TEST(parse_options, refuses_a_single_value_option_given_twice) {
  struct Case {
    std::string_view option;
    std::vector<std::string> arguments;
  };
  // Rows with the same value twice are refused as well, so it is the repeat that counts and not a
  // conflict. The row that starts with "-o -" matters most: that value leaves Options::output
  // empty, so an empty output cannot be taken to mean that -o has not been given yet.
  const Case cases[] = {
      {"store", {"-s", "a", "--store=b"}},
      {"now", {"--now", "2026-01-01T00:00:00Z", "--now", "2026-01-01T00:00:00Z"}},
      {"format", {"-fjson", "-f", "html"}},
      {"output", {"-o", "a.json", "-o", "a.html"}},
      {"output", {"-o", "-", "--output", "a.html"}},
      {"sort", {"--sort", "input", "--sort=input"}},
      {"color", {"--color", "never", "--colo", "always"}},
      {"hyperlink", {"--hyperlink", "never", "--hyperlink", "never"}},
      {"view", {"--view", "lines", "--view", "cards"}},
      {"tz", {"--tz", "UTC", "--tz", "UTC"}},
      {"history", {"--history", "a.db", "--history", "b.db"}},
      {"history-keep", {"--history-keep", "30", "--history-keep=40"}},
      {"bom", {"--bom", "always", "--bom=never"}},
      {"since", {"--since", "cards.json", "-o", "cards.json", "--since", "old.json"}},
  };
  // The options the rows have tried, held against the option table after the loop.
  std::vector<std::string_view> covered;
  for (const Case& row : cases) {
    SCOPED_TRACE(row.arguments.back());
    covered.push_back(row.option);
    const auto result = parse_options(row.arguments);
    ASSERT_TRUE(std::holds_alternative<ToolError>(result));
    EXPECT_EQ(std::get<ToolError>(result).message,
              "option --" + std::string(row.option) +
                  " is given twice; it takes one value (only --only and --columns add up); see "
                  "dashboard_cards --help");
  }
  // Makes the rows keep up with the table: a new option that takes a value and does not add up
  // fails here, by name, until it has a row above. Flags have an empty value_name and are passed
  // over.
  for (const OptionRow& option : kOptions) {
    if (!option.value_name.empty() && !option.adds_up) {
      EXPECT_NE(std::ranges::find(covered, option.long_name), covered.end()) << option.long_name;
    }
  }
  // Given once each, every one is taken; and the lists add up.
  const auto once =
      parse_options({"-s", "a", "-o", "a.json", "--since", "b.json", "--only", "stale", "--only",
                     "no-status", "--columns", "id", "--columns", "status", "-k", "-k"});
  ASSERT_TRUE(std::holds_alternative<Options>(once)) << describe(std::get<ToolError>(once));
  const Options& options = std::get<Options>(once);
  EXPECT_EQ(options.output, "a.json");
  EXPECT_EQ(options.since, "b.json");
  // One column from each --columns, so the second adds to the first and does not replace it. The
  // repeated -k on the same line is a flag, and giving it twice is no error.
  EXPECT_EQ(options.columns->columns().size(), 2U);
}

// Two inputs are refused when given alone. Here --help comes after them and still wins, so the
// parser may not return that error before it has looked at the rest of the line.
TEST(parse_options, answers_help_whatever_else_is_given) {
  const auto parsed = parse_options({"a.json", "b.json", "--sample", "--help"});
  ASSERT_TRUE(std::holds_alternative<Options>(parsed));
  EXPECT_TRUE(std::get<Options>(parsed).help);
}

// The option's value goes through the same reading as store_handle(), so what is stored is the
// bare handle. The same path on another host is refused, not cut down to its last part.
TEST(parse_options, takes_the_store_from_an_address_in_the_option) {
  const auto given = parse_options({"--store", "https://admin.shopify.com/store/acme/orders"});
  ASSERT_TRUE(std::holds_alternative<Options>(given));
  EXPECT_EQ(std::get<Options>(given).store, "acme");
  const auto refused = parse_options({"--store", "https://example.com/store/acme"});
  ASSERT_TRUE(std::holds_alternative<ToolError>(refused));
  EXPECT_TRUE(
      std::get<ToolError>(refused).message.starts_with("option --store: a store handle is"));
}

// The finder takes the ids in two passes: note() for each, then, if suspected() says a repeat is
// possible, confirm() for each of the same ids again, after which found() gives the counts. "a" is
// listed before "b" though "b" was seen first, and the ids seen once, "c" and the empty one, are
// left out.
TEST(DuplicateIdFinder, names_the_ids_seen_more_than_once_and_no_other) {
  DuplicateIdFinder ids;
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
  EXPECT_EQ(found[0].count, 2U);
  EXPECT_EQ(found[1].id, "b");
  EXPECT_EQ(found[1].count, 3U);

  DuplicateIdFinder unique;
  unique.note("x");
  unique.note("y");
  // With no repeat among the ids noted, there is nothing for a second pass to confirm.
  EXPECT_FALSE(unique.suspected());
}

TEST(duplicate_ids_warning, names_ten_and_counts_the_rest) {
  // One id takes the singular wording. Its escape byte is written as the four characters \x1b, so
  // that an id from the input cannot send a control sequence to the terminal.
  EXPECT_EQ(duplicate_ids_warning({{.id = "r\x1b", .count = 2}}),
            "dashboard_cards: 1 id is given by more than one snapshot, and each snapshot gives "
            "a card: \"r\\x1b\" (2)");
  std::vector<RepeatedId> many;
  // Makes r0 to r11: the ten up to r9 are named, and r10 and r11 become "and 2 more".
  for (int i = 0; i < 12; ++i) {
    // Appended, not "r" + ...: GCC 12's -Wrestrict misfires on that in Release.
    std::string id = "r";
    id += std::to_string(i);
    many.push_back({.id = id, .count = 2});
  }
  const std::string line = duplicate_ids_warning(many);
  EXPECT_TRUE(line.starts_with("dashboard_cards: 12 ids are given")) << line;
  EXPECT_TRUE(line.ends_with("\"r9\" (2) and 2 more")) << line;
  // The first id past the limit must be counted only, not named as well.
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
    std::vector<RepeatedId> found;
    for (int i = 0; i < c.ids; ++i) {
      std::string id = "r";
      id += std::to_string(i);
      found.push_back({.id = id, .count = 2});
    }
    const std::string line = duplicate_ids_warning(found);
    // Matching the very end also shows that at ten ids no "and 0 more" follows the last name.
    EXPECT_TRUE(line.ends_with(c.ending)) << line;
    EXPECT_NE(line.find("\"r0\" (2), \"r1\" (2)"), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace app::dashboard::tools
