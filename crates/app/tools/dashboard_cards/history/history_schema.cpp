/*
 * Opens a history file and decides whether this run may use it. open_history sets the page mode of
 * a new file and starts the transaction, then check_schema judges the file and makes its tables,
 * and check_store compares the store. The order matters, as check_store reads a table that
 * check_schema may just have made. A refusal along the way destroys the database object, which
 * rolls the transaction back.
 */
#include "history/history_schema.hpp"

#include <array>
#include <variant>

#include "common/shown_text.hpp"
#include "dashboard/external.hpp"

namespace app::dashboard::tools {

namespace {

// The statements that bring a file of schema `from` to `from` + 1; row 0
// makes the tables of an empty file. docs/history.md describes them.
constexpr std::array<std::string_view, kHistorySchemaVersion> kMigrations{
    R"sql(
CREATE TABLE about (key TEXT PRIMARY KEY, value TEXT NOT NULL) WITHOUT ROWID;
CREATE TABLE runs (
  run INTEGER PRIMARY KEY,
  at TEXT NOT NULL,
  at_seconds INTEGER NOT NULL,
  store TEXT NOT NULL,
  input TEXT NOT NULL,
  cards INTEGER NOT NULL,
  skipped INTEGER NOT NULL);
CREATE INDEX runs_by_time ON runs (at_seconds);
CREATE TABLE states (
  order_id TEXT NOT NULL,
  customer_name TEXT NOT NULL,
  status TEXT NOT NULL,
  stale INTEGER NOT NULL,
  attention TEXT NOT NULL,
  first_run INTEGER NOT NULL,
  last_run INTEGER);
CREATE UNIQUE INDEX states_holding ON states (order_id) WHERE last_run IS NULL;
CREATE INDEX states_by_order ON states (order_id, first_run);
CREATE INDEX states_by_end ON states (last_run) WHERE last_run IS NOT NULL;
CREATE TABLE skipped (run INTEGER NOT NULL, order_id TEXT, problem TEXT NOT NULL);
CREATE INDEX skipped_by_run ON skipped (run);
CREATE VIEW state_spans AS
  SELECT order_id, customer_name, status, stale, attention, first_run,
         COALESCE(last_run, (SELECT MAX(run) FROM runs)) AS last_run,
         last_run IS NULL AS holding
  FROM states;
)sql"};

ToolError refused(const HistoryDatabase& database, std::string message) {
  return {.source = database.source(), .message = std::move(message)};
}

// Checks what the file is, and makes or migrates its tables for `use`.
Failure check_schema(HistoryDatabase& database, HistoryUse use) {
  // The table count and the two header values together tell a file with nothing in it from one
  // that another program made.
  const auto tables = database.number("SELECT count(*) FROM sqlite_schema", "reading its tables");
  if (const auto* error = std::get_if<ToolError>(&tables)) {
    return *error;
  }
  const auto application = database.number("PRAGMA application_id", "reading its header");
  const auto version = database.number("PRAGMA user_version", "reading its header");
  for (const auto* read : {&application, &version}) {
    if (const auto* error = std::get_if<ToolError>(read)) {
      return *error;
    }
  }
  const std::int64_t id = std::get<std::int64_t>(application);
  std::int64_t schema = std::get<std::int64_t>(version);
  // A file without tables but with an id or a version set does not count as empty, so it has to
  // pass the id test below.
  const bool empty = std::get<std::int64_t>(tables) == 0 && id == 0 && schema == 0;
  if (!empty && id != kHistoryApplicationId) {
    return refused(database,
                   "not a history of " + std::string(kProgramName) +
                       " (an SQLite database of something else); give a new file or one that "
                       "an earlier --history run wrote");
  }
  if (schema > kHistorySchemaVersion) {
    return refused(database, "the history was written by a newer version (schema " +
                                 std::to_string(schema) + "; this version reads up to " +
                                 std::to_string(kHistorySchemaVersion) + ")");
  }
  // An empty file has nothing to check. For the others this reads through the database, so it
  // comes after the cheap header tests.
  if (!empty) {
    auto check = database.text("PRAGMA quick_check", "checking it");
    if (auto* error = std::get_if<ToolError>(&check)) {
      return *error;
    }
    const auto& verdict = std::get<std::optional<std::string>>(check);
    // A missing answer compares unequal to "ok" as well, and is refused too.
    if (verdict != "ok") {
      return refused(database, "the history is damaged (SQLite's check says " +
                                   quoted_excerpt(verdict.value_or("")) + ")");
    }
  }
  if (schema == kHistorySchemaVersion) {
    return std::nullopt;
  }
  if (use == HistoryUse::Read) {
    return refused(database, empty ? "no run is recorded in it"
                                   : "the history is of an older schema; a run with --history "
                                     "brings it forward");
  }
  // Each pass runs the row numbered by the schema reached so far: an empty file starts at 0, runs
  // row 0 and stops at 1. An error leaves the transaction uncommitted, so no half-made tables
  // stay.
  for (; schema < kHistorySchemaVersion; ++schema) {
    if (auto error = database.execute(kMigrations.at(static_cast<std::size_t>(schema)),
                                      "making its tables")) {
      return error;
    }
  }
  // Both values live in the database header and are part of the transaction, so the mark and the
  // tables are saved together or not at all.
  return database.execute("PRAGMA application_id = " + std::to_string(kHistoryApplicationId) +
                              "; PRAGMA user_version = " + std::to_string(kHistorySchemaVersion),
                          "marking its schema");
}

// Refuses a history of another store; a new one keeps this run's.
Failure check_store(HistoryDatabase& database, std::string_view store, HistoryUse use) {
  auto kept = database.text("SELECT value FROM about WHERE key = 'store'", "reading its store");
  if (auto* error = std::get_if<ToolError>(&kept)) {
    return *error;
  }
  const auto& recorded = std::get<std::optional<std::string>>(kept);
  // No row means that no store was recorded yet, while an empty text means a history begun without
  // a store. Only the first lets this run set the store.
  if (!recorded) {
    if (use == HistoryUse::Read) {
      return std::nullopt;
    }
    auto insert = database.prepare("INSERT INTO about (key, value) VALUES ('store', ?)");
    if (auto* error = std::get_if<ToolError>(&insert)) {
      return *error;
    }
    auto& statement = std::get<HistoryStatement>(insert);
    statement.bind(1, store);
    int code = 0;
    statement.step(code);
    return code == 0 ? std::nullopt : Failure(database.error(code, "writing its store"));
  }
  // A reader that names no store takes the history of any store; a recording run without one still
  // goes on to the comparison.
  if (store.empty() && use == HistoryUse::Read) {
    return std::nullopt;
  }
  // The emptiness test comes first, so that same_store is asked only about two handles that are
  // both present. A history without a store refuses a run with one, and the other way round.
  if (recorded->empty() != store.empty() || (!store.empty() && !same_store(*recorded, store))) {
    const auto named = [](std::string_view handle) {
      return handle.empty() ? std::string("no store") : "the store " + quoted_excerpt(handle);
    };
    return refused(database, "the history is of " + named(*recorded) + ", and this run is of " +
                                 named(store) + "; give each store a history of its own");
  }
  return std::nullopt;
}

}  // namespace

Result<std::unique_ptr<HistoryDatabase>> open_history(const std::string& name,
                                                      std::string_view store, HistoryUse use) {
  // Only a recording run may create the file; for a reader, a missing file is an error of the
  // open.
  auto opened = HistoryDatabase::open(name, name, use == HistoryUse::Record, kHistoryBusyMs);
  if (auto* error = std::get_if<ToolError>(&opened)) {
    return std::move(*error);
  }
  auto database = std::move(std::get<std::unique_ptr<HistoryDatabase>>(opened));
  // A new file gives back the pages that dropped runs free (history_keep.hpp).
  // The setting takes only before the first table, and outside a
  // transaction; on a file with pages it would write, so it is left alone.
  if (use == HistoryUse::Record) {
    const auto pages = database->number("PRAGMA page_count", "opening it");
    if (const auto* error = std::get_if<ToolError>(&pages)) {
      return *error;
    }
    if (std::get<std::int64_t>(pages) == 0) {
      if (auto error = database->execute("PRAGMA auto_vacuum = INCREMENTAL", "opening it")) {
        return std::move(*error);
      }
    }
  }
  // BEGIN IMMEDIATE takes the write lock at once, so the last run that this one compares with
  // cannot change before this one commits. A plain BEGIN takes its read lock at the first query,
  // and the later queries then see the same content.
  if (auto error = database->execute(use == HistoryUse::Record ? "BEGIN IMMEDIATE" : "BEGIN",
                                     "waiting for its lock")) {
    return std::move(*error);
  }
  if (auto error = check_schema(*database, use)) {
    return std::move(*error);
  }
  if (auto error = check_store(*database, store, use)) {
    return std::move(*error);
  }
  // The transaction is still open on return: the caller commits it, or destroying the database
  // undoes it.
  return database;
}

}  // namespace app::dashboard::tools
