// Whether this build has the run history: only where SQLite was found
// when it was built (the CMake file sets ZEPHRIN_DASHBOARD_HISTORY). A
// build without it refuses --history in one line rather than ignoring it.
#pragma once

namespace app::dashboard::tools {

#if defined(ZEPHRIN_DASHBOARD_HISTORY)
inline constexpr bool kHistoryBuilt = true;
#else
inline constexpr bool kHistoryBuilt = false;
#endif

// The days of runs a history keeps unless --history-keep says otherwise.
inline constexpr int kDefaultHistoryKeepDays = 400;

}  // namespace app::dashboard::tools
