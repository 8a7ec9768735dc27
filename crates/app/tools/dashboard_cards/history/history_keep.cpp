/*
 * Trims a history by finding the oldest run still within the days kept and removing what lies
 * wholly before it.
 */
#include "history/history_keep.hpp"

#include <string>
#include <variant>

namespace app::dashboard::tools {

namespace {

constexpr std::int64_t kSecondsADay = 86'400;

}  // namespace

Failure drop_old_runs(HistoryDatabase& database, std::int64_t run, int keep_days) {
  // The limit counts back from the recorded time of `run`, not from the clock: 400 days put it 400
  // * 86,400 = 34,560,000 seconds earlier.
  const std::string kept_from =
      "(SELECT min(run) FROM runs WHERE at_seconds >= (SELECT at_seconds FROM runs WHERE run = " +
      std::to_string(run) + ") - " + std::to_string(keep_days * kSecondsADay) + ")";
  const auto oldest = database.number("SELECT " + kept_from, "finding the runs to keep");
  if (const auto* error = std::get_if<ToolError>(&oldest)) {
    return *error;
  }
  const std::int64_t first_kept = std::get<std::int64_t>(oldest);
  const auto older = database.number(
      "SELECT count(*) FROM runs WHERE run < " + std::to_string(first_kept), "counting old runs");
  if (const auto* error = std::get_if<ToolError>(&older)) {
    return *error;
  }
  if (std::get<std::int64_t>(older) == 0) {
    return std::nullopt;
  }
  const std::string kept = std::to_string(first_kept);
  // If run 10 is the oldest kept, a state of runs 4 to 9 goes and one of 7 to 12 becomes 10 to 12.
  // A state that still holds has a NULL last_run, which the DELETE's comparison does not match, so
  // it stays.
  return database.execute(
      "DELETE FROM skipped WHERE run < " + kept + "; DELETE FROM states WHERE last_run < " + kept +
          "; UPDATE states SET first_run = " + kept + " WHERE first_run < " + kept +
          "; DELETE FROM runs WHERE run < " + kept + "; PRAGMA incremental_vacuum",
      "dropping old runs");
}

}  // namespace app::dashboard::tools
