// --list-runs: the runs a history holds, one line each, oldest first, so
// that the newest is last, as a terminal leaves it in view:
//   2027-01-04T06:00:00Z  maplecrest7  50000 cards  4 skipped  orders.json
// ("no store" for a history without one; the input as the run named it).
#pragma once

#include <string>

#include "common/tool_error.hpp"
#include "history/history_database.hpp"

namespace app::dashboard::tools {

// The lines of every run recorded in `database`, each ending in a newline.
Result<std::string> list_runs(HistoryDatabase& database);

}  // namespace app::dashboard::tools
