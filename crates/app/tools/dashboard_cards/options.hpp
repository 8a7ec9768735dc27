// The command line of dashboard_cards, read with the C library's
// getopt_long: options in any order, "--name value" or "--name=value", and
// "--" to end the options. Parsing has no side effects beyond getopt's own
// globals, and prints nothing: a problem comes back as a one-line message.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "dashboard/records.hpp"

namespace app::dashboard::tools {

enum class OutputFormat { Json, Ndjson, Text, Html };

// The store the built-in sample's links name unless --store says otherwise.
inline constexpr std::string_view kSampleStore = "maplecrest7";

struct Options {
  std::optional<std::string> input;    // a file name, or "-"; absent: standard input
  bool sample = false;                 // project the built-in snapshots instead
  std::string store;                   // empty for files unless given; kSampleStore for --sample
  std::optional<TimePoint> now;        // absent: the current time
  std::optional<OutputFormat> format;  // absent: text on a terminal, else JSON
  bool help = false;
  bool version = false;
};

// The options of `arguments` (without the program name), or a one-line
// message saying what is wrong with them.
std::variant<Options, std::string> parse_options(const std::vector<std::string>& arguments);

// The text --help prints.
std::string usage_text();

}  // namespace app::dashboard::tools
