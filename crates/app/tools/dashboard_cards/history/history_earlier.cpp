/*
 * Rebuilds the cards of one recorded run from the spans in the states table. It first chooses the
 * run, then reads the states whose span covers it into an EarlierRun, and indexes them once all
 * are added.
 */
#include "history/history_earlier.hpp"

#include <chrono>
#include <variant>

#include "dashboard/time.hpp"
#include "history/run_recorder.hpp"

namespace app::dashboard::tools {

Result<EarlierRun> read_history_run(HistoryDatabase& database,
                                    const std::optional<TimePoint>& on_or_before) {
  // The highest run number is also the latest time, because RunRecorder::begin refuses a run
  // earlier than the last one.
  auto chosen = database.prepare(
      on_or_before ? "SELECT run, at FROM runs WHERE at_seconds <= ? ORDER BY run DESC LIMIT 1"
                   : "SELECT run, at FROM runs ORDER BY run DESC LIMIT 1");
  if (auto* error = std::get_if<ToolError>(&chosen)) {
    return std::move(*error);
  }
  auto& run = std::get<HistoryStatement>(chosen);
  if (on_or_before) {
    run.bind(1, std::chrono::floor<std::chrono::seconds>(on_or_before->time_since_epoch()).count());
  }
  int code = 0;
  if (!run.step(code)) {
    // step() gives false for a failure as well as for no row, so the code is checked before a
    // missing run is reported.
    if (code != 0) {
      return database.error(code, "choosing the earlier run");
    }
    return ToolError{.source = database.source(),
                     .message = on_or_before ? "option --since: the history has no run on or "
                                               "before " +
                                                   format_rfc3339(*on_or_before)
                                             : "option --since: the history has no run yet to "
                                               "compare with"};
  }
  const std::int64_t id = run.number(0);
  EarlierRun earlier;
  earlier.from_history = true;
  earlier.name = "the run of " + std::string(run.text(1));
  // A span covers the run when it began no later and either still holds or ended no earlier. For
  // run 5, the spans 3 to 5 and 4 to open count, while 2 to 4 and 6 to open do not. A NULL
  // last_run fails the second half's comparison, so UNION ALL cannot give a row twice.
  auto states = database.prepare(
      "SELECT order_id, customer_name, status, stale, attention FROM states "
      "WHERE last_run IS NULL AND first_run <= ?1 "
      "UNION ALL SELECT order_id, customer_name, status, stale, attention FROM states "
      "WHERE last_run >= ?1 AND first_run <= ?1");
  if (auto* error = std::get_if<ToolError>(&states)) {
    return std::move(*error);
  }
  auto& rows = std::get<HistoryStatement>(states);
  rows.bind(1, id);
  while (rows.step(code)) {
    if (auto full = earlier.cards.add(rows.text(0), rows.text(1), rows.text(2), rows.number(3) != 0,
                                      attention_from_names(rows.text(4)))) {
      return std::move(*full);
    }
  }
  if (code != 0) {
    return database.error(code, "reading the earlier run's states");
  }
  earlier.cards.index();
  return earlier;
}

}  // namespace app::dashboard::tools
