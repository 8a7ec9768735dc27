// The one error type of dashboard_cards; its exit statuses are in
// exit_status.hpp.
//
// Every refusal, whichever layer finds it (the options, the input's
// encoding, the JSON reader, a field's type, a range check, the time
// parser), becomes a ToolError, and main() prints it as one line on
// standard error:
//   FILE: snapshot N: field "F": line L, column C: what is wrong
// ("card N" in the cards of an earlier run that --since reads)
// where each location part is there only when it is known. A snapshot of
// NDJSON input is named by its line instead ("FILE: line L: field ..."),
// and a place on that same line by its column alone.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "common/exit_status.hpp"

namespace app::dashboard::tools {

// The program's name, as installed and as its messages and help name it.
inline constexpr std::string_view kProgramName = ZEPHRIN_DASHBOARD_CARDS_PROGRAM;

struct ToolError {
  ExitStatus status = ExitStatus::BadInput;
  std::string source{};                        // the file name as shown, or kProgramName
  std::optional<std::size_t> snapshot{};       // index in the input's array, when inside one
  std::string_view record = "snapshot";        // what the array holds, as `snapshot` names it
  std::optional<std::size_t> snapshot_line{};  // NDJSON: the line the snapshot starts on
  std::string field{};                         // e.g. "updated_at" or "notes[1].body"; may be empty
  std::optional<std::size_t> line{};           // where the JSON reader stopped, 1-based
  std::optional<std::size_t> column{};         // 1-based, in bytes
  std::string message{};                       // what is wrong, already safe to show
  // Of a snapshot skipped under --keep-going: its "id", when it could be read.
  std::optional<std::string> snapshot_id{};
};

// The error's line, without the newline.
std::string describe(const ToolError& error);

// The one shape of what can fail in the tool, in every part: a step gives
// back its value or the ToolError that says why it could not, and a step
// with nothing to give back gives the ToolError alone when it fails.
template <typename Value>
using Result = std::variant<Value, ToolError>;
using Failure = std::optional<ToolError>;

// A command line the tool cannot take: `message`, and where to look.
ToolError usage_error(std::string message);

// The output could not be written, for the reason `error_number` (an
// errno value): to `file` when one is named, which is `kept` as it was
// or not.
ToolError output_error(const std::optional<std::string>& file, int error_number, bool kept);

}  // namespace app::dashboard::tools
