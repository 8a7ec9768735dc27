/*
 * Turns the runs table into text, one line per run in the order of recording.
 */
#include "history/run_list.hpp"

#include <variant>

#include "common/shown_text.hpp"

namespace app::dashboard::tools {

Result<std::string> list_runs(HistoryDatabase& database) {
  auto read = database.prepare("SELECT at, store, cards, skipped, input FROM runs ORDER BY run");
  if (auto* error = std::get_if<ToolError>(&read)) {
    return std::move(*error);
  }
  auto& runs = std::get<HistoryStatement>(read);
  std::string lines;
  int code = 0;
  while (runs.step(code)) {
    // The store and the input come from the run's caller, so they go through shown_text; the time
    // was written by format_rfc3339 and is added as it is.
    const std::string_view store = runs.text(1);
    lines.append(runs.text(0))
        .append("  ")
        .append(store.empty() ? std::string("no store") : shown_text(store))
        .append("  ")
        .append(std::to_string(runs.number(2)))
        .append(" cards  ")
        .append(std::to_string(runs.number(3)))
        .append(" skipped  ")
        .append(shown_text(runs.text(4)))
        .append("\n");
  }
  // A failure midway discards the lines gathered, so that a part is not taken for the whole list.
  if (code != 0) {
    return database.error(code, "reading its runs");
  }
  return lines;
}

}  // namespace app::dashboard::tools
