// Keeping a history small: the runs older than the days it keeps are
// dropped with their skipped snapshots and the states that ended before
// the oldest run kept; a state that began before it is kept as beginning
// there. The pages freed go back to the file system (the file is made
// with auto_vacuum=INCREMENTAL), so the file stays near its content's size
// without a manual VACUUM.
#pragma once

#include <cstdint>

#include "common/tool_error.hpp"
#include "history/history_database.hpp"

namespace app::dashboard::tools {

// Drops, in the open transaction, the runs more than `keep_days` days older
// than the run `run`, which is always kept.
Failure drop_old_runs(HistoryDatabase& database, std::int64_t run, int keep_days);

}  // namespace app::dashboard::tools
