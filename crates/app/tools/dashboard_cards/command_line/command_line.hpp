// The one description of dashboard_cards' command line: every option with
// its forms, its value, its help text and what a shell may complete for
// it, and the exit statuses. The parser, --help, the man page and the
// bash, zsh and fish completions are all made from these tables, so an
// option is added by adding its row here (and its case in the parser).
// Constant data, safe from any thread.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/exit_status.hpp"
#include "writers/output_format.hpp"

namespace app::dashboard::tools {

// The program's name, as installed and as its messages and help name it.
inline constexpr std::string_view kProgramName = ZEPHRIN_DASHBOARD_CARDS_PROGRAM;

// The environment variable that names the store when --store does not.
inline constexpr std::string_view kStoreVariable = "DASHBOARD_CARDS_STORE";

// The names and file extensions of the output formats (output_format.hpp),
// in the enum's order.
inline constexpr std::array<std::string_view, 4> kFormatNames{"json", "ndjson", "text", "html"};
inline constexpr std::array<std::string_view, 4> kFormatExtensions{".json", ".ndjson", ".txt",
                                                                   ".html"};

// The names of --sort's orders, in the order of CardOrder.
inline constexpr std::array<std::string_view, 3> kSortNames{"input", "attention", "updated"};

// The kinds --only names: the list card_kinds() makes from the attention
// reasons and the library's status labels, then the changes of
// kChangeKinds, which need --since (a test holds them equal).
inline constexpr std::array<std::string_view, 13> kKindNames{
    "attention", "stale", "no-status", "missing-data",   "returning",   "shipped", "delivered",
    "returned",  "other", "new",       "status-changed", "newly-stale", "changed"};

// When the text view is coloured, and the names of the choices in order.
enum class ColourChoice { Auto, Always, Never };
inline constexpr std::array<std::string_view, 3> kColourNames{"auto", "always", "never"};

// When the text view writes admin links as terminal hyperlinks, and the
// names of the choices in order.
enum class HyperlinkChoice { Auto, Always, Never };
inline constexpr std::array<std::string_view, 3> kHyperlinkNames{"auto", "always", "never"};

enum class OptionId {
  Store,
  Now,
  Format,
  Output,
  Sort,
  Only,
  Colour,
  Hyperlink,
  Since,
  Sample,
  Fields,
  Help,
  Version
};

// What a shell offers for an option's value.
enum class ValueCompletion {
  None,   // nothing to offer: the user types it (a time, a handle)
  Words,  // the words of `choices`
  Files,  // file names
};

struct OptionRow {
  OptionId id;
  std::string_view long_name;   // without the leading "--"
  char short_name;              // '\0' when there is none
  std::string_view value_name;  // e.g. "FORMAT"; empty for an option without a value
  std::string_view summary;     // one line for completions, and the start of the help
  std::string_view details;     // more for --help and the man page; may be empty
  ValueCompletion completion;
  std::span<const std::string_view> choices;  // for ValueCompletion::Words
};

inline constexpr std::array kOptions{
    OptionRow{OptionId::Store,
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
    OptionRow{OptionId::Now,
              "now",
              '\0',
              "TIME",
              "the current time, in RFC 3339",
              "Default: the system clock.",
              ValueCompletion::None,
              {}},
    OptionRow{OptionId::Format, "format", 'f', "FORMAT", "the output format",
              "json: an array, one card per line; ndjson: one card per line, no array; "
              "text: for people; html: a page. Default: from the extension of --output's "
              "FILE, else text on a terminal and json elsewhere.",
              ValueCompletion::Words, kFormatNames},
    OptionRow{OptionId::Output,
              "output",
              'o',
              "FILE",
              "write the output to FILE",
              "FILE is replaced only once all of the output is written; until then, and "
              "when anything fails, it stays as it was. A symbolic link is kept and its "
              "target replaced; a FILE that may not be written is refused. A device or FIFO "
              "is written into as it stands, so a failure there leaves what was written. - "
              "is standard output. The extension .html, .json, .ndjson or .txt sets the "
              "format.",
              ValueCompletion::Files,
              {}},
    OptionRow{OptionId::Sort, "sort", '\0', "ORDER", "the order of the cards",
              "input: the input's order (the default); attention: the cards that need "
              "attention first, by reason, the longest unattended first; updated: the least "
              "recently updated first. Without --sort the page puts the cards that need "
              "attention first, under their own heading.",
              ValueCompletion::Words, kSortNames},
    OptionRow{OptionId::Only, "only", '\0', "KINDS", "show only the cards of any of these kinds",
              "A list separated by commas, or the option repeated: attention, stale, "
              "no-status, missing-data, returning, shipped, delivered, returned, other, or "
              "status=TEXT, which takes the rest of the list as one status. A card needs "
              "attention when it is stale (refreshed more than 12 hours ago), has no tracking "
              "status, is missing partial data, or has a return underway. shipped, delivered, "
              "returning and returned are the labels the carrier's statuses get: shipped is "
              "the status \"In Transit\". other is a status without a label; status=TEXT is "
              "the status TEXT exactly (status=Shipped for the text \"Shipped\"). With --since: "
              "new, status-changed, newly-stale, and changed for any of them or an attention "
              "reason gained. The text view and the page still count every card, and say how "
              "many they show.",
              ValueCompletion::Words, kKindNames},
    OptionRow{OptionId::Colour, "color", '\0', "WHEN", "colour the text view",
              "auto (the default): only on a terminal, and only when NO_COLOR is unset or "
              "empty; always; never.",
              ValueCompletion::Words, kColourNames},
    OptionRow{OptionId::Hyperlink, "hyperlink", '\0', "WHEN",
              "write admin links as terminal hyperlinks",
              "auto (the default): only on a terminal, with colour on; always; never. The "
              "text shown stays the link itself, so copying it still works.",
              ValueCompletion::Words, kHyperlinkNames},
    OptionRow{OptionId::Since,
              "since",
              '\0',
              "OLD",
              "say what changed since an earlier run",
              "OLD is the JSON or NDJSON cards an earlier run wrote (-f json or -f ndjson). "
              "Cards are matched by id: each JSON card gets \"changes\" (new, status-changed, "
              "newly-stale, attention-gained) and \"before\" (the earlier card's status, stale "
              "and attention, or null); the summaries count the changes, and the text view and "
              "the page list the cards that are gone.",
              ValueCompletion::Files,
              {}},
    OptionRow{OptionId::Sample,
              "sample",
              '\0',
              "",
              "project a built-in set of snapshots that shows every rule",
              "",
              ValueCompletion::None,
              {}},
    OptionRow{OptionId::Fields,
              "fields",
              '\0',
              "",
              "list the input's fields, their types and which are required, and exit",
              "",
              ValueCompletion::None,
              {}},
    OptionRow{
        OptionId::Help, "help", 'h', "", "show this help and exit", "", ValueCompletion::None, {}},
    OptionRow{OptionId::Version,
              "version",
              '\0',
              "",
              "show the version and exit",
              "",
              ValueCompletion::None,
              {}},
};

struct EnvironmentRow {
  std::string_view name;
  std::string_view meaning;
};

// The environment variables the program reads, as --help and the man page list them.
inline constexpr std::array kEnvironment{
    EnvironmentRow{kStoreVariable, "the store handle when --store gives none"},
    EnvironmentRow{"NO_COLOR", "when set and not empty, --color auto does not colour"},
    EnvironmentRow{"COLUMNS",
                   "the width the text view fits its lines to; by default the "
                   "terminal's, and none off a terminal"},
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
    "out; \"id\" and \"customer_name\" are required; a field may be given once. "
    "\"updated_at\" is an RFC 3339 time such as 2026-02-27T10:15:00Z; a fraction of a second "
    "may have any number of digits and is rounded toward the past to 100 ns, and a leap "
    "second (:60) reads as the last 100 ns of its minute. Options may come before or after "
    "FILE; -- ends them, so that a FILE named like an option can be read.";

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
    ExitStatusRow{std::nullopt,
                  "stopped by signal N (SIGHUP, SIGINT, SIGPIPE, SIGTERM); an "
                  "--output FILE is left as it was (a device or FIFO keeps what was written)"},
};

// The code of an exit-status row as shown: "2", or "128+N" for the signals.
inline std::string exit_code_text(const ExitStatusRow& row) {
  return row.status ? std::to_string(static_cast<int>(*row.status)) : "128+N";
}

}  // namespace app::dashboard::tools
