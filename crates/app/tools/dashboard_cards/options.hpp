// The command line of dashboard_cards.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "dashboard/records.hpp"

namespace app::dashboard::tools {

enum class OutputFormat { Json, Text };

struct Options {
  std::optional<std::string> input;  // a file name, or "-" for standard input
  bool sample = false;               // project the built-in snapshots instead
  std::string store;
  std::optional<TimePoint> now;        // absent: the current time
  std::optional<OutputFormat> format;  // absent: text on a terminal, else JSON
  bool help = false;
  bool version = false;
};

// The options of `arguments` (without the program name), or a one-line
// message saying what is wrong with them.
std::variant<Options, std::string> parse_options(std::span<const std::string_view> arguments);

// The text --help prints.
std::string usage_text();

}  // namespace app::dashboard::tools
