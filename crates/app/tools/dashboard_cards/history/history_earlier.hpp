// The earlier run that --since names from the history (last, a date, or
// -Nd): the states that held in it, fed to the same earlier-card index as
// an earlier file's cards, so that both compare by one rule. The orders
// skipped in that run are among its cards, in the state they last had.
#pragma once

#include <optional>
#include <string>

#include "common/tool_error.hpp"
#include "dashboard/records.hpp"
#include "history/history_database.hpp"
#include "pipeline/earlier_run.hpp"

namespace app::dashboard::tools {

// The run of the history with the latest time on or before `on_or_before`
// (none: the last run recorded), its cards indexed, and named as the
// summaries say it: "the run of 2027-01-03T06:00:00Z".
Result<EarlierRun> read_history_run(HistoryDatabase& database,
                                    const std::optional<TimePoint>& on_or_before);

}  // namespace app::dashboard::tools
