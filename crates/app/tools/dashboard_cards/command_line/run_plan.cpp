#include "command_line/run_plan.hpp"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <string_view>
#include <system_error>
#include <utility>

#include "command_line/command_line.hpp"
#include "command_line/option_values.hpp"
#include "common/shown_text.hpp"
#include "common/time_zone.hpp"
#include "dashboard/external.hpp"
#include "dashboard/time.hpp"
#include "history/keep_days.hpp"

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

// The columns the text view fits its lines to, 0 for no limit: see
// text_style.
std::size_t view_width(const Options& options, const OutputFacts& output) {
  if (const auto columns = columns_of(output.columns)) {
    return *columns;
  }
  if (output.is_terminal || options.colour != WhenChoice::Always) {
    return output.terminal_width.value_or(0);
  }
  // Piped, yet coloured for a person: the terminal that person reads on.
  if (output.error_terminal_width) {
    return *output.error_terminal_width;
  }
  const auto own =
      output.controlling_terminal_width ? output.controlling_terminal_width() : std::nullopt;
  return own.value_or(0);
}

// False for a terminal that TERM says reads no escape sequences: "dumb",
// or none named where terminals name themselves.
bool reads_escapes(const OutputFacts& output) {
  if (!output.terminal_type) {
    return !output.terminal_type_expected;
  }
  return *output.terminal_type != "dumb";
}

// "SOURCE: unknown time zone "VALUE"; expected ...", with what this system can
// read in place of the dots.
std::string zone_problem(std::string_view source, std::string_view value) {
  const std::string_view path = value.starts_with(':') ? value.substr(1) : value;
  if (path.starts_with('/') && has_zone_database()) {
    // Only the path is echoed: a file outside the database is never read.
    return std::string(source) + ": " + quoted_excerpt(value) +
           " is not a zone file of the zone database, " + std::string(zone_database_folder());
  }
  // Windows has no zone database to find a name in.
  const std::string_view expected =
      has_zone_database()
          ? "a zone name such as Europe/Berlin, UTC or an offset such as +02:00"
          : "UTC or an offset such as +02:00 (zone names need a zone database, which this "
            "system lacks)";
  return std::string(source) + ": unknown time zone " + quoted_excerpt(value) + "; expected " +
         std::string(expected);
}

// The zone the text view and the page show times in, or why there is none.
Result<TimeZone> shown_zone(const Options& options, const RunFacts& facts, OutputFormat format) {
  if (options.zone) {
    if (auto zone = time_zone_named(*options.zone)) {
      return *zone;
    }
    return usage_error(zone_problem("option --tz", *options.zone));
  }
  if (format != OutputFormat::Text && format != OutputFormat::Html) {
    return TimeZone();  // JSON and NDJSON write UTC
  }
  if (facts.zone_variable) {
    // An empty TZ is UTC, as the C library reads it, and so is one of only
    // the ":" that marks a zone file's name.
    const std::string_view value = *facts.zone_variable;
    if (value.empty() || value == ":") {
      return TimeZone();
    }
    if (auto zone = time_zone_named(value)) {
      return *zone;
    }
    return usage_error(zone_problem(kZoneVariable, *facts.zone_variable) + "; or give --tz");
  }
  const auto system = facts.system_zone ? facts.system_zone() : std::nullopt;
  return system ? TimeZone(*system) : TimeZone();
}

// Where the snapshots come from, and their names.
void plan_input(RunPlan& plan, const Options& options, const RunFacts& facts) {
  if (options.sample) {
    plan.input = InputSource::Sample;
    plan.source = "the sample";
    return;
  }
  plan.input_name = options.input.value_or("-");
  plan.source = plan.input_name == "-" ? "standard input" : plan.input_name;
  if (options.input) {
    plan.input = InputSource::File;
  } else {
    plan.input = facts.stdin_is_terminal ? InputSource::None : InputSource::StandardInput;
  }
}

// What --since names in the history: a run on or before a time, none
// for the last run, or no run of it (a file) in the outer absent.
std::optional<std::optional<TimePoint>> history_run_named(std::string_view since, TimePoint now) {
  if (since == "last") {
    return std::optional<TimePoint>();
  }
  if (since.size() >= 3 && since.front() == '-' && since.back() == 'd') {
    const std::string_view digits = since.substr(1, since.size() - 2);
    int days = 0;
    const auto [end, problem] = std::from_chars(digits.data(), digits.data() + digits.size(), days);
    if (problem == std::errc() && end == digits.data() + digits.size() && days >= 0 &&
        days <= 100'000) {
      return std::optional<TimePoint>(now - std::chrono::days(days));
    }
  }
  if (since.size() == 10 && since[4] == '-' && since[7] == '-') {
    if (const auto end_of_day = parse_rfc3339(std::string(since) + "T23:59:59.9999999Z")) {
      return std::optional<TimePoint>(*end_of_day);
    }
  }
  if (const auto time = parse_rfc3339(since)) {
    return std::optional<TimePoint>(*time);
  }
  return std::nullopt;
}

// The history's part of the plan: --history, --history-keep, --list-runs,
// and a --since that names one of its runs.
Failure plan_history(RunPlan& plan, const Options& options) {
  plan.history = options.history.value_or("");
  plan.history_keep_days = options.history_keep.value_or(kDefaultHistoryKeepDays);
  plan.list_runs = options.list_runs;
  if (!options.history) {
    if (options.list_runs || options.history_keep) {
      return usage_error(std::string("option --") +
                         (options.list_runs ? "list-runs" : "history-keep") +
                         " needs --history FILE, the run history");
    }
    if (options.since && history_run_named(*options.since, plan.now)) {
      return usage_error("option --since: " + quoted_excerpt(*options.since) +
                         " names a recorded run, which needs --history FILE (for a file of that "
                         "name, write ./" +
                         *options.since + ")");
    }
    return std::nullopt;
  }
  if (options.since) {
    if (const auto named = history_run_named(*options.since, plan.now)) {
      plan.since_history = true;
      plan.since_on_or_before = *named;
      plan.earlier_name = "the history";
    }
  }
  return std::nullopt;
}

}  // namespace

ToolError missing_input_error() {
  return {.source = std::string(kProgramName),
          .message = "no input: name a snapshot file, - for standard input, or --sample"};
}

Result<RunPlan> plan_run(const Options& options, const RunFacts& facts) {
  RunPlan plan;
  if (options.sample && options.input) {
    return usage_error("give either --sample or an input, not both");
  }
  plan.store = options.store;
  if (plan.store.empty() && facts.store_variable && !facts.store_variable->empty()) {
    const auto handle = store_handle(*facts.store_variable);
    if (!handle) {
      return usage_error(std::string(kStoreVariable) + ": " +
                         store_handle_problem(*facts.store_variable));
    }
    plan.store = *handle;
  }
  if (options.since == "-" && !options.sample && options.input.value_or("-") == "-") {
    return usage_error(
        "option --since: the earlier cards and the input cannot both be standard input");
  }
  if (const auto kind = options.only.change_kind(); kind && !options.since) {
    return usage_error("option --only: " + std::string(*kind) +
                       " needs --since OLD, the cards of an earlier run to compare with");
  }
  if (options.columns && options.columns->need_since() && !options.since) {
    return usage_error(
        "option --columns: changes and before need --since OLD, the cards of an earlier run to "
        "compare with");
  }
  if (options.sample && plan.store.empty()) {
    plan.store = kSampleStore;
  }
  std::optional<OutputFormat> format = options.format;
  if (options.output && !format) {
    format = format_of_file(*options.output);
    if (!format) {
      return usage_error("option --output: cannot tell the format from the name " +
                         quoted_excerpt(*options.output) + ": end it in " +
                         listed(kFormatExtensions) + ", or give --format " + listed(kFormatNames));
    }
  }
  plan_input(plan, options, facts);
  // --view asks for the text view, wherever it goes.
  plan.format = format.value_or(facts.stdout_is_terminal || options.view ? OutputFormat::Text
                                                                         : OutputFormat::Json);
  const bool structured = plan.format == OutputFormat::Json ||
                          plan.format == OutputFormat::Ndjson || plan.format == OutputFormat::Csv;
  if (options.columns && !structured) {
    return usage_error(
        "option --columns: the text view and the page show no columns; give --format json, "
        "ndjson or csv");
  }
  if (options.view && plan.format != OutputFormat::Text) {
    return usage_error("option --view: only the text view has views; the format is " +
                       std::string(kFormats.at(static_cast<std::size_t>(plan.format)).name));
  }
  if (options.byte_order_mark && plan.format != OutputFormat::Csv) {
    return usage_error("option --bom: only CSV has a byte-order mark; the format is " +
                       std::string(kFormats.at(static_cast<std::size_t>(plan.format)).name));
  }
  if (plan.format == OutputFormat::Csv) {
    plan.byte_order_mark = options.byte_order_mark.value_or(WhenChoice::Auto);
  }
  // CSV's header names its columns: every key of a card unless --columns
  // picks them, "changes" and "before" with --since.
  plan.columns = options.columns;
  if (plan.format == OutputFormat::Csv && !plan.columns) {
    plan.columns = CardColumns::all(options.since.has_value());
  }
  plan.lines = options.view == TextLayout::Lines;
  plan.progress = facts.stderr_is_terminal && !options.quiet;
  const bool output_on_terminal =
      options.output ? facts.output_is_terminal : facts.stdout_is_terminal;
  plan.progress_while_writing = plan.progress && !output_on_terminal;
  plan.progress_width = facts.stderr_width;
  // The page puts the cards that need attention first unless told otherwise.
  plan.order = options.sort.value_or(plan.format == OutputFormat::Html ? CardOrder::Attention
                                                                       : CardOrder::Input);
  plan.attention_first = plan.order == CardOrder::Attention;
  plan.embed_avatars = plan.format == OutputFormat::Html;
  plan.avatars = facts.avatars;
  const bool reads_standard_input =
      (plan.input == InputSource::File || plan.input == InputSource::StandardInput) &&
      plan.input_name == "-";
  plan.cards_as_lines_arrive = options.keep_going && reads_standard_input &&
                               !facts.stdin_is_regular_file && plan.order == CardOrder::Input &&
                               plan.format != OutputFormat::Html;
  plan.now = options.now.value_or(facts.clock);
  plan.warnings = !options.quiet;
  if (options.since) {
    plan.earlier_name = *options.since == "-" ? "standard input" : *options.since;
    plan.gone_cards_written = options.only.keeps_gone() && structured;
  }
  if (auto problem = plan_history(plan, options)) {
    return std::move(*problem);
  }
  // A link without a store leads nowhere: the tool leaves them out.
  const bool admin_links = !plan.store.empty();
  auto zone = shown_zone(options, facts, plan.format);
  if (auto* problem = std::get_if<ToolError>(&zone)) {
    return std::move(*problem);
  }
  plan.view = {
      .now = plan.now,
      .show_links = admin_links,
      .zone = std::get<TimeZone>(zone),
      .for_people = plan.format == OutputFormat::Text || plan.format == OutputFormat::Html};
  if (!admin_links) {
    const std::string name_it =
        "no store given; name it with --store or " + std::string(kStoreVariable);
    plan.links_left_out = "admin links left out: " + name_it;
    // Said only of the links the cards carry, which --columns may leave
    // out, and as CSV writes them: empty cells, where JSON writes null.
    std::vector<std::string_view> links;
    for (const std::string_view link : {"shopify_customer_url", "shopify_order_url"}) {
      if (!plan.columns || std::ranges::find(plan.columns->columns(), *column_named(link)) !=
                               plan.columns->columns().end()) {
        links.push_back(link);
      }
    }
    if (structured && !links.empty()) {
      const std::string_view absent = plan.format == OutputFormat::Csv ? "empty" : "null";
      plan.null_links_note =
          std::string(kProgramName) + ": " +
          (links.size() == 2 ? std::string(links[0]) + " and " + std::string(links[1]) + " are "
                             : std::string(links[0]) + " is ") +
          std::string(absent) + ": " + name_it;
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
    case WhenChoice::Always:
      colour = true;
      break;
    case WhenChoice::Never:
      break;
    case WhenChoice::Auto:
      colour = output.is_terminal && (!output.no_colour || output.no_colour->empty()) &&
               reads_escapes(output);
      break;
  }
  bool hyperlinks = false;
  switch (options.hyperlink) {
    case WhenChoice::Always:
      hyperlinks = true;
      break;
    case WhenChoice::Never:
      break;
    case WhenChoice::Auto:
      // A terminal that is coloured is one that reads escape sequences.
      hyperlinks = output.is_terminal && colour;
      break;
  }
  return {.colour = colour, .width = view_width(options, output), .hyperlinks = hyperlinks};
}

bool writes_byte_order_mark(const RunPlan& plan, const OutputFacts& output) {
  switch (plan.byte_order_mark) {
    case WhenChoice::Always:
      return true;
    case WhenChoice::Never:
      return false;
    case WhenChoice::Auto:
      return output.is_named_file && !output.is_terminal;
  }
  return false;
}

}  // namespace app::dashboard::tools
