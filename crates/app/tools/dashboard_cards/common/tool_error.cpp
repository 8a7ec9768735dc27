#include "common/tool_error.hpp"

#include "common/shown_text.hpp"

namespace app::dashboard::tools {

std::string describe(const ToolError& error) {
  std::string text = shown_text(error.source);
  if (error.snapshot_line) {
    text += ": line " + std::to_string(*error.snapshot_line);
  } else if (error.snapshot) {
    text += ": " + std::string(error.record) + " " + std::to_string(*error.snapshot);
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

}  // namespace app::dashboard::tools
