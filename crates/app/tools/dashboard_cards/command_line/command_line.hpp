// The one description of dashboard_cards' command line: every option with
// its forms, its value, its help text, what a shell may complete for it
// and the action that reads its value (its row in option_table.cpp), and
// the exit statuses. The parser, --help, the man page and the bash, zsh
// and fish completions are all made from these tables, so an option is
// added by adding its row, with its action beside it.
// Constant data, safe from any thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/enum_rows.hpp"
#include "common/exit_status.hpp"
#include "common/tool_error.hpp"
#include "view/card_order.hpp"
#include "view/card_selection.hpp"
#include "writers/output_format.hpp"

namespace app::dashboard::tools {

// The environment variable that names the store when --store does not.
inline constexpr std::string_view kStoreVariable = "DASHBOARD_CARDS_STORE";

// The environment variable that names the time zone when --tz does not.
inline constexpr std::string_view kZoneVariable = "TZ";

// A value the command line names, and its name.
template <typename Value>
struct NamedValue {
  Value value;
  std::string_view name;
};

// An output format (output_format.hpp), its name, and the file extension
// that asks for it.
struct FormatRow {
  OutputFormat value;
  std::string_view name;
  std::string_view extension;
};

// When a choice of the text view applies: --color and --hyperlink.
enum class WhenChoice : std::uint8_t { Auto, Always, Never };

// How the text view lays out a card: --view.
enum class TextLayout : std::uint8_t { Cards, Lines };

// One row per value, in the enum's order: the parser, --help, the man page
// and the completions all read these.
inline constexpr std::array kFormats{FormatRow{OutputFormat::Json, "json", ".json"},
                                     FormatRow{OutputFormat::Ndjson, "ndjson", ".ndjson"},
                                     FormatRow{OutputFormat::Text, "text", ".txt"},
                                     FormatRow{OutputFormat::Html, "html", ".html"},
                                     FormatRow{OutputFormat::Csv, "csv", ".csv"}};
inline constexpr std::array kSorts{NamedValue<CardOrder>{CardOrder::Input, "input"},
                                   NamedValue<CardOrder>{CardOrder::Attention, "attention"},
                                   NamedValue<CardOrder>{CardOrder::Updated, "updated"}};
inline constexpr std::array kWhenChoices{NamedValue<WhenChoice>{WhenChoice::Auto, "auto"},
                                         NamedValue<WhenChoice>{WhenChoice::Always, "always"},
                                         NamedValue<WhenChoice>{WhenChoice::Never, "never"}};

static_assert(one_row_per_value(kFormats, OutputFormat::Csv));
static_assert(one_row_per_value(kSorts, CardOrder::Updated));
inline constexpr std::array kTextLayouts{NamedValue<TextLayout>{TextLayout::Cards, "cards"},
                                         NamedValue<TextLayout>{TextLayout::Lines, "lines"}};
static_assert(one_row_per_value(kWhenChoices, WhenChoice::Never));
static_assert(one_row_per_value(kTextLayouts, TextLayout::Lines));

// The names, or the extensions, of `rows` in order, for completions and
// messages.
template <typename Row, std::size_t kSize>
constexpr std::array<std::string_view, kSize> names_of(const std::array<Row, kSize>& rows) {
  std::array<std::string_view, kSize> names{};
  for (std::size_t i = 0; i < kSize; ++i) {
    names[i] = rows[i].name;
  }
  return names;
}
inline constexpr auto kFormatNames = names_of(kFormats);
inline constexpr auto kFormatExtensions = [] {
  std::array<std::string_view, kFormats.size()> extensions{};
  for (std::size_t i = 0; i < kFormats.size(); ++i) {
    extensions[i] = kFormats[i].extension;
  }
  return extensions;
}();
inline constexpr auto kSortNames = names_of(kSorts);
inline constexpr auto kWhenNames = names_of(kWhenChoices);
inline constexpr auto kTextLayoutNames = names_of(kTextLayouts);

// The words a shell offers for the options that take one of them.
using Choices = std::span<const std::string_view> (*)();
inline std::span<const std::string_view> format_names() { return kFormatNames; }
inline std::span<const std::string_view> sort_names() { return kSortNames; }
inline std::span<const std::string_view> when_names() { return kWhenNames; }
inline std::span<const std::string_view> text_layout_names() { return kTextLayoutNames; }
inline std::span<const std::string_view> only_kind_names() { return only_kinds(); }

struct Options;  // options.hpp

// What an option does to the options read so far, given its value (empty
// for an option that takes none): nothing, or the usage error that says
// what is wrong with the value.
using OptionAction = Failure (*)(Options& options, std::string_view value);

// What a shell offers for an option's value.
enum class ValueCompletion {
  None,   // nothing to offer: the user types it (a time, a handle)
  Words,  // the words of `choices`
  Files,  // file names
};

struct OptionRow {
  OptionAction action;          // what the option does
  std::string_view long_name;   // without the leading "--"
  char short_name;              // '\0' when there is none
  std::string_view value_name;  // e.g. "FORMAT"; empty for an option without a value
  std::string_view summary;     // one line for completions, and the start of the help
  std::string_view details;     // more for --help and the man page; may be empty
  ValueCompletion completion;
  Choices choices;  // for ValueCompletion::Words
  // The option answers on standard output and ends the run, whatever else
  // the line holds: --help, --fields, --version.
  bool answers = false;
  // Given again, its values add up (--only, --columns). An option with a
  // value that does not add up may be given once: a second is refused.
  bool adds_up = false;
};

// Every option, in the order --help lists them (option_table.cpp).
extern const std::span<const OptionRow> kOptions;

struct EnvironmentRow {
  std::string_view name;
  std::string_view meaning;
};

// The environment variables the program reads, as --help and the man page list them.
inline constexpr std::array kEnvironment{
    EnvironmentRow{kStoreVariable, "the store handle when --store gives none"},
    EnvironmentRow{"NO_COLOR", "when set and not empty, --color auto does not colour"},
    EnvironmentRow{"TERM",
                   "when dumb, or unset on a terminal, --color auto and --hyperlink auto "
                   "write no escape sequences"},
    EnvironmentRow{"COLUMNS",
                   "the width the text view fits its lines to; by default the "
                   "terminal's, and none off a terminal but under --color always, which "
                   "takes the width of standard error's terminal or else the process's own"},
    EnvironmentRow{kZoneVariable,
                   "the time zone the text view and the page show times in when --tz "
                   "gives none"},
    EnvironmentRow{"SIMDJSON_FORCE_IMPLEMENTATION",
                   "for testing: the JSON reader's kernel (icelake, haswell, westmere or "
                   "fallback) instead of the best this processor runs; one it cannot run is "
                   "refused"},
};

struct FileRow {
  std::string_view path;
  std::string_view meaning;
};

// The files the program reads besides its input, as the man page lists them:
// the avatar images the page embeds and the JSON cards name, by platform.
inline constexpr std::array kFiles{
    FileRow{"$XDG_DATA_HOME/Zephrin/avatars/KEY.png",
            "a customer's avatar image, KEY being the snapshot's avatar_key, when XDG_DATA_HOME "
            "holds an absolute path (outside Windows)"},
    FileRow{"$HOME/.local/share/Zephrin/avatars/KEY.png",
            "the same when XDG_DATA_HOME is unset or relative; without an absolute HOME, the "
            "home folder of the user's password entry"},
    FileRow{R"(%APPDATA%\Zephrin\avatars\KEY.png)",
            "the same on Windows, in the user's roaming application data folder"},
};

struct ExampleRow {
  std::string_view command;  // after the program's name
  std::string_view meaning;
};

// Everyday commands, as the man page shows them.
inline constexpr std::array kExamples{
    ExampleRow{"orders.json --only attention --sort attention",
               "The morning's view on a terminal: the cards that need attention, the longest "
               "unattended first."},
    ExampleRow{"orders.json -s acme -o cards.html",
               "A page of every card to open in a browser, with links into the store's admin; "
               "cards.html is replaced only once the page is whole."},
    ExampleRow{"orders.json -s acme -f ndjson | jq -r 'select(.stale) | .id'",
               "One card per line into jq: the ids of the stale cards."},
    ExampleRow{"--sample -o cards.html", "The built-in sample as a page."},
    ExampleRow{"orders.json --since yesterday.json --only changed",
               "What changed since yesterday's cards, written by a run with -f json -o "
               "yesterday.json: the new cards, those whose status changed or that went stale "
               "or gained attention, and the cards gone."},
};

// What --help and the man page say about the input.
inline constexpr std::string_view kInputDescription =
    "The input is a JSON array of snapshots, or one snapshot per line (NDJSON), UTF-8, from "
    "FILE or, with - or without a FILE when standard input is not a terminal, from standard "
    "input. Fields are named as the snapshot's fields (--fields lists them); optional texts may be "
    "left out or null, lists and flags may be left "
    "out; \"id\" and \"customer_name\" are required; a field may be given once; a list "
    "holds at most 100000 elements, and a snapshot takes at most 16 MiB; a field "
    "the tool does not know is passed over with a warning, or refused with --strict. "
    "\"updated_at\" is an RFC 3339 time such as 2026-02-27T10:15:00Z; a fraction of a second "
    "may have any number of digits and is rounded toward the past to 100 ns, and a leap "
    "second (:60) reads as the last 100 ns of its minute. Options may come before or after "
    "FILE; -- ends them, so that a FILE named like an option can be read. An option that "
    "takes a value may be given once (a second is refused), but --only and --columns add "
    "up when repeated.";

// Every way the program ends is an ExitStatus (common/exit_status.hpp). A
// signal ends the program with the status 128 + the signal's number, as the
// shell reports a program that the signal killed.

struct ExitStatusRow {
  std::optional<ExitStatus> status;  // absent for the row of the signals, 128+N
  std::string_view meaning;
};

// The exit-status table as --help and the man page show it, in order.
inline constexpr std::array kExitStatuses{
    ExitStatusRow{ExitStatus::Success, "success: the output is complete"},
    ExitStatusRow{ExitStatus::OutputFailed,
                  "the output could not be written; an --output FILE is left as it was "
                  "(a device or FIFO keeps what was written)"},
    ExitStatusRow{ExitStatus::BadInput,
                  "bad options or bad input: one line on standard error, no output"},
    ExitStatusRow{ExitStatus::OutOfMemory, "out of memory"},
    ExitStatusRow{ExitStatus::InternalError,
                  "internal error: a fault in the program; please report it"},
    ExitStatusRow{ExitStatus::Skipped,
                  "--keep-going skipped snapshots, each named on standard error; the output "
                  "is complete but for them"},
    ExitStatusRow{std::nullopt,
                  "stopped by signal N (SIGHUP, SIGINT, SIGPIPE, SIGTERM, SIGQUIT, SIGUSR1, "
                  "SIGUSR2, SIGALRM; one ignored when the tool starts stays ignored); an "
                  "--output FILE is left as it was (a device or FIFO keeps what was written)"},
};

// The code of an exit-status row as shown: "2", or "128+N" for the signals.
inline std::string exit_code_text(const ExitStatusRow& row) {
  return row.status ? std::to_string(static_cast<int>(*row.status)) : "128+N";
}

}  // namespace app::dashboard::tools
