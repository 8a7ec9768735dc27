/*
 * Builds the tool's errors and writes them as a line that runs from the widest place to the
 * narrowest, then says what is wrong.
 */
#include "common/tool_error.hpp"

#include <cstring>

#include "common/shown_text.hpp"

namespace app::dashboard::tools {

std::string describe(const ToolError& error) {
  std::string text = shown_text(error.source);
  // A line number wins over an array index when both are set.
  if (error.snapshot_line) {
    text += ": line " + std::to_string(*error.snapshot_line);
  } else if (error.snapshot) {
    text += ": " + std::string(error.record) + " " + std::to_string(*error.snapshot);
  }
  // The id only qualifies a snapshot already named, so without a line or index it is left out.
  if (!error.id.empty() && (error.snapshot_line || error.snapshot)) {
    text += " (id " + quoted_excerpt(error.id) + ")";
  }
  if (!error.field.empty()) {
    text += ": field " + quoted_excerpt(error.field);
  }
  if (error.line && error.column && error.line == error.snapshot_line) {
    text += ": column " + std::to_string(*error.column);
  } else if (error.line && error.column) {
    text += ": line " + std::to_string(*error.line) + ", column " + std::to_string(*error.column);
  }
  return text + ": " + error.message;
}

ToolError usage_error(std::string message) {
  return {.status = ExitStatus::BadInput,
          .source = std::string(kProgramName),
          .message = std::move(message) + "; see " + std::string(kProgramName) + " --help"};
}

ToolError output_error(const std::optional<std::string>& file, int error_number, bool kept) {
  // NOLINTNEXTLINE(concurrency-mt-unsafe): messages are made on the main thread
  const std::string reason = std::strerror(error_number);
  return {.status = ExitStatus::OutputFailed,
          .source = std::string(kProgramName),
          .message = file ? "cannot write " + shown_text(*file) + ": " + reason +
                                (kept ? "; it is left as it was" : "")
                          : "cannot write the output: " + reason};
}

}  // namespace app::dashboard::tools
