// The run's decisions from the options and the facts around them: the
// format and order when none is named, the links without a store, and the
// text view's colour and width.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "command_line/options.hpp"
#include "command_line/run_plan.hpp"

namespace app::dashboard::tools {
namespace {

Options parsed(const std::vector<std::string>& arguments) {
  auto result = parse_options(arguments);
  EXPECT_TRUE(std::holds_alternative<Options>(result)) << std::get<std::string>(result);
  return std::get<Options>(result);
}

constexpr TimePoint kClock{std::chrono::hours{24 * 365 * 56}};

TEST(plan_run, decides_format_order_and_time) {
  struct Row {
    const char* what;
    std::vector<std::string> arguments;
    bool terminal;
    OutputFormat format;
    CardOrder order;
  };
  const std::vector<Row> rows{
      {"nothing named, a terminal", {}, true, OutputFormat::Text, CardOrder::Input},
      {"nothing named, a pipe", {}, false, OutputFormat::Json, CardOrder::Input},
      {"the page puts attention first",
       {"-f", "html"},
       true,
       OutputFormat::Html,
       CardOrder::Attention},
      {"unless sorted otherwise",
       {"-f", "html", "--sort", "input"},
       false,
       OutputFormat::Html,
       CardOrder::Input},
      {"the file's extension",
       {"-o", "cards.ndjson"},
       true,
       OutputFormat::Ndjson,
       CardOrder::Input},
      {"a sort for any format",
       {"--sort", "updated"},
       true,
       OutputFormat::Text,
       CardOrder::Updated},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const RunPlan plan =
        plan_run(parsed(row.arguments), {.clock = kClock, .stdout_is_terminal = row.terminal});
    EXPECT_EQ(plan.format, row.format);
    EXPECT_EQ(plan.order, row.order);
    EXPECT_EQ(plan.attention_first, row.order == CardOrder::Attention);
    EXPECT_EQ(plan.embed_avatars, row.format == OutputFormat::Html);
    EXPECT_EQ(plan.now, kClock);
    EXPECT_EQ(plan.view.now, kClock);
  }
  EXPECT_EQ(plan_run(parsed({"--now", "2026-03-01T12:00:00Z"}), {.clock = kClock}).now,
            TimePoint{std::chrono::seconds{1'772'366'400}});
}

TEST(plan_run, leaves_links_out_without_a_store_and_says_so) {
  const RunPlan with_store = plan_run(parsed({"--store", "acme"}), {});
  EXPECT_TRUE(with_store.view.show_links);
  EXPECT_EQ(with_store.links_left_out, "");
  EXPECT_EQ(with_store.null_links_note, "");
  const RunPlan page = plan_run(parsed({"-f", "html"}), {});
  EXPECT_FALSE(page.view.show_links);
  EXPECT_EQ(page.links_left_out,
            "admin links left out: no store given; name it with --store or "
            "DASHBOARD_CARDS_STORE");
  EXPECT_EQ(page.null_links_note, "");  // the page says it itself
  for (const char* format : {"json", "ndjson"}) {
    EXPECT_EQ(plan_run(parsed({"-f", format}), {}).null_links_note,
              "dashboard_cards: shopify_customer_url and shopify_order_url are null: no store "
              "given; name it with --store or DASHBOARD_CARDS_STORE");
  }
}

TEST(text_style, colours_and_measures_the_text_view_only) {
  struct Row {
    const char* what;
    std::vector<std::string> arguments;
    OutputFacts output;
    bool colour;
    std::size_t width;
  };
  const std::optional<std::size_t> terminal_width = 100;
  const std::vector<Row> rows{
      {"a terminal", {}, {.is_terminal = true, .terminal_width = terminal_width}, true, 100},
      {"a file", {}, {}, false, 0},
      {"NO_COLOR set", {}, {.is_terminal = true, .no_colour = "1"}, false, 0},
      {"NO_COLOR empty", {}, {.is_terminal = true, .no_colour = ""}, true, 0},
      {"--color always, a file", {"--color", "always"}, {}, true, 0},
      {"--color never, a terminal", {"--color", "never"}, {.is_terminal = true}, false, 0},
      {"COLUMNS over the terminal",
       {},
       {.is_terminal = true, .terminal_width = terminal_width, .columns = "60"},
       true,
       60},
      {"COLUMNS into a file", {}, {.columns = "1"}, false, 1},
      {"COLUMNS of zero", {}, {.terminal_width = terminal_width, .columns = "0"}, false, 100},
      {"COLUMNS not a number", {}, {.columns = "80x"}, false, 0},
      {"COLUMNS signed", {}, {.columns = "+80"}, false, 0},
      {"JSON is never styled",
       {"-f", "json", "--color", "always"},
       {.is_terminal = true, .terminal_width = terminal_width, .columns = "60"},
       false,
       0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::vector<std::string> arguments = row.arguments;
    const Options options = parsed(arguments);
    const RunPlan plan = plan_run(options, {.stdout_is_terminal = true});
    const TextStyle style = text_style(options, plan, row.output);
    EXPECT_EQ(style.colour, row.colour);
    EXPECT_EQ(style.width, row.width);
  }
}

}  // namespace
}  // namespace app::dashboard::tools
