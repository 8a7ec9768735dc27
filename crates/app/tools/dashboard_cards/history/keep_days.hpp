// The days of runs a history keeps unless --history-keep says otherwise.
#pragma once

namespace app::dashboard::tools {

inline constexpr int kDefaultHistoryKeepDays = 400;

}  // namespace app::dashboard::tools
