// The table of dashboard_cards' options: each option's row, with the
// action that reads its value beside its name, help and completion, so
// that an option is one unit. The parser (options.cpp), --help, the man
// page and the completions walk these rows; options_tests.cpp reads each
// option in its forms and refusals.
#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>
#include <vector>

#include "command_line/command_line.hpp"
#include "command_line/option_values.hpp"
#include "command_line/options.hpp"
#include "common/shown_text.hpp"
#include "dashboard/external.hpp"
#include "dashboard/internal/rfc3339.hpp"

namespace app::dashboard::tools {

namespace {

// The most days --history-keep takes: about 270 years.
constexpr int kMostHistoryKeepDays = 100'000;

// The value of the row of `rows` named `name`.
template <typename Rows>
auto named(const Rows& rows, std::string_view name) -> std::optional<decltype(rows[0].value)> {
  // Names are compared exactly, case included, and the first match wins. The return type relies on
  // decltype of a plain member access giving the member's declared type, without const;
  // parentheses around it would make it a reference type.
  for (const auto& row : rows) {
    if (row.name == name) {
      return row.value;
    }
  }
  return std::nullopt;
}

// Reads one word of a fixed set into `choice`. A Failure without a value means success, here and
// in the actions below; one with a value carries the usage error. `choice` is assigned before the
// check, so a word that no row has leaves it absent even where it held a value before. A caller
// with a setting to keep must pass a local instead.
template <typename Value, std::size_t kSize>
Failure choose(std::optional<Value>& choice, const std::array<NamedValue<Value>, kSize>& rows,
               std::string_view option, std::string_view value) {
  choice = named(rows, value);
  if (!choice) {
    // The words listed come from the same rows that were searched, so a row added to the table is
    // accepted and named in the refusal together.
    return usage_error("option --" + std::string(option) + ": expected " + listed(names_of(rows)) +
                       ", got " + quoted_excerpt(value));
  }
  return std::nullopt;
}

// The status in double quotes at the start of `names`, \" and \\ standing
// for " and \, and `names` from the end of the quotes on; absent when the
// quotes are not closed.
std::optional<std::string> take_quoted(std::string_view& names) {
  std::string status;
  // Starts at 1 because the caller has checked that `names` begins with the opening quote. For
  // "a\"b",stale the loop collects a"b and leaves ,stale in `names`.
  for (std::size_t i = 1; i < names.size(); ++i) {
    if (names[i] == '"') {
      // `i` is the index of the closing quote, so i + 1 drops that quote too. `names` changes only
      // here: when the quotes are not closed, the caller's view stays as it was.
      names.remove_prefix(i + 1);
      return status;
    }
    // The character after a backslash is taken as it stands, so an escaped quote does not end the
    // status, and \n gives a plain n. A backslash at the very end has nothing to escape and is
    // added itself, but the quotes are then still open and the result is absent.
    if (names[i] == '\\' && i + 1 < names.size()) {
      ++i;
    }
    status += names[i];
  }
  return std::nullopt;
}

// Adds each kind of the comma-separated `names` to `filter`, for --only:
// nothing, or what is wrong with the first kind it cannot take. A status
// ends at the next comma, unless it is in double quotes: status="Held, see
// note".
Failure add_kinds(CardFilter& filter, std::string_view names) {
  constexpr std::string_view kStatusPrefix = "status=";
  // `names` shrinks as kinds are taken off it, so the whole list is kept for the refusal of a
  // broken quoted status.
  const std::string_view all = names;
  // Each round takes one kind and the comma after it; a round that finds no comma after its kind
  // is the last. Kinds go into `filter` as they are read, so those before a refused one have
  // already been added when the refusal is returned. A comma at the end of the list does not end
  // the loop: it leaves an empty name for one more round.
  for (;;) {
    // The quoted form has to be tried before the search for a comma, because a comma inside the
    // quotes belongs to the status and must not split it.
    if (names.starts_with(kStatusPrefix) && names.substr(kStatusPrefix.size()).starts_with('"')) {
      std::string_view rest = names.substr(kStatusPrefix.size());
      const auto status = take_quoted(rest);
      // Closed quotes are not enough: status="Held",stale goes on to the next kind, but
      // status="Held"x is refused, since the x would belong neither to the status nor to a kind of
      // its own.
      if (!status || !(rest.empty() || rest.starts_with(','))) {
        return usage_error(
            "option --only: a quoted status ends with \" before a comma or the end of the list, "
            "got " +
            quoted_excerpt(all));
      }
      filter.add_status(*status);
      if (rest.empty()) {
        return std::nullopt;
      }
      // `rest` is not empty here, and the check above let nothing but a comma begin it, so
      // dropping one character moves to the next kind.
      names = rest.substr(1);
      continue;
    }
    // Without a comma this is npos, the largest size_t, and the substr calls below then take all
    // that is left of `names`.
    const std::size_t comma = names.find(',');
    if (names.starts_with(kStatusPrefix)) {
      // The length runs from the end of the prefix to the comma: in status=Held,stale the comma is
      // at 11 and the prefix takes 7, which leaves 4 for Held. Without a comma the difference is
      // still far longer than the text, and substr stops at its end.
      filter.add_status(
          names.substr(kStatusPrefix.size(), comma - std::min(comma, kStatusPrefix.size())));
      if (comma == std::string_view::npos) {
        return std::nullopt;
      }
      names.remove_prefix(comma + 1);
      continue;
    }
    const std::string_view name = names.substr(0, comma);
    // Kinds other than status= are looked up by `filter` itself, which answers false for a name it
    // does not take.
    if (!filter.add(name)) {
      std::vector<std::string_view> words = only_kinds();
      // The status= form is taken above, before `filter` is asked, so it is added here by hand to
      // the words that the refusal lists.
      words.emplace_back("status=TEXT");
      // Only the kind at fault is quoted, not the whole list as for a broken quoted status,
      // because the commas have already settled where this one begins and ends.
      return usage_error("option --only: expected " + listed(words) + ", got " +
                         quoted_excerpt(name));
    }
    if (comma == std::string_view::npos) {
      return std::nullopt;
    }
    names.remove_prefix(comma + 1);
  }
}

// A file name, which may not be empty.
Failure file_name(std::optional<std::string>& name, std::string_view option,
                  std::string_view value) {
  // The check comes before the assignment, so a refusal leaves `name` as it was, unlike `choose`,
  // which clears its target. Nothing is opened here: whether the file exists or may be used is not
  // known when this returns success.
  if (value.empty()) {
    return usage_error("option --" + std::string(option) + " needs a file name");
  }
  name = value;
  return std::nullopt;
}

// Rows are filled by position: the action, the long name, the letter ('\0' for none), the name of
// the value, the summary, the longer help, the completion and its words, then `answers` and
// `adds_up`, which a row may leave out. A field put in the wrong place can still compile where the
// types agree. An action records its value in Options or refuses it; it sees only what earlier
// actions have set, so a rule that joins two options cannot be settled in it.
constexpr std::array kRows{
    OptionRow{[](Options& options, std::string_view value) -> Failure {
                // `store_handle` gives the handle or nothing, without a reason, so the wording of
                // the refusal comes from `store_handle_problem`. What is kept is the handle it
                // found, not the text as typed, which may be a whole admin address.
                const auto handle = store_handle(value);
                if (!handle) {
                  return usage_error("option --store: " + store_handle_problem(value));
                }
                options.store = *handle;
                return std::nullopt;
              },
              "store",
              's',
              "HANDLE",
              "the Shopify store the admin links name",
              "A handle is the store's part of its admin address "
              "(admin.shopify.com/store/HANDLE): ASCII letters, digits and hyphens. The admin "
              "address itself, as copied from a browser, and HANDLE.myshopify.com give the "
              "handle too. "
              "Default: $DASHBOARD_CARDS_STORE, or maplecrest7 with --sample; without a store "
              "the admin links are left out.",
              ValueCompletion::None,
              {}},
    OptionRow{[](Options& options, std::string_view value) -> Failure {
                auto time = parse_rfc3339_explained(value);
                // The result holds either the time or the error. The error has to be returned
                // first, because std::get throws when the variant holds another type.
                if (const auto* problem = std::get_if<TimeError>(&time)) {
                  return usage_error("option --now: " + std::string(problem->reason) + ": " +
                                     quoted_excerpt(value));
                }
                options.now = std::get<TimePoint>(time);
                return std::nullopt;
              },
              "now",
              '\0',
              "TIME",
              "the current time, in RFC 3339",
              "Default: the system clock.",
              ValueCompletion::None,
              {}},
    OptionRow{[](Options& options, std::string_view value) -> Failure {
                // Uses `named` directly because `choose` takes only arrays of NamedValue, while
                // the rows of `kFormats` are FormatRow, which carry a file extension too. As with
                // `choose`, an unknown word leaves the format absent.
                options.format = named(kFormats, value);
                if (!options.format) {
                  return usage_error("option --format: expected " + listed(kFormatNames) +
                                     ", got " + quoted_excerpt(value));
                }
                return std::nullopt;
              },
              "format", 'f', "FORMAT", "the output format",
              "json: an array, one card per line; ndjson: one card per line, no array; "
              "text: for people; html: a page; csv: for a spreadsheet (RFC 4180, a header "
              "row, a ' wherever a cell's text would begin a formula). Default: from the "
              "extension of --output's FILE, else text with --view or on a terminal, and json "
              "elsewhere.",
              ValueCompletion::Words, format_names},
    OptionRow{[](Options& options, std::string_view value) -> Failure {
                if (value == "-") {
                  // An absent name stands for standard output, so the reset also clears a file
                  // name that was stored before. The test comes before `file_name`, which would
                  // otherwise take - as the name of a file.
                  options.output.reset();  // standard output, as elsewhere
                  return std::nullopt;
                }
                return file_name(options.output, "output", value);
              },
              "output",
              'o',
              "FILE",
              "write the output to FILE",
              "FILE is replaced only once all of the output is written; until then, and "
              "when anything fails or a signal stops the run, it stays as it was. It is "
              "replaced through a new file: another hard link to it keeps the old content, "
              "and the new file is the user's who ran the tool where its owner cannot be "
              "kept (the shell's > writes into the file in place instead). A symbolic link "
              "is kept and its target replaced; a link that cannot be followed, a FILE that "
              "may not be written, a folder that takes no new file and the input itself are "
              "refused (the --since file may be FILE). A device or FIFO is written into as it "
              "stands, so a failure there leaves what was written. - is standard output. The "
              "extension .html, .json, .ndjson, .txt or .csv sets the format.",
              ValueCompletion::Files,
              {}},
    OptionRow{[](Options& options, std::string_view value) -> Failure {
                // The setting is optional, so that no --sort differs from --sort input: the page
                // has an order of its own when the option is not given.
                return choose(options.sort, kSorts, "sort", value);
              },
              "sort", '\0', "ORDER", "the order of the cards",
              "input: the input's order (the default); attention: the cards that need "
              "attention first, by reason, the longest unattended first; updated: the least "
              "recently updated first. Without --sort the page puts the cards that need "
              "attention first, under their own heading.",
              ValueCompletion::Words, sort_names},
    OptionRow{[](Options& options, std::string_view value) -> Failure {
                // Adds to the filter instead of replacing it, so a repeated --only widens the
                // choice: --only stale --only returning shows the same cards as --only
                // stale,returning. The `adds_up` mark at the end of the row goes with this.
                return add_kinds(options.only, value);
              },
              "only", '\0', "KINDS", "show only the cards of any of these kinds",
              "A list separated by commas, or the option repeated: attention, stale, "
              "no-status, missing-data, returning, shipped, delivered, returned, other, or "
              "status=TEXT, whose TEXT ends at the next comma, or is in double quotes when it "
              "holds commas (status=\"Held, see note\"; \\\" for a quote inside). A card needs "
              "attention when it is stale (refreshed more than 12 hours ago), has no tracking "
              "status, is missing partial data, or has a return underway. shipped, delivered, "
              "returning and returned are the labels the carrier's statuses get: shipped is "
              "the status \"In Transit\". other is a status without a label; status=TEXT is "
              "the status TEXT exactly (status=Shipped for the text \"Shipped\"). With --since: "
              "new, status-changed, newly-stale, changed for any of them or an attention "
              "reason gained, and gone for the earlier cards that no card has the id of now "
              "(JSON and NDJSON write them after the other cards, as the earlier run wrote "
              "them, with \"changes\": [\"gone\"]). The text view and the page still count every "
              "card, and say how "
              "many they show.",
              ValueCompletion::Words, only_kind_names, /*answers=*/false, /*adds_up=*/true},
    OptionRow{[](Options& options, std::string_view value) -> Failure {
                // The list is made the first time the option is met and kept after that, so a
                // repeated --columns goes on after the columns already chosen, in the order given.
                // Emplacing it each time would drop the earlier ones. Absent means that the option
                // was not given, which the help describes as every key.
                if (!options.columns) {
                  options.columns.emplace();
                }
                return add_columns(*options.columns, value);
              },
              "columns",
              '\0',
              "LIST",
              "write only these keys of each card, in this order",
              "For json, ndjson and csv: a list of the card's keys separated by commas, as "
              "id,status,attention, or the option repeated; the man page's CARDS section "
              "explains each. changes and before need --since. Default: every key.",
              ValueCompletion::None,
              {},
              /*answers=*/false,
              /*adds_up=*/true},
    OptionRow{[](Options& options, std::string_view /*value*/) -> Failure {
                // A switch: there is no value to read, so the parameter is left unnamed, as in the
                // other switches below. Setting it twice is the same as setting it once.
                options.keep_going = true;
                return std::nullopt;
              },
              "keep-going",
              'k',
              "",
              "skip the snapshots that would be refused, and show the others",
              "Each skipped snapshot gets a line on standard error, as its refusal would, "
              "naming its place: its index in an array, or its line, and its id when it was "
              "read; one last line counts them: \"FILE: N of M snapshots skipped\", under "
              "--quiet too. A line of NDJSON that is "
              "not JSON is skipped too; JSON that is not well formed in an array, and text "
              "that is not UTF-8, still refuse the input. The text view and the page count the "
              "skipped snapshots, and the run ends with status 5 when any was skipped. NDJSON "
              "on standard input from a pipe comes out a card at a time as its lines arrive, "
              "unless --sort or the page needs all of it first (ids given twice are then not "
              "looked for).",
              ValueCompletion::None,
              {}},
    OptionRow{[](Options& options, std::string_view /*value*/) -> Failure {
                options.strict = true;
                return std::nullopt;
              },
              "strict",
              '\0',
              "",
              "refuse the input when a snapshot has a field the tool does not know",
              "By default such fields are passed over, with one warning line for each name "
              "saying how many snapshots carry it, and which known field it may have been "
              "meant to be.",
              ValueCompletion::None,
              {}},
    OptionRow{[](Options& options, std::string_view /*value*/) -> Failure {
                // Warnings and refusals must stay apart for this switch to keep its promise: the
                // help says that errors and the lines for skipped snapshots are written in spite
                // of it.
                options.quiet = true;
                return std::nullopt;
              },
              "quiet",
              'q',
              "",
              "write no warnings on standard error",
              "For cron and scripts: the lines that warn but stop nothing (admin links left "
              "out for want of a store, unknown fields passed over, ids given twice, what "
              "--since finds amiss in OLD) are not written, nor the progress line that a run "
              "of more than a second shows on a terminal. Errors, the line for each "
              "snapshot --keep-going skips and the count of them that ends the run still are.",
              ValueCompletion::None,
              {}},
    OptionRow{[](Options& options, std::string_view value) -> Failure {
                // `choose` clears its target when the word is unknown, and options.colour is not
                // optional, so the word is read into a local first.
                std::optional<WhenChoice> choice;
                auto problem = choose(choice, kWhenChoices, "color", value);
                // Keeps the setting as it was when the word was refused. The problem is returned
                // either way and is absent on success.
                options.colour = choice.value_or(options.colour);
                return problem;
              },
              "color", '\0', "WHEN", "colour the text view",
              "auto (the default): only on a terminal, and only when NO_COLOR is unset or "
              "empty and TERM is set and not dumb; always; never.",
              ValueCompletion::Words, when_names},
    OptionRow{[](Options& options, std::string_view value) -> Failure {
                // Read through a local for the same reason as --color: this setting always holds a
                // value, and a refused word must leave it alone.
                std::optional<WhenChoice> choice;
                auto problem = choose(choice, kWhenChoices, "hyperlink", value);
                options.hyperlink = choice.value_or(options.hyperlink);
                return problem;
              },
              "hyperlink", '\0', "WHEN", "write admin links as terminal hyperlinks",
              "auto (the default): only on a terminal, with colour on; always; never. The "
              "text shown stays the link itself, so copying it still works.",
              ValueCompletion::Words, when_names},
    OptionRow{[](Options& options, std::string_view value) -> Failure {
                // Unlike --color and --hyperlink, this setting is optional, so `choose` can write
                // into it directly; it stays absent unless a valid word is given.
                return choose(options.byte_order_mark, kWhenChoices, "bom", value);
              },
              "bom", '\0', "WHEN", "begin CSV with a UTF-8 byte-order mark",
              "The mark tells a spreadsheet that opens the file that it is UTF-8, so that "
              "names in any script read right. auto (the default): only in a file that "
              "--output names (not a device or FIFO), which a person opens; not on standard "
              "output, whose reader is most often a program; always; never. Only CSV has one.",
              ValueCompletion::Words, when_names},
    OptionRow{[](Options& options, std::string_view value) -> Failure {
                // Absent when the option is not given, and that matters beyond the layout: the
                // default of --format is text as soon as --view is there.
                return choose(options.view, kTextLayouts, "view", value);
              },
              "view", '\0', "VIEW", "how the text view lays out a card",
              "cards: a block of lines each (the default); lines: one line each, with its "
              "order id, status, age, attention reasons (and changes with --since), then the "
              "name, to scan many at once.",
              ValueCompletion::Words, text_layout_names},
    OptionRow{[](Options& options, std::string_view value) -> Failure {
                // Looked up in the zone database when the run is planned.
                if (value.empty()) {
                  // Only an empty value is refused here; a misspelt zone passes this action. An
                  // empty $TZ means UTC, but an empty --tz is an error.
                  return usage_error("option --tz needs a zone");
                }
                options.zone = value;
                return std::nullopt;
              },
              "tz",
              '\0',
              "ZONE",
              "show times in the time zone ZONE",
              "A zone of the system's zone database such as Europe/Berlin, or the path of its "
              "file there (/usr/share/zoneinfo/Asia/Tokyo; /etc/localtime, a link into it); "
              "POSIX rules such as CET-1CEST,M3.5.0,M10.5.0/3, EST5EDT or <+0330>-3:30; UTC "
              "(also Etc/UTC, Zulu and UTC's other names), shown with Z; or an offset from "
              "UTC: +02:00, -05:30, +0530 or +02. Any of them may follow a colon, "
              "as in TZ=:Europe/Berlin. Windows has no zone database and no rules: UTC or an "
              "offset there. The text view and the page show times in it, with their offset; "
              "JSON and NDJSON stay in UTC. Default: $TZ, in the same forms (empty is UTC), "
              "else the system's own setting (/etc/localtime; Windows' time zone).",
              ValueCompletion::None,
              {}},
    OptionRow{[](Options& options, std::string_view value) -> Failure {
                // The value is kept as text. Besides a file it may be last, a date or -Nd for a
                // run in the history, and this action does not tell these apart, so an empty value
                // is refused as a missing file name whichever was meant.
                return file_name(options.since, "since", value);
              },
              "since",
              '\0',
              "OLD",
              "say what changed since an earlier run",
              "OLD is the JSON or NDJSON cards an earlier run wrote (-f json or -f ndjson). "
              "Cards are matched by id: each JSON card gets \"changes\" (new, status-changed, "
              "newly-stale, attention-gained) and \"before\" (the earlier card's status, stale "
              "and attention, or null); the summaries count the changes, and the text view and "
              "the page list the cards that are gone. An empty OLD, or one whose admin links "
              "name another store, is refused. A card without \"attention\" (an older "
              "version's) has its reasons judged from its stale, status and readiness. A "
              "warning names ids OLD has more than once (the last card of each counts) and says "
              "when fewer than half of this run's cards are in OLD: compare with a whole, "
              "unfiltered earlier run.",
              ValueCompletion::Files,
              {}},
    OptionRow{[](Options& options, std::string_view value) -> Failure {
                // Keeps the name only. The history is neither opened nor checked here, so a
                // damaged file or one of another store is not refused by this action.
                return file_name(options.history, "history", value);
              },
              "history",
              '\0',
              "FILE",
              "record every run in the SQLite history FILE",
              "Each run records, in one transaction committed once its output is complete, "
              "the state of every card (id, customer name, status, stale, attention reasons), "
              "whatever --only, --columns or the format shows, with the run's time (--now), "
              "store and input, and the snapshots --keep-going skipped, by id when it could be "
              "read. A skipped order keeps its last state and is neither gone nor new. A state "
              "is kept with the first and last run it held in, so the file grows by each run's "
              "changes. With it, --since last, --since DATE (YYYY-MM-DD, the end of that day in "
              "UTC, or an RFC 3339 time: the last run on or before it) and --since -Nd (N days "
              "before this run's time) compare with a recorded run. A run that is refused or "
              "stopped records nothing; a FILE of another store, not written by this tool, of a "
              "newer version or damaged is refused as it is. Two runs at once take turns. The "
              "tables are described in docs/history.md.",
              ValueCompletion::Files,
              {}},
    OptionRow{[](Options& options, std::string_view value) -> Failure {
                int days = 0;
                // std::from_chars takes no leading space or plus sign and does not depend on the
                // locale. It stops at the first character that is not part of the number and
                // reports no error for what follows, so its end pointer has to be checked too.
                const auto [end, problem] =
                    std::from_chars(value.data(), value.data() + value.size(), days);
                // Each test catches a different input: the error code catches an empty value, abc
                // and a number too large for int; the end pointer catches 30d, where 30 was read
                // and the d left over; the range catches 0, -5 and 100001. Both 1 and 100000 pass.
                if (problem != std::errc() || end != value.data() + value.size() || days < 1 ||
                    days > kMostHistoryKeepDays) {
                  return usage_error("option --history-keep: expected a number of days from 1 to " +
                                     std::to_string(kMostHistoryKeepDays) + ", got " +
                                     quoted_excerpt(value));
                }
                options.history_keep = days;
                return std::nullopt;
              },
              "history-keep",
              '\0',
              "DAYS",
              "keep the history's runs of the last DAYS days",
              "Older runs are dropped, with their skipped snapshots and the states that ended "
              "before the oldest run kept, as each run is recorded; the file gives the space "
              "back by itself. Default: 400.",
              ValueCompletion::None,
              {}},
    OptionRow{[](Options& options, std::string_view /*value*/) -> Failure {
                // Only notes the request. The file to list comes from --history, which may stand
                // later on the command line and so may not be known yet.
                options.list_runs = true;
                return std::nullopt;
              },
              "list-runs",
              '\0',
              "",
              "list the runs that --history FILE holds, and exit",
              "One line each, the newest last: its time, store, cards, skipped snapshots and "
              "input.",
              ValueCompletion::None,
              {}},
    OptionRow{[](Options& options, std::string_view /*value*/) -> Failure {
                options.sample = true;
                return std::nullopt;
              },
              "sample",
              '\0',
              "",
              "project a built-in set of snapshots that shows every rule",
              "",
              ValueCompletion::None,
              {}},
    OptionRow{[](Options& options, std::string_view /*value*/) -> Failure {
                // The last value of this row, true, is `answers`, given by position; the rows of
                // --help and --version set it as well, and the others do not.
                options.fields = true;
                return std::nullopt;
              },
              "fields",
              '\0',
              "",
              "list the input's fields, their types and which are required, and exit",
              "",
              ValueCompletion::None,
              {},
              true},
    OptionRow{[](Options& options, std::string_view /*value*/) -> Failure {
                options.help = true;
                return std::nullopt;
              },
              "help",
              'h',
              "",
              "show this help and exit",
              "",
              ValueCompletion::None,
              {},
              true},
    OptionRow{[](Options& options, std::string_view /*value*/) -> Failure {
                options.version = true;
                return std::nullopt;
              },
              "version",
              '\0',
              "",
              "show the version and exit",
              "",
              ValueCompletion::None,
              {},
              true},
};

}  // namespace

// `kRows` is local to this file, and this span is how the rest of the program reaches it. The rows
// have static storage, so the span stays valid for the whole run, and it takes its length from the
// array: a new row needs no change here.
const std::span<const OptionRow> kOptions{kRows};

}  // namespace app::dashboard::tools
