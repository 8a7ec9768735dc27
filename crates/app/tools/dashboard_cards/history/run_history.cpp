/*
 * Joins a run's plan to its history: one function opens it for recording and reads the earlier run
 * if asked, the other lists its runs. Both get an open transaction from open_history. The
 * recording one hands it on, with the database, to the RunRecorder; the listing one lets it end
 * when the database is destroyed.
 */
#include "history/run_history.hpp"

#include <utility>
#include <variant>

#include "history/history_earlier.hpp"
#include "history/history_schema.hpp"
#include "history/run_list.hpp"

namespace app::dashboard::tools {

Result<RunHistory> open_run_history(const RunPlan& plan) {
  auto opened = open_history(plan.history, plan.store, HistoryUse::Record);
  if (auto* error = std::get_if<ToolError>(&opened)) {
    return std::move(*error);
  }
  auto database = std::move(std::get<std::unique_ptr<HistoryDatabase>>(opened));
  RunHistory history;
  if (plan.since_history) {
    // This read has to come before RunRecorder::begin, which takes the database over and inserts
    // this run's row; after that, the last run would be this one.
    auto earlier = read_history_run(*database, plan.since_on_or_before);
    if (auto* error = std::get_if<ToolError>(&earlier)) {
      return std::move(*error);
    }
    history.earlier = std::make_unique<EarlierRun>(std::move(std::get<EarlierRun>(earlier)));
    history.earlier->write_gone = plan.gone_cards_written;
  }
  // The last run's cards, when --since names it, are the states the
  // recorder needs: read once.
  EarlierCards* last_run =
      history.earlier && !plan.since_on_or_before ? &history.earlier->cards : nullptr;
  auto begun = RunRecorder::begin(
      std::move(database), {.now = plan.now, .store = plan.store, .input = plan.source}, last_run);
  if (auto* error = std::get_if<ToolError>(&begun)) {
    return std::move(*error);
  }
  history.recorder = std::move(std::get<std::unique_ptr<RunRecorder>>(begun));
  return history;
}

Result<std::string> listed_runs(const RunPlan& plan) {
  auto opened = open_history(plan.history, plan.store, HistoryUse::Read);
  if (auto* error = std::get_if<ToolError>(&opened)) {
    return std::move(*error);
  }
  return list_runs(*std::get<std::unique_ptr<HistoryDatabase>>(opened));
}

}  // namespace app::dashboard::tools
