// The command line of dashboard_cards, read as GNU tools read theirs:
// options anywhere among the other arguments, "--name value",
// "--name=value", a unique prefix of a long name, "-f value", "-fvalue",
// and "--" to end the options. The options are those of command_line.hpp's
// table. Parsing is a pure function: it reads no environment and prints
// nothing; a problem comes back as a usage error (tool_error.hpp).
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "command_line/command_line.hpp"
#include "dashboard/records.hpp"
#include "view/card_selection.hpp"
#include "writers/card_columns.hpp"

namespace app::dashboard::tools {

// The store the built-in sample's links name unless the user names one.
inline constexpr std::string_view kSampleStore = "maplecrest7";

struct Options {
  std::optional<std::string> input;    // a file name, or "-"; absent: standard input
  bool sample = false;                 // project the built-in snapshots instead
  std::string store;                   // --store's handle; empty when it names none
  std::optional<TimePoint> now;        // absent: the current time
  std::optional<OutputFormat> format;  // --format's; absent: from --output's name, else text
                                       // on a terminal, else JSON
  std::optional<std::string> output;   // a file to write; absent: standard output
  std::optional<CardOrder> sort;       // absent: the input's order, the page's attention first
  CardFilter only;                     // the kinds of card to keep; none: every card
  std::optional<CardColumns> columns;  // the keys of structured cards; absent: all
  bool keep_going = false;             // skip the snapshots that would be refused
  bool strict = false;                 // refuse members that no field takes
  bool quiet = false;                  // no warnings on standard error
  std::optional<std::string> since;    // an earlier run's cards to tell changes by
  std::optional<std::string> history;  // the run history file to record in and compare with
  std::optional<int> history_keep;     // the days of runs it keeps; absent: the default
  bool list_runs = false;              // list the history's runs instead
  WhenChoice colour = WhenChoice::Auto;
  WhenChoice hyperlink = WhenChoice::Auto;
  // --bom's; absent: auto, for CSV alone.
  std::optional<WhenChoice> byte_order_mark;
  std::optional<TextLayout> view;   // absent: cards
  std::optional<std::string> zone;  // --tz as given; absent: TZ, else the system's zone
  bool help = false;
  bool fields = false;  // list the input's fields instead
  bool version = false;
};

// The options of `arguments` (without the program name), each read by its
// row's action, or the usage error that says what is wrong with them, in
// one line. What the options ask together (--sample and an input, --only
// new and --since, the format of --output's name, the store) is checked
// and decided by plan_run.
Result<Options> parse_options(const std::vector<std::string>& arguments);

}  // namespace app::dashboard::tools
