// The history file's connection to SQLite, owned: a database handle, the
// statements prepared on it, and the one way their failures come back (a
// ToolError that names the history file). Nothing here knows the tables;
// history_schema.hpp does.
//
// Values are bound by position, never written into the SQL's text, so no
// order id or store name can change what a statement does.
//
// Threads: one connection, used from the thread that opened it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "common/tool_error.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace app::dashboard::tools {

// A statement prepared on a HistoryDatabase, reset before each run of it.
class HistoryStatement {
 public:
  HistoryStatement(sqlite3* database, sqlite3_stmt* statement) noexcept
      : database_(database), statement_(statement) {}
  HistoryStatement(HistoryStatement&& other) noexcept;
  HistoryStatement& operator=(HistoryStatement&&) = delete;
  HistoryStatement(const HistoryStatement&) = delete;
  HistoryStatement& operator=(const HistoryStatement&) = delete;
  ~HistoryStatement();

  // Binds the value of the `position`th "?" (1-based), for the next run.
  HistoryStatement& bind(int position, std::string_view text);
  HistoryStatement& bind(int position, std::int64_t number);
  HistoryStatement& bind_null(int position);

  // Runs the statement to its next row: true when there is one, false when
  // it is done; the SQLite result code of a failure in `error`.
  bool step(int& error);
  // Starts the statement again with the values bound.
  void reset();

  // Columns of the row step() stands on, 0-based.
  std::string_view text(int column) const;
  std::int64_t number(int column) const;
  bool is_null(int column) const;

 private:
  sqlite3* database_;
  sqlite3_stmt* statement_;
};

class HistoryDatabase {
 public:
  // Opens the database file `name` read-write, creating it when `create`
  // says so, waiting up to `busy_ms` for another connection's lock;
  // `source` names it in errors.
  static Result<std::unique_ptr<HistoryDatabase>> open(const std::string& name, std::string source,
                                                       bool create, int busy_ms);
  HistoryDatabase(const HistoryDatabase&) = delete;
  HistoryDatabase& operator=(const HistoryDatabase&) = delete;
  ~HistoryDatabase();

  // Runs the statements of `sql` (no values bound); the error names `doing`.
  Failure execute(std::string_view sql, std::string_view doing);
  // Prepares `sql`; the error names `doing`. On a file that is ours, a
  // failure is a fault of the program's own SQL.
  Result<HistoryStatement> prepare(std::string_view sql,
                                   std::string_view doing = "preparing a statement");
  // The one number the query `sql` answers (a PRAGMA's value, a count).
  Result<std::int64_t> number(std::string_view sql, std::string_view doing);
  // The one text the query `sql` answers, or none for no row.
  Result<std::optional<std::string>> text(std::string_view sql, std::string_view doing);

  // The error of SQLite result code `code` while `doing`, naming the file.
  ToolError error(int code, std::string_view doing) const;
  const std::string& source() const { return source_; }

  std::int64_t last_row() const;  // the rowid of the last row inserted

 private:
  HistoryDatabase(sqlite3* database, std::string source) noexcept
      : database_(database), source_(std::move(source)) {}
  sqlite3* database_;
  std::string source_;
};

}  // namespace app::dashboard::tools
