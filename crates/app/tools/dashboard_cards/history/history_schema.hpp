// The history file's tables, how a file is known for one of ours, and how
// an older one is brought forward. docs/history.md describes the tables
// for people who query the file.
//
// A file is taken only when it is one of ours (its application_id), of a
// schema this version knows (its user_version, migrated forward when
// older), whole (SQLite's quick_check) and of the run's store; anything
// else is refused in one line before a byte of it is written. A file that
// does not exist yet, or is empty, becomes a new history.
//
// A run that records holds the file's write lock from the opening on, so
// that two runs at once take turns, each comparing with the other's
// finished run; the lock is waited for (kHistoryBusyMs), not refused.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "common/tool_error.hpp"
#include "history/history_database.hpp"

namespace app::dashboard::tools {

// "ZDCH" in the file's header: the mark of a history of this tool.
inline constexpr std::int64_t kHistoryApplicationId = 0x5A444348;
// The schema this version writes, and reads up to.
inline constexpr std::int64_t kHistorySchemaVersion = 1;
// How long a run waits for another run's lock on the file: ten minutes.
inline constexpr int kHistoryBusyMs = 600'000;

// What a run does with the history.
enum class HistoryUse : std::uint8_t {
  Record,  // writes this run: creates the file if need be, takes the write lock
  Read,    // reads the runs alone: the file must exist
};

// The history file `name` opened, checked and (for Record) brought to
// this version's schema, inside an open transaction; `store` is the run's
// store handle (empty: none), which a history keeps from its first run.
Result<std::unique_ptr<HistoryDatabase>> open_history(const std::string& name,
                                                      std::string_view store, HistoryUse use);

}  // namespace app::dashboard::tools
