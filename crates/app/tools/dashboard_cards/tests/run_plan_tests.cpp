// The run's decisions from the options and the facts around them: the
// format and order when none is named, the links without a store, the
// time zone, and the text view's colour and width.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "command_line/option_values.hpp"
#include "command_line/options.hpp"
#include "command_line/run_plan.hpp"
#include "common/system_zone.hpp"
#include "common/time_zone.hpp"

namespace app::dashboard::tools {
namespace {

// Feeds command-line arguments and made-up facts about the terminals, environment and clock
// through the run's planning, and checks the plan, text style or refusal that comes out. Arguments
// go through parsed() into Options, then with a RunFacts through planned() into a RunPlan. The
// byte-order-mark and text-style tests take that plan one step further, together with separate
// OutputFacts about where the cards go. Tests that expect a refusal call plan_run directly, since
// planned() accepts nothing but a plan. Most tests are tables: a new case is a new row, and the
// loop below the table holds the checks.
Options parsed(const std::vector<std::string>& arguments) {
  auto result = parse_options(arguments);
  // The streamed part runs only when the check fails, so std::get<ToolError> is not reached while
  // the result holds Options. After a failure EXPECT lets the function go on, and the
  // std::get<Options> below throws std::bad_variant_access, which ends the test with the parse
  // error already reported.
  EXPECT_TRUE(std::holds_alternative<Options>(result)) << describe(std::get<ToolError>(result));
  return std::get<Options>(result);
}

// The plan, which the options and facts of these tests always allow.
RunPlan planned(const Options& options, const RunFacts& facts) {
  auto result = plan_run(options, facts);
  // As in parsed(), the error is read only on failure, and the std::get below then throws rather
  // than handing a test an empty plan.
  EXPECT_TRUE(std::holds_alternative<RunPlan>(result)) << describe(std::get<ToolError>(result));
  return std::get<RunPlan>(result);
}

// A fixed clock, so that no result depends on when the tests run: 24 * 365 * 56 hours are 20,440
// days after the epoch. Leap days are not counted, so this is 18 December 2025 and not New Year
// 2026; the tests need only a known value that differs from the one given to --now.
constexpr TimePoint kClock{std::chrono::hours{24 * 365 * 56}};

TEST(plan_run, decides_format_order_and_time) {
  struct Row {
    const char* what;
    std::vector<std::string> arguments;
    // Whether standard output is a terminal. It settles the format only when the arguments do not:
    // with none at all, true gives Text and false gives Json, while -o cards.ndjson on a terminal
    // still gives Ndjson.
    bool terminal;
    OutputFormat format;
    CardOrder order;
  };
  // The format comes from -f, from the extension of the -o name in either letter case (cards.CSV
  // is Csv), or from --view, which means Text even into a pipe. The order is Input unless --sort
  // names another or the format is Html, whose default is Attention; --sort input overrides that
  // default too.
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
      {"--view asks for the text view, piped too",
       {"--view", "lines"},
       false,
       OutputFormat::Text,
       CardOrder::Input},
      {"a .csv file", {"-o", "cards.CSV"}, true, OutputFormat::Csv, CardOrder::Input},
  };
  for (const Row& row : rows) {
    // The checks in the loop do not stop at a failure, so the trace is what tells which row a
    // failed line belongs to.
    SCOPED_TRACE(row.what);
    const RunPlan plan =
        planned(parsed(row.arguments), {.clock = kClock, .stdout_is_terminal = row.terminal});
    EXPECT_EQ(plan.format, row.format);
    EXPECT_EQ(plan.order, row.order);
    // attention_first and embed_avatars are derived values: the first must follow the order
    // finally chosen, so it is false for a page sorted by input, while the second follows the
    // format alone and stays true there.
    EXPECT_EQ(plan.attention_first, row.order == CardOrder::Attention);
    EXPECT_EQ(plan.embed_avatars, row.format == OutputFormat::Html);
    // No row gives --now, so the clock must reach both the plan and its view unchanged; a view
    // with a different time would disagree with the rest of the run.
    EXPECT_EQ(plan.now, kClock);
    EXPECT_EQ(plan.view.now, kClock);
  }
  // --now replaces the clock. The expected number is 20,513 days of 86,400 seconds, which is
  // 1,772,323,200, plus 43,200 seconds for noon.
  EXPECT_EQ(planned(parsed({"--now", "2026-03-01T12:00:00Z"}), {.clock = kClock}).now,
            TimePoint{std::chrono::seconds{1'772'366'400}});
}

TEST(plan_run, leaves_links_out_without_a_store_and_says_so) {
  const RunPlan with_store = planned(parsed({"--store", "acme"}), {});
  EXPECT_TRUE(with_store.view.show_links);
  // Both texts stay empty when a store is known, so an empty string is how the plan says that
  // there is nothing to report.
  EXPECT_EQ(with_store.links_left_out, "");
  EXPECT_EQ(with_store.null_links_note, "");
  const RunPlan page = planned(parsed({"-f", "html"}), {});
  EXPECT_FALSE(page.view.show_links);
  // links_left_out carries no program name, unlike null_links_note, which is a whole line
  // beginning with "dashboard_cards: ". The page fills the first and leaves the second empty, so
  // that the reader is not told twice.
  EXPECT_EQ(page.links_left_out,
            "admin links left out: no store given; name it with --store or "
            "DASHBOARD_CARDS_STORE");
  EXPECT_EQ(page.null_links_note, "");  // the page says it itself
  // Not for cards whose columns leave the links out.
  EXPECT_EQ(planned(parsed({"-f", "csv", "--columns", "id,status"}), {}).null_links_note, "");
  // Of the links written, as the format writes them.
  struct Row {
    std::vector<std::string> arguments;
    const char* note_start;
  };
  // The note names only the link columns that are written, and its wording follows both their
  // number and the format. Two columns in JSON "are null", two in CSV "are empty", and one picked
  // with --columns "is null" or "is empty".
  const std::vector<Row> rows{
      {{"-f", "json"}, "shopify_customer_url and shopify_order_url are null"},
      {{"-f", "ndjson"}, "shopify_customer_url and shopify_order_url are null"},
      {{"-f", "csv"}, "shopify_customer_url and shopify_order_url are empty"},
      {{"-f", "ndjson", "--columns", "id,shopify_order_url"}, "shopify_order_url is null"},
      {{"-f", "csv", "--columns", "shopify_customer_url,id"}, "shopify_customer_url is empty"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.note_start);
    EXPECT_EQ(planned(parsed(row.arguments), {}).null_links_note,
              std::string("dashboard_cards: ") + row.note_start +
                  ": no store given; name it with --store or DASHBOARD_CARDS_STORE");
  }
}

TEST(plan_run, decides_where_the_snapshots_come_from_and_whether_they_stream) {
  struct Row {
    const char* what;
    std::vector<std::string> arguments;
    bool stdin_terminal;
    bool stdin_file;
    // InputSource::File also covers a "-" given by the user, so this value alone does not tell a
    // file from standard input; input_name is "-" in both standard-input cases. The difference
    // matters on a terminal: "-" is accepted there, while naming nothing gives None.
    InputSource input;
    const char* name;
    const char* source;
    bool streamed;
  };
  // Cards are written as lines arrive only if everything allows it: --keep-going, standard input
  // that is not a regular file, input order, and a format other than the page. The rows take one
  // condition away at a time from the plain "-k" pipe: a regular file as standard input, --sort
  // updated, -f html and a missing -k each turn streaming off.
  const std::vector<Row> rows{
      {"the sample", {"--sample"}, true, false, InputSource::Sample, "", "the sample", false},
      {"the sample, even kept going",
       {"--sample", "-k"},
       false,
       false,
       InputSource::Sample,
       "",
       "the sample",
       false},
      {"a file",
       {"orders.json"},
       true,
       false,
       InputSource::File,
       "orders.json",
       "orders.json",
       false},
      {"a file kept going holds its lines already",
       {"-k", "orders.json"},
       false,
       false,
       InputSource::File,
       "orders.json",
       "orders.json",
       false},
      {"nothing named, a pipe",
       {},
       false,
       false,
       InputSource::StandardInput,
       "-",
       "standard input",
       false},
      {"nothing named, a terminal: refused",
       {},
       true,
       false,
       InputSource::None,
       "-",
       "standard input",
       false},
      {"- names standard input, even a terminal",
       {"-"},
       true,
       false,
       InputSource::File,
       "-",
       "standard input",
       false},
      {"a pipe kept going streams",
       {"-k"},
       false,
       false,
       InputSource::StandardInput,
       "-",
       "standard input",
       true},
      {"and so does - kept going",
       {"-k", "-"},
       false,
       false,
       InputSource::File,
       "-",
       "standard input",
       true},
      {"a file given as standard input does not",
       {"-k"},
       false,
       true,
       InputSource::StandardInput,
       "-",
       "standard input",
       false},
      {"a sorted run needs all of it",
       {"-k", "--sort", "updated"},
       false,
       false,
       InputSource::StandardInput,
       "-",
       "standard input",
       false},
      {"and so does the page",
       {"-k", "-f", "html"},
       false,
       false,
       InputSource::StandardInput,
       "-",
       "standard input",
       false},
      {"NDJSON streams too",
       {"-k", "-f", "ndjson"},
       false,
       false,
       InputSource::StandardInput,
       "-",
       "standard input",
       true},
      {"not without --keep-going",
       {"-f", "ndjson"},
       false,
       false,
       InputSource::StandardInput,
       "-",
       "standard input",
       false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const RunPlan plan = planned(parsed(row.arguments), {.clock = kClock,
                                                         .stdin_is_terminal = row.stdin_terminal,
                                                         .stdin_is_regular_file = row.stdin_file});
    EXPECT_EQ(plan.input, row.input);
    EXPECT_EQ(plan.input_name, row.name);
    EXPECT_EQ(plan.source, row.source);
    EXPECT_EQ(plan.cards_as_lines_arrive, row.streamed);
  }
  // A plan with InputSource::None is still a successful plan, as the terminal row above shows. The
  // refusal is this separate error, which the caller has to raise, and its text has no "see
  // --help" ending, unlike the errors of plan_run.
  EXPECT_EQ(describe(missing_input_error()),
            std::string(kProgramName) +
                ": no input: name a snapshot file, - for standard input, or --sample");
  EXPECT_EQ(missing_input_error().status, ExitStatus::BadInput);
}

// What the options ask together that no run can do, as the one line the
// user reads; the plan checks it, as parse_options checks each option.
TEST(plan_run, refuses_in_one_line_what_the_options_cannot_do_together) {
  const std::string handle =
      "a store handle is the ASCII letters, digits and hyphens of the store's admin address, "
      "admin.shopify.com/store/HANDLE (the address itself, or HANDLE.myshopify.com, will do); "
      "got ";
  struct Case {
    std::vector<std::string> arguments;
    std::optional<std::string> store_variable;
    std::string line;  // without "dashboard_cards: " and "; see dashboard_cards --help"
  };
  // The first rows each break one rule. The last three break several, to fix which one is
  // reported: --sample with an input comes before the store variable, --only and the zone; the
  // store variable comes before --since - and the unknown extension; --only comes before the
  // unknown extension. Moving a check in plan_run can change which line the user sees.
  const Case cases[] = {
      {{}, "acme.com", "DASHBOARD_CARDS_STORE: " + handle + R"("acme.com")"},
      {{"--only", "new"},
       {},
       "option --only: new needs --since OLD, the cards of an earlier run to compare with"},
      {{"-o", "cards.xml"},
       {},
       R"(option --output: cannot tell the format from the name "cards.xml": end it in .json, )"
       ".ndjson, .txt, .html or .csv, or give --format json, ndjson, text, html or csv"},
      {{"--columns", "before"},
       {},
       "option --columns: changes and before need --since OLD, the cards of an earlier run to "
       "compare with"},
      {{"--sample", "a.json"}, {}, "give either --sample or an input, not both"},
      {{"--since", "-"},
       {},
       "option --since: the earlier cards and the input cannot both be standard input"},
      // In that order, each before the zone.
      {{"--sample", "a.json", "--only", "new", "--tz", "Nowhere/None"},
       "acme.com",
       "give either --sample or an input, not both"},
      {{"--since", "-", "--only", "new", "-o", "cards.xml"},
       "acme.com",
       "DASHBOARD_CARDS_STORE: " + handle + R"("acme.com")"},
      {{"--only", "new", "-o", "cards.xml"},
       {},
       "option --only: new needs --since OLD, the cards of an earlier run to compare with"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    const auto plan = plan_run(parsed(c.arguments), {.store_variable = c.store_variable});
    // ASSERT and not EXPECT, because the std::get below would throw on a plan. It leaves the whole
    // test, so the rows after a wrongly accepted one are not run.
    ASSERT_TRUE(std::holds_alternative<ToolError>(plan));
    const auto& error = std::get<ToolError>(plan);
    EXPECT_EQ(error.status, ExitStatus::BadInput);
    // describe() puts the program name in front, while the "; see dashboard_cards --help" ending
    // is already part of the error's message. That is why the tests that compare message directly
    // expect the ending but not the name.
    EXPECT_EQ(describe(error), "dashboard_cards: " + c.line + "; see dashboard_cards --help");
  }
}

TEST(plan_run, takes_the_store_from_the_option_then_the_environment_then_the_sample) {
  struct Row {
    const char* what;
    std::vector<std::string> arguments;
    std::optional<std::string> store_variable;
    const char* store;
  };
  // The store variable is checked only when it is used: "not a handle!" passes beside -s acme,
  // whereas a bad value with no option to override it refuses the run. A full shop domain is cut
  // to its handle, so shop-2.myshopify.com gives shop-2. The sample's own store comes last, so a
  // variable that is set wins over it.
  const std::vector<Row> rows{
      {"none known", {}, {}, ""},
      {"the environment's, from the shop's domain", {}, "shop-2.myshopify.com", "shop-2"},
      {"an empty variable names none", {}, "", ""},
      {"the option wins", {"-s", "acme"}, "shop-2", "acme"},
      {"the option wins over a variable it makes unread", {"-s", "acme"}, "not a handle!", "acme"},
      {"the sample's own", {"--sample"}, {}, kSampleStore.data()},
      {"the environment's before the sample's", {"--sample"}, "shop-2", "shop-2"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const RunPlan plan =
        planned(parsed(row.arguments), {.clock = kClock, .store_variable = row.store_variable});
    EXPECT_EQ(plan.store, row.store);
    // Links are shown exactly when a store is known, whichever source it came from.
    EXPECT_EQ(plan.view.show_links, !plan.store.empty());
  }
}

TEST(plan_run, writes_warnings_unless_quiet) {
  EXPECT_TRUE(planned(parsed({}), {}).warnings);
  EXPECT_FALSE(planned(parsed({"--quiet"}), {}).warnings);
  // Quiet leaves the note out of standard error, not out of the plan.
  EXPECT_FALSE(planned(parsed({"-q", "-f", "json"}), {}).null_links_note.empty());
}

// Progress goes to standard error's terminal, never under --quiet, and
// never while the cards go into a terminal: standard output's, or one
// that --output names.
TEST(plan_run, shows_progress_on_a_terminal_and_never_into_the_output) {
  struct Row {
    const char* what;
    std::vector<std::string> arguments;
    bool stdout_terminal;
    bool output_terminal;
    bool stderr_terminal;
    bool progress;
    bool while_writing;
  };
  // output_terminal describes what --output names, and stdout_terminal counts only when the cards
  // go to standard output. With -o cards.json a terminal on standard output therefore does not
  // stop progress during writing, while -o - is judged by standard output again. while_writing is
  // never true where progress is false.
  const Row rows[] = {
      {"standard error a terminal, the cards piped", {}, false, false, true, true, true},
      {"standard error not a terminal", {}, false, false, false, false, false},
      {"quiet", {"-q"}, false, false, true, false, false},
      {"the cards on the terminal: not while they are written", {}, true, false, true, true, false},
      {"the cards into a file", {"-o", "cards.json"}, true, false, true, true, true},
      {"-o /dev/tty", {"-f", "text", "-o", "/dev/tty"}, false, true, true, true, false},
      {"-o /dev/stdout on a terminal",
       {"-f", "ndjson", "-o", "/dev/stdout"},
       true,
       true,
       true,
       true,
       false},
      {"-o - is standard output", {"-f", "ndjson", "-o", "-"}, true, false, true, true, false},
      {"-o - into a pipe", {"-f", "ndjson", "-o", "-"}, false, false, true, true, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const RunPlan plan =
        planned(parsed(row.arguments), {.stdout_is_terminal = row.stdout_terminal,
                                        .output_is_terminal = row.output_terminal,
                                        .stderr_is_terminal = row.stderr_terminal});
    EXPECT_EQ(plan.progress, row.progress);
    EXPECT_EQ(plan.progress_while_writing, row.while_writing);
  }
}

TEST(plan_run, gives_csv_every_key_unless_columns_pick_them) {
  EXPECT_EQ(planned(parsed({"-f", "csv"}), {}).columns, CardColumns::all(false));
  // --since changes the full set of CSV columns, so the flag given to all() has to match whether
  // earlier cards were named.
  EXPECT_EQ(planned(parsed({"-f", "csv", "--since", "old.json"}), {}).columns,
            CardColumns::all(true));
  CardColumns id;
  // add_columns fills the set in place and returns std::nullopt when it accepts the name. The
  // assertion keeps the comparison below from running against a set that was never filled.
  ASSERT_EQ(add_columns(id, "id"), std::nullopt);
  EXPECT_EQ(planned(parsed({"-f", "csv", "--columns", "id"}), {}).columns, id);
  EXPECT_EQ(planned(parsed({"-f", "json"}), {}).columns, std::nullopt);  // the card whole
}

// A byte-order mark where a person opens the CSV in a spreadsheet: a file
// that --output names; not a pipe or a terminal, unless --bom says so.
TEST(writes_byte_order_mark, into_a_named_file_unless_told_otherwise) {
  struct Row {
    const char* what;
    std::vector<std::string> arguments;
    OutputFacts output;
    bool mark;
  };
  // The mark under --bom auto depends on these facts, not on whether -o was given. The row with -o
  // /dev/stdout uses the pipe facts and gets no mark, while the --bom auto row has the named-file
  // facts without any -o and gets one.
  const OutputFacts named_file{.is_named_file = true};
  const OutputFacts pipe{};
  const OutputFacts terminal{.is_terminal = true};
  const Row rows[] = {
      {"a .csv file", {"-o", "cards.csv"}, named_file, true},
      {"standard output", {"-f", "csv"}, pipe, false},
      {"a device or FIFO that -o names", {"-o", "/dev/stdout", "-f", "csv"}, pipe, false},
      {"the terminal", {"-f", "csv"}, terminal, false},
      {"never, into a file", {"-o", "cards.csv", "--bom", "never"}, named_file, false},
      {"always, into a pipe", {"-f", "csv", "--bom=always"}, pipe, true},
      {"auto as the default", {"-f", "csv", "--bom", "auto"}, named_file, true},
      {"no other format", {"-o", "cards.json"}, named_file, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(writes_byte_order_mark(planned(parsed(row.arguments), {}), row.output), row.mark);
  }
}

TEST(plan_run, refuses_columns_and_views_for_formats_without_them) {
  struct Row {
    std::vector<std::string> arguments;
    bool terminal;
    const char* message;  // empty: planned
  };
  // The options are judged against the format finally chosen, however it was chosen. The same
  // --columns id is planned into a pipe, where the format is JSON, and refused on a terminal,
  // where it is text; --view and --bom are refused because of the extension of the -o name.
  const Row rows[] = {
      {{"--columns", "id", "-f", "csv"}, true, ""},
      {{"--columns", "id"}, false, ""},  // JSON into a pipe
      {{"--columns", "id"},
       true,
       "option --columns: the text view and the page show no columns; give --format json, "
       "ndjson or csv"},
      {{"--columns", "id", "-f", "html"},
       false,
       "option --columns: the text view and the page show no columns; give --format json, "
       "ndjson or csv"},
      {{"--view", "lines", "-o", "cards.csv"},
       true,
       "option --view: only the text view has views; the format is csv"},
      {{"--bom", "never", "-o", "cards.csv"}, true, ""},
      {{"--bom", "always", "-o", "cards.json"},
       true,
       "option --bom: only CSV has a byte-order mark; the format is json"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::PrintToString(row.arguments));
    const auto plan =
        plan_run(parsed(row.arguments), {.clock = kClock, .stdout_is_terminal = row.terminal});
    if (*row.message == '\0') {
      EXPECT_TRUE(std::holds_alternative<RunPlan>(plan));
    } else {
      ASSERT_TRUE(std::holds_alternative<ToolError>(plan));
      EXPECT_EQ(std::get<ToolError>(plan).message,
                std::string(row.message) + "; see dashboard_cards --help");
    }
  }
}

TEST(plan_run, shows_times_in_the_zone_of_tz_then_TZ_then_the_system) {
  // Offsets name the zones here, so the rows read the same with or
  // without a zone database; 2026-03-01T12:00:00Z is the instant read.
  const TimePoint instant{std::chrono::seconds{1'772'366'400}};
  const auto system_zone = [] { return SystemZone::named("Asia/Tokyo"); };
  struct Row {
    const char* what;
    std::vector<std::string> arguments;
    std::optional<std::string> zone_variable;
    bool system_known;
    const char* shown;
  };
  // Each expected time is the same noon moved by the winning offset: +05:30 gives 17:30 and -05:00
  // gives 07:00. Wherever the system zone is known, --tz or TZ outranks it, even an empty TZ, so a
  // +09:00 time in these rows would mean that the order is broken.
  const std::vector<Row> rows{
      {"--tz over TZ", {"--tz", "+01:00"}, "-05:00", true, "2026-03-01T13:00:00+01:00"},
      {"TZ over the system", {}, "-05:00", true, "2026-03-01T07:00:00-05:00"},
      {"TZ with POSIX's colon", {}, ":+05:30", true, "2026-03-01T17:30:00+05:30"},
      {"an empty TZ is UTC", {}, "", true, "2026-03-01T12:00:00Z"},
      {"no system zone: UTC", {}, std::nullopt, false, "2026-03-01T12:00:00Z"},
      {"JSON needs no zone, so a bad TZ stops nothing",
       {"-f", "json"},
       "Mars/Olympus",
       false,
       "2026-03-01T12:00:00Z"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::vector<std::string> arguments = row.arguments;
    // Rows that name nothing are given the text format, because JSON does not look at TZ and would
    // leave the zone at UTC whatever the row says.
    if (arguments.empty()) {
      arguments = {"-f", "text"};
    }
    // The nullptr branch becomes an empty std::function, which stands for a system zone that
    // cannot be told; plan_run must not call it and falls back to UTC.
    const RunPlan plan =
        planned(parsed(arguments),
                {.zone_variable = row.zone_variable,
                 .system_zone = row.system_known ? std::function(system_zone) : nullptr});
    EXPECT_EQ(format_local_rfc3339(instant, plan.view.zone), row.shown);
  }
  // Asia/Tokyo is a name and not an offset, so this check runs only where a zone database can
  // resolve it: 12:00 UTC plus nine hours is 21:00.
  if (has_zone_database()) {
    const RunPlan plan = planned(parsed({"-f", "html"}), {.system_zone = system_zone});
    EXPECT_EQ(format_local_rfc3339(instant, plan.view.zone), "2026-03-01T21:00:00+09:00");
  }
}

TEST(plan_run, refuses_a_zone_it_does_not_know_naming_it) {
  const std::string expected_tail =
      R"(unknown time zone "Mars/Olympus"; expected )" +
      std::string(has_zone_database()
                      ? "a zone name such as Europe/Berlin, UTC or an offset such as +02:00"
                      : "UTC or an offset such as +02:00 (zone names need a zone database, "
                        "which this system lacks)");
  // A bad --tz is refused even for JSON, which needs no zone, whereas a bad TZ is ignored there.
  // The variable is therefore tested below with the page, and its message also offers --tz as a
  // way out.
  for (const char* format : {"json", "text"}) {
    SCOPED_TRACE(format);
    const auto result = plan_run(parsed({"-f", format, "--tz", "Mars/Olympus"}), {});
    ASSERT_TRUE(std::holds_alternative<ToolError>(result));
    EXPECT_EQ(std::get<ToolError>(result).message,
              "option --tz: " + expected_tail + "; see dashboard_cards --help");
  }
  const auto from_variable = plan_run(parsed({"-f", "html"}), {.zone_variable = "Mars/Olympus"});
  ASSERT_TRUE(std::holds_alternative<ToolError>(from_variable));
  EXPECT_EQ(std::get<ToolError>(from_variable).message,
            "TZ: " + expected_tail + "; or give --tz; see dashboard_cards --help");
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
  // Under auto, colour needs a terminal, a NO_COLOR that is unset or empty, and a TERM that is not
  // "dumb" nor missing where terminals set it; --color always overrides these. COLUMNS counts only
  // as plain digits above zero: "0" falls back to the terminal's 100, while "80x" and "+80", with
  // no terminal width behind them, end at 0, which means no limit.
  const std::vector<Row> rows{
      {"a terminal", {}, {.is_terminal = true, .terminal_width = terminal_width}, true, 100},
      {"a file", {}, {}, false, 0},
      {"NO_COLOR set", {}, {.is_terminal = true, .no_colour = "1"}, false, 0},
      {"NO_COLOR empty", {}, {.is_terminal = true, .no_colour = ""}, true, 0},
      {"TERM dumb", {}, {.is_terminal = true, .terminal_type = "dumb"}, false, 0},
      {"TERM unset where terminals set it",
       {},
       {.is_terminal = true, .terminal_type_expected = true},
       false,
       0},
      {"TERM unset on a console that sets none", {}, {.is_terminal = true}, true, 0},
      {"TERM xterm",
       {},
       {.is_terminal = true, .terminal_type = "xterm", .terminal_type_expected = true},
       true,
       0},
      {"--color always, TERM dumb",
       {"--color", "always"},
       {.is_terminal = true, .terminal_type = "dumb"},
       true,
       0},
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
    // Standard output is a terminal for the plan, so that rows without -f get the text view. What
    // the style sees of the output is row.output alone, which may still describe a file.
    const RunPlan plan = planned(options, {.stdout_is_terminal = true});
    const TextStyle style = text_style(options, plan, row.output);
    EXPECT_EQ(style.colour, row.colour);
    // --hyperlink auto links on a coloured terminal only.
    EXPECT_EQ(style.hyperlinks, row.colour && row.output.is_terminal);
    EXPECT_EQ(style.width, row.width);
  }
}

// The width comes from the first source that has one: COLUMNS, the output's
// terminal, then, for a piped view that --color always colours for a
// person, standard error's terminal and the process's own.
TEST(text_style, takes_the_width_from_the_first_terminal_that_tells_it) {
  struct Row {
    const char* what;
    std::vector<std::string> arguments;
    OutputFacts output;
    std::optional<std::size_t> own_terminal;  // /dev/tty's width
    std::size_t width;
    bool asks_own_terminal;  // opened only when nothing before it told a width
  };
  const std::vector<std::string> forced{"--color", "always"};
  // An output that is a terminal ends the search even when it tells no width, so that row gives 0
  // and not standard error's 90. For a piped view the search goes on only under --color always:
  // first 90 from standard error, then 70 from the own terminal, then 0. Left to auto, the same
  // pipe gives 0 at once.
  const std::vector<Row> rows{
      {"COLUMNS over every terminal",
       forced,
       {.terminal_width = 100, .error_terminal_width = 90, .columns = "60"},
       70,
       60,
       false},
      {"the output's terminal over standard error's",
       forced,
       {.is_terminal = true, .terminal_width = 100, .error_terminal_width = 90},
       70,
       100,
       false},
      {"an output terminal that tells no width: no limit, not standard error's",
       forced,
       {.is_terminal = true, .error_terminal_width = 90},
       70,
       0,
       false},
      {"piped and forced: standard error's terminal",
       forced,
       {.error_terminal_width = 90},
       70,
       90,
       false},
      {"piped and forced, standard error redirected: the own terminal", forced, {}, 70, 70, true},
      {"piped and forced, no terminal at all: no limit", forced, {}, std::nullopt, 0, true},
      {"piped, colour left to auto: no limit", {}, {.error_terminal_width = 90}, 70, 0, false},
      {"piped, colour never: no limit",
       {"--color", "never"},
       {.error_terminal_width = 90},
       70,
       0,
       false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const Options options = parsed(row.arguments);
    const RunPlan plan = planned(options, {.stdout_is_terminal = true});
    // A copy, because the row is const and the callback has to be set anew for each row.
    OutputFacts output = row.output;
    bool asked = false;
    // The callback records that it was called, as the width alone cannot show whether the terminal
    // was opened needlessly. It captures asked and row by reference, which holds because
    // text_style is called within the same iteration; asked must be read after that call.
    output.controlling_terminal_width = [&] {
      asked = true;
      return row.own_terminal;
    };
    EXPECT_EQ(text_style(options, plan, output).width, row.width);
    EXPECT_EQ(asked, row.asks_own_terminal);
  }
}

}  // namespace
}  // namespace app::dashboard::tools
