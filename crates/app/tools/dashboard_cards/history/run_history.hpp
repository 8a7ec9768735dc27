// What a run with --history holds of its history: the recorder of this
// run and, when --since names one of its runs, that run's cards. Opened
// before the input is read, so that a file that is refused stops the run
// before anything is written.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "command_line/run_plan.hpp"
#include "common/tool_error.hpp"
#include "history/run_recorder.hpp"
#include "pipeline/earlier_run.hpp"

namespace app::dashboard::tools {

struct RunHistory {
  // Shared, so that its deleter is made here, where it is opened: code that
  // only holds one needs no more of the recorder than its declaration.
  std::shared_ptr<RunRecorder> recorder;
  // With plan.since_history; held by pointer, as the recorder may share
  // its cards.
  std::unique_ptr<EarlierRun> earlier{};
};

// The history of `plan` opened (open_history), the earlier run read when
// --since names one, and this run begun.
Result<RunHistory> open_run_history(const RunPlan& plan);

// --list-runs: the lines of the runs of `plan`'s history.
Result<std::string> listed_runs(const RunPlan& plan);

}  // namespace app::dashboard::tools
