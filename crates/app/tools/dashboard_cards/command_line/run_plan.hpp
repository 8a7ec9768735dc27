// Every decision of a run, made in one place: where the snapshots come
// from and whether their cards are written as the lines arrive, the
// format, the order of the cards, whether admin links are shown, the time
// the run takes as now, the time zone people read times in, and the text
// view's colour and width. The decisions are pure functions of the options
// and of facts the caller reads (the environment, the clock, what the
// standard streams and the output stream are), so main() gathers facts and
// the pipeline carries out the plan; neither decides anything.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "command_line/options.hpp"
#include "common/system_zone.hpp"
#include "dashboard/avatar.hpp"
#include "dashboard/records.hpp"
#include "view/card_selection.hpp"
#include "view/card_view.hpp"
#include "writers/card_text.hpp"
#include "writers/output_format.hpp"

namespace app::dashboard::tools {

// What the run reads of its surroundings before the input.
struct RunFacts {
  TimePoint clock{};                            // the system clock, unless --now names the time
  bool stdout_is_terminal = false;              // decides the format when nothing names one
  bool output_is_terminal = false;              // --output's FILE is a terminal (/dev/tty)
  bool stderr_is_terminal = false;              // decides whether a long run shows progress
  std::optional<std::size_t> stderr_width{};    // its terminal's, when it says
  bool stdin_is_terminal = false;               // no input is named and none is piped in
  bool stdin_is_regular_file = false;           // standard input holds all of its bytes already
  std::optional<std::string> zone_variable{};   // TZ, if set
  std::optional<std::string> store_variable{};  // DASHBOARD_CARDS_STORE, if set
  // The avatar folder, found once from the environment on the main thread.
  AvatarCache avatars{std::nullopt};
  // The system's own zone setting, asked only when a run shows times in
  // it; absent, or answering none: UTC.
  std::function<std::optional<SystemZone>()> system_zone{};
};

// Where a run's snapshots come from.
enum class InputSource : std::uint8_t {
  Sample,         // the built-in snapshots
  File,           // a named file, or standard input for "-"
  StandardInput,  // standard input, none being named
  None,           // none: standard input is a terminal; the run is refused
};

struct RunPlan {
  InputSource input = InputSource::StandardInput;
  // The input's name as the options give it, "-" for standard input, and
  // as messages name it: "the sample", "standard input" or the file name.
  std::string input_name{};
  std::string source{};
  // The store handle the admin links name: --store's, else
  // DASHBOARD_CARDS_STORE's, else the sample's with --sample; empty when
  // none is known, and the links are left out.
  std::string store{};
  OutputFormat format = OutputFormat::Json;
  CardOrder order = CardOrder::Input;
  bool attention_first = false;  // the page puts the cards that need attention under a heading
  bool embed_avatars = false;    // the page carries each avatar image in itself
  // Where every card's avatar is looked for: the folder found once, so
  // that no thread of the run reads the environment.
  AvatarCache avatars{std::nullopt};
  // Under --keep-going, in the input's order and a format whose cards come
  // before anything that counts them, from standard input that is not a
  // file holding them already: the cards are written as the lines of
  // NDJSON arrive (while the input turns out to be NDJSON).
  bool cards_as_lines_arrive = false;
  TimePoint now{};
  ViewSettings view{};
  // When not empty, the text view and the page say this once at the top:
  // no admin links, and why.
  std::string links_left_out{};
  // When not empty, the line on standard error after JSON or NDJSON cards
  // whose link fields are null, and why.
  std::string null_links_note{};
  // With --since: the earlier cards' file as messages and summaries name
  // it, "standard input" for -.
  std::string earlier_name{};
  // --history's file, recorded in by the run; empty without it.
  std::string history{};
  int history_keep_days = 0;  // the days of runs it keeps (--history-keep)
  bool list_runs = false;     // --list-runs: the run lists the history's runs alone
  // --since names a run of the history (last, a date, -Nd) rather than a
  // file: the run on or before `since_on_or_before`, or the last one.
  bool since_history = false;
  std::optional<TimePoint> since_on_or_before{};
  // --only gone in JSON or NDJSON: the earlier cards gone follow this run's
  // cards, each as the earlier run wrote it, so the earlier text is kept
  // for the run to read them again. The text view and the page always list
  // them, from what is kept of each earlier card.
  bool gone_cards_written = false;
  // Whether the lines that warn but stop nothing go to standard error:
  // not under --quiet. Errors and skipped snapshots are always written.
  bool warnings = true;
  // The keys of structured cards (--columns), and always CSV's columns;
  // absent: every key of JSON and NDJSON cards.
  std::optional<CardColumns> columns{};
  bool lines = false;  // the text view gives each card one line (--view lines)
  // Whether CSV begins with a byte-order mark (--bom); Never for the other
  // formats. Auto is settled once the output is open: see
  // writes_byte_order_mark.
  WhenChoice byte_order_mark = WhenChoice::Never;
  // Progress on standard error once the run takes a second: only when it
  // is a terminal and not under --quiet; while cards are written, only
  // when they go to no terminal (standard output's, or one --output names:
  // /dev/tty, /dev/stdout), so that no progress is ever drawn into them.
  bool progress = false;
  bool progress_while_writing = false;
  std::optional<std::size_t> progress_width{};  // what the line must fit in, when known
};

// The plan of a run, or the usage error when the options ask together for
// what no run can do (--sample and an input; the earlier cards and the
// input both on standard input; a kind of change for --only, or changes or
// before for --columns, without --since; --output's name telling no format
// without --format; --columns for the text view or the page; --view for
// another format than the text view; --bom for another format than CSV),
// when DASHBOARD_CARDS_STORE names no store, or when the zone that --tz or
// TZ names is unknown; in that order.
// The zone is --tz's, else TZ's, else the system's; it is looked up only
// for the formats that show it (text and html), so a TZ that no zone
// answers stops only those, while a wrong --tz stops any run.
Result<RunPlan> plan_run(const Options& options, const RunFacts& facts);

// The refusal of a run with no input (InputSource::None).
ToolError missing_input_error();

// What the run reads of the stream its output goes to, once it is open.
struct OutputFacts {
  bool is_terminal = false;
  std::optional<std::size_t> terminal_width{};  // when it is a terminal that says
  // Standard error's terminal width, when it is a terminal that says.
  std::optional<std::size_t> error_terminal_width{};
  // The width of the process's own terminal (/dev/tty), asked only when
  // neither the output nor standard error tells one.
  std::function<std::optional<std::size_t>()> controlling_terminal_width{};
  std::optional<std::string> no_colour{};      // NO_COLOR, if set
  std::optional<std::string> columns{};        // COLUMNS, if set
  std::optional<std::string> terminal_type{};  // TERM, if set
  // A terminal here names its type in TERM, so one without it is taken for
  // one that reads no escape sequences (a Windows console names none).
  bool terminal_type_expected = false;
  // The output is a file that --output names and that is replaced once the
  // output is whole: not standard output, a device or a FIFO.
  bool is_named_file = false;
};

// The text view's style: coloured on a terminal unless NO_COLOR is set to
// anything but an empty text, or TERM is "dumb" (or unset where terminals
// set it), or as --color says; admin links as hyperlinks on a coloured
// terminal, or as --hyperlink says. No style for the other formats.
//
// The width is the first of: COLUMNS when it holds a number; the output's
// terminal when it is one; and, when the output is not a terminal but
// --color always says a person reads it (through a pager, say), standard
// error's terminal, else the process's own terminal. Else without limit.
TextStyle text_style(const Options& options, const RunPlan& plan, const OutputFacts& output);

// Whether the CSV begins with a UTF-8 byte-order mark: as --bom says, and
// by default only in a file that --output names, where a person opens it
// in a spreadsheet; never on standard output, whose reader is most often a
// program that would take the mark for part of the first column's name.
bool writes_byte_order_mark(const RunPlan& plan, const OutputFacts& output);

}  // namespace app::dashboard::tools
