/*
 * Records a run as its differences from the last one: a state row spans the runs in which a card
 * stayed the same, so an unchanged card writes nothing. begin() adds the run's row, prepares the
 * statements and obtains the states that held. note() and note_skipped() then take the snapshots,
 * and commit() ends the rows of gone cards and closes the transaction. Failures while noting are
 * kept for commit() to return, and without a commit nothing of the run is saved.
 */
#include "history/run_recorder.hpp"

#include <chrono>
#include <utility>
#include <variant>

#include "dashboard/projection.hpp"
#include "dashboard/time.hpp"
#include "history/history_keep.hpp"

namespace app::dashboard::tools {

namespace {

// Rounds toward the earlier second, also before 1970, as read_history_run does with its date, so
// that the two compare alike.
std::int64_t unix_seconds(TimePoint time) {
  return std::chrono::floor<std::chrono::seconds>(time.time_since_epoch()).count();
}

}  // namespace

// Reads back what attention_names writes. For "a,b" the comma is at 1: "a" is taken, two
// characters are dropped, and "b" is then taken as the rest. Names that
// attention_reason_from_string does not know are passed over.
AttentionReasons attention_from_names(std::string_view names) {
  AttentionReasons reasons;
  while (!names.empty()) {
    const std::size_t comma = names.find(',');
    if (const auto reason = attention_reason_from_string(names.substr(0, comma))) {
      reasons.add(*reason);
    }
    names.remove_prefix(comma == std::string_view::npos ? names.size() : comma + 1);
  }
  return reasons;
}

std::string attention_names(AttentionReasons reasons) {
  std::string names;
  for (const AttentionReason reason : reasons) {
    if (!names.empty()) {
      names += ',';
    }
    names += to_string(reason);
  }
  return names;
}

Result<std::unique_ptr<RunRecorder>> RunRecorder::begin(std::unique_ptr<HistoryDatabase> database,
                                                        const RecordedRun& run,
                                                        EarlierCards* last_run) {
  auto last = database->prepare("SELECT run, at, at_seconds FROM runs ORDER BY run DESC LIMIT 1");
  if (auto* error = std::get_if<ToolError>(&last)) {
    return std::move(*error);
  }
  auto& latest = std::get<HistoryStatement>(last);
  int code = 0;
  std::optional<std::int64_t> previous;
  const std::int64_t seconds = unix_seconds(run.now);
  if (latest.step(code)) {
    previous = latest.number(0);
    // An equal time is accepted, so two runs within one second can both be recorded. Refusing
    // earlier times keeps the run numbers in order of time, which read_history_run needs to choose
    // a run and drop_old_runs to cut by run number.
    if (latest.number(2) > seconds) {
      return ToolError{.source = database->source(),
                       .message = "the history's last run is of " + std::string(latest.text(1)) +
                                  ", later than this run's time " + format_rfc3339(run.now) +
                                  "; runs are recorded in the order of their times"};
    }
  }
  if (code != 0) {
    return database->error(code, "reading its runs");
  }
  // Both counts start at 0 and are filled in by commit().
  auto insert = database->prepare(
      "INSERT INTO runs (at, at_seconds, store, input, cards, skipped) VALUES (?, ?, ?, ?, 0, 0)");
  if (auto* error = std::get_if<ToolError>(&insert)) {
    return std::move(*error);
  }
  auto& row = std::get<HistoryStatement>(insert);
  row.bind(1, format_rfc3339(run.now)).bind(2, seconds).bind(3, run.store).bind(4, run.input);
  row.step(code);
  if (code != 0) {
    return database->error(code, "beginning this run's row");
  }
  // The rowid is read right after the insert, since a later insert on this connection would
  // replace it.
  const std::int64_t id = database->last_row();
  std::unique_ptr<RunRecorder> recorder(
      new RunRecorder(std::move(database), id, previous, run.input));
  if (auto error = recorder->prepare()) {
    return std::move(*error);
  }
  if (last_run != nullptr) {
    // These cards belong to the caller and must outlive the recorder's use of them.
    recorder->holding_ = last_run;
    recorder->shared_ = true;
  } else if (auto error = recorder->read_holding()) {
    return std::move(*error);
  }
  return recorder;
}

Failure RunRecorder::prepare() {
  // The row that held in the last run ends there; a row this run began is
  // not ended (an id given twice changes it in place instead).
  auto end = database_->prepare(
      "UPDATE states SET last_run = ?1 WHERE order_id = ?2 AND last_run IS NULL AND first_run "
      "<= ?1");
  // The conflict clause repeats the condition of the index states_holding, as SQLite needs it to
  // match a partial index. With last run 4 and this run 5, a changed card's old row ends at 4 and
  // a new one begins at 5. A second change in run 5 finds first_run 5 above 4, so it ends nothing
  // and overwrites the new row.
  auto begin = database_->prepare(
      "INSERT INTO states (order_id, customer_name, status, stale, attention, first_run) "
      "VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (order_id) WHERE last_run IS NULL DO UPDATE SET "
      "customer_name = excluded.customer_name, status = excluded.status, stale = "
      "excluded.stale, attention = excluded.attention");
  auto skip = database_->prepare("INSERT INTO skipped (run, order_id, problem) VALUES (?, ?, ?)");
  for (auto* prepared : {&end, &begin, &skip}) {
    if (auto* error = std::get_if<ToolError>(prepared)) {
      return std::move(*error);
    }
  }
  end_.emplace(std::move(std::get<HistoryStatement>(end)));
  begin_.emplace(std::move(std::get<HistoryStatement>(begin)));
  skip_.emplace(std::move(std::get<HistoryStatement>(skip)));
  return std::nullopt;
}

Failure RunRecorder::read_holding() {
  auto read = database_->prepare(
      "SELECT order_id, customer_name, status, stale, attention FROM states WHERE last_run IS "
      "NULL");
  if (auto* error = std::get_if<ToolError>(&read)) {
    return std::move(*error);
  }
  auto& rows = std::get<HistoryStatement>(read);
  int code = 0;
  while (rows.step(code)) {
    if (auto full = own_holding_.add(rows.text(0), rows.text(1), rows.text(2), rows.number(3) != 0,
                                     attention_from_names(rows.text(4)))) {
      return full;
    }
  }
  if (code != 0) {
    return database_->error(code, "reading the states of its last run");
  }
  own_holding_.index();
  return std::nullopt;
}

// Keeps the first failure only, as later ones may merely follow from it. The noting methods return
// nothing, so commit() hands it on.
void RunRecorder::keep_failure(int code, std::string_view doing) {
  if (code != 0 && !failure_) {
    failure_ = database_->error(code, doing);
  }
}

void RunRecorder::end_row(std::string_view id) {
  // In a history's first run there is no earlier run at which a row could end.
  if (!previous_) {
    return;
  }
  int code = 0;
  end_->reset();
  end_->bind(1, *previous_).bind(2, id).step(code);
  keep_failure(code, "ending a card's state");
}

void RunRecorder::note(const DashboardSnapshot& snapshot, const CardFacts& facts) {
  ++cards_;
  const std::string_view status = card_status(snapshot);
  const bool stale = facts.reasons.has(AttentionReason::Stale);
  const auto before =
      shared_ ? holding_->find_named(snapshot.id) : holding_->match_named(snapshot.id);
  // `before` is the state of the last run, so it stops matching the stored row once this run has
  // changed that row. An order held as A, then given as B and again as A, equals `before` the
  // second time, yet its row says B and must be written again.
  const bool again = before && (shared_ ? changed_.contains(snapshot.id) : before->met_before);
  if (before && !again && before->state.status == status && before->state.stale == stale &&
      before->state.reasons == facts.reasons && before->customer_name == snapshot.customer_name) {
    return;  // unchanged: its row holds on
  }
  if (before) {
    end_row(snapshot.id);
    if (shared_) {
      changed_.insert(snapshot.id);
    }
  }
  int code = 0;
  begin_->reset();
  begin_->bind(1, snapshot.id)
      .bind(2, snapshot.customer_name)
      .bind(3, status)
      .bind(4, std::int64_t{stale ? 1 : 0})
      .bind(5, attention_names(facts.reasons))
      .bind(6, run_)
      .step(code);
  keep_failure(code, "recording a card's state");
}

void RunRecorder::note_skipped(const ToolError& skipped) {
  ++skipped_;
  int code = 0;
  skip_->reset();
  skip_->bind(1, run_);
  if (!skipped.id.empty()) {
    holding_->match(skipped.id);  // its state holds on: not gone
    skip_->bind(2, skipped.id);
  } else {
    skip_->bind_null(2);
  }
  ToolError shown = skipped;
  // The stored message names this run's input in place of the source that came with the error.
  shown.source = input_;
  skip_->bind(3, describe(shown)).step(code);
  keep_failure(code, "recording a skipped snapshot");
}

Failure RunRecorder::commit(std::optional<int> keep_days) {
  // Gone cards are ended before failure_ is tested, as ending them can fail too, and before
  // drop_old_runs, which deletes states by their last_run.
  holding_->for_each_gone([this](const GoneCard& card) { end_row(card.id); });
  if (failure_) {
    return failure_;
  }
  auto counts = database_->prepare("UPDATE runs SET cards = ?, skipped = ? WHERE run = ?");
  if (auto* error = std::get_if<ToolError>(&counts)) {
    return std::move(*error);
  }
  int code = 0;
  std::get<HistoryStatement>(counts)
      .bind(1, static_cast<std::int64_t>(cards_))
      .bind(2, static_cast<std::int64_t>(skipped_))
      .bind(3, run_)
      .step(code);
  if (code != 0) {
    return database_->error(code, "counting this run");
  }
  if (keep_days) {
    if (auto error = drop_old_runs(*database_, run_, *keep_days)) {
      return error;
    }
  }
  // Each return above this leaves the transaction open, so destroying the database undoes the
  // whole run, the dropping of old runs included.
  return database_->execute("COMMIT", "recording this run");
}

}  // namespace app::dashboard::tools
