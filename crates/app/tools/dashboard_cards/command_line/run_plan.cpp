#include "command_line/run_plan.hpp"

#include <charconv>
#include <string_view>

#include "command_line/command_line.hpp"

namespace app::dashboard::tools {

namespace {

// COLUMNS when it is a whole number above zero.
std::optional<std::size_t> columns_of(const std::optional<std::string>& columns) {
  if (!columns) {
    return std::nullopt;
  }
  std::size_t width = 0;
  const std::string_view text(*columns);
  const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), width);
  if (problem != std::errc() || end != text.data() + text.size() || width == 0) {
    return std::nullopt;
  }
  return width;
}

}  // namespace

RunPlan plan_run(const Options& options, const RunFacts& facts) {
  RunPlan plan;
  plan.format =
      options.format.value_or(facts.stdout_is_terminal ? OutputFormat::Text : OutputFormat::Json);
  // The page puts the cards that need attention first unless told otherwise.
  plan.order = options.sort.value_or(plan.format == OutputFormat::Html ? CardOrder::Attention
                                                                       : CardOrder::Input);
  plan.attention_first = plan.order == CardOrder::Attention;
  plan.embed_avatars = plan.format == OutputFormat::Html;
  plan.now = options.now.value_or(facts.clock);
  if (options.since) {
    plan.earlier_name = *options.since == "-" ? "standard input" : *options.since;
  }
  // A link without a store leads nowhere: the tool leaves them out.
  const bool admin_links = !options.store.empty();
  plan.view = {.now = plan.now, .show_links = admin_links};
  if (!admin_links) {
    const std::string name_it =
        "no store given; name it with --store or " + std::string(kStoreVariable);
    plan.links_left_out = "admin links left out: " + name_it;
    if (plan.format == OutputFormat::Json || plan.format == OutputFormat::Ndjson) {
      plan.null_links_note = std::string(kProgramName) +
                             ": shopify_customer_url and shopify_order_url are null: " + name_it;
    }
  }
  return plan;
}

TextStyle text_style(const Options& options, const RunPlan& plan, const OutputFacts& output) {
  if (plan.format != OutputFormat::Text) {
    return {};
  }
  bool colour = false;
  switch (options.colour) {
    case ColourChoice::Always:
      colour = true;
      break;
    case ColourChoice::Never:
      break;
    case ColourChoice::Auto:
      colour = output.is_terminal && (!output.no_colour || output.no_colour->empty());
      break;
  }
  bool hyperlinks = false;
  switch (options.hyperlink) {
    case HyperlinkChoice::Always:
      hyperlinks = true;
      break;
    case HyperlinkChoice::Never:
      break;
    case HyperlinkChoice::Auto:
      // A terminal that is coloured is one that reads escape sequences.
      hyperlinks = output.is_terminal && colour;
      break;
  }
  return {.colour = colour,
          .width = columns_of(output.columns).value_or(output.terminal_width.value_or(0)),
          .hyperlinks = hyperlinks};
}

}  // namespace app::dashboard::tools
