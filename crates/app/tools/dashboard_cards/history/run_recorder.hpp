// Recording one run in the history: every card's state, whatever the run
// shows of it, and the snapshots it skipped, all in the one transaction
// that open_history began, committed only once the run's output is
// complete. A run that is refused or stopped before that leaves the
// history as it was.
//
// A state is kept as a span of runs: a row holds a card's state from the
// run it began in (first_run) to the last run it held in (last_run, NULL
// while it still holds). A card whose state is unchanged costs no write,
// so the history grows by each run's changes:
//   - a new card, or one whose status, stale flag, attention reasons or
//     customer name changed, ends its old row with the run before and
//     begins a row in this run;
//   - a card no snapshot of this run gives ends its row: it is gone;
//   - a snapshot skipped under --keep-going whose id could be read keeps
//     its order's row holding, unchanged, and is listed as skipped in
//     this run, so it is neither gone now nor new next time.
// When an id is given twice, the last snapshot's state is the one kept.
//
// Threads: one, the one that opened the history.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>

#include "common/tool_error.hpp"
#include "dashboard/records.hpp"
#include "history/history_database.hpp"
#include "view/card_selection.hpp"
#include "view/earlier_cards.hpp"

namespace app::dashboard::tools {

// What a run's row says of it.
struct RecordedRun {
  TimePoint now{};      // the run's time (--now, else the clock)
  std::string store{};  // its store handle; empty for none
  std::string input{};  // the input as messages name it
};

class RunRecorder {
 public:
  // Begins this run's row in `database` (open_history's, checked) and
  // reads the states that held in the last run, unless `last_run` holds
  // them already: the cards --since last compares with, which the run
  // meets before each card is noted here. A time before the last run's is
  // refused: the runs are kept in the order of their times.
  static Result<std::unique_ptr<RunRecorder>> begin(std::unique_ptr<HistoryDatabase> database,
                                                    const RecordedRun& run,
                                                    EarlierCards* last_run = nullptr);

  // The state of the card of `snapshot`, judged as `facts`. A write that
  // fails is kept for commit() to say.
  void note(const DashboardSnapshot& snapshot, const CardFacts& facts);
  // A snapshot skipped, named by id when its id could be read.
  void note_skipped(const ToolError& skipped);

  // Ends the rows of the cards gone, counts the run, drops the runs older
  // than `keep_days` days before this one (none: every run is kept), and
  // commits: the run is recorded. The first failure of the run's writes,
  // if any, instead, with nothing recorded.
  Failure commit(std::optional<int> keep_days);

 private:
  RunRecorder(std::unique_ptr<HistoryDatabase> database, std::int64_t run,
              std::optional<std::int64_t> previous, std::string input)
      : database_(std::move(database)), run_(run), previous_(previous), input_(std::move(input)) {}
  Failure prepare();
  Failure read_holding();
  void end_row(std::string_view id);
  void keep_failure(int code, std::string_view doing);

  std::unique_ptr<HistoryDatabase> database_;
  std::int64_t run_ = 0;
  std::optional<std::int64_t> previous_;   // the last run before this one
  std::string input_;                      // names the input in a skipped snapshot's problem
  EarlierCards own_holding_;               // the states that held in it, read here
  EarlierCards* holding_ = &own_holding_;  // or the comparison's, the same states
  bool shared_ = false;                    // holding_ is the comparison's
  // With shared_: the ids of held states this run changed, so that an id
  // given again is known (the comparison has met every id by then).
  std::unordered_set<std::string> changed_;
  std::optional<HistoryStatement> end_;
  std::optional<HistoryStatement> begin_;
  std::optional<HistoryStatement> skip_;
  std::size_t cards_ = 0;
  std::size_t skipped_ = 0;
  Failure failure_;
};

// The names of `reasons` in the rule's order, joined by commas: the
// history's attention column.
std::string attention_names(AttentionReasons reasons);
// The reasons the attention column `names` lists; a name this version
// does not know is passed over.
AttentionReasons attention_from_names(std::string_view names);

}  // namespace app::dashboard::tools
