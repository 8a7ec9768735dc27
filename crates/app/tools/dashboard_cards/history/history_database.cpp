/*
 * Wraps one SQLite connection and its prepared statements so that destructors release both and
 * failures reach callers as a ToolError. A caller prepares a statement, binds its values and steps
 * it; step() reports an SQLite code, which the database's error() turns into a message. number()
 * and text() take that whole path for a query with one answer, and execute() runs SQL that needs
 * no values.
 */
#include "history/history_database.hpp"

#include <sqlite3.h>

#include <utility>

namespace app::dashboard::tools {

// The moved-from statement is left null, and sqlite3_finalize does nothing on null, so the handle
// is finalized once.
HistoryStatement::HistoryStatement(HistoryStatement&& other) noexcept
    : database_(other.database_), statement_(std::exchange(other.statement_, nullptr)) {}

HistoryStatement::~HistoryStatement() { sqlite3_finalize(statement_); }

HistoryStatement& HistoryStatement::bind(int position, std::string_view text) {
  // SQLITE_TRANSIENT: SQLite copies the text, which may not outlive the call.
  sqlite3_bind_text64(statement_, position, text.data(), text.size(), SQLITE_TRANSIENT,
                      SQLITE_UTF8);
  return *this;
}

HistoryStatement& HistoryStatement::bind(int position, std::int64_t number) {
  sqlite3_bind_int64(statement_, position, number);
  return *this;
}

HistoryStatement& HistoryStatement::bind_null(int position) {
  sqlite3_bind_null(statement_, position);
  return *this;
}

// False means either the end or a failure, so a loop over rows has to look at `error` once it
// stops.
bool HistoryStatement::step(int& error) {
  const int code = sqlite3_step(statement_);
  error = code == SQLITE_ROW || code == SQLITE_DONE ? SQLITE_OK : code;
  return code == SQLITE_ROW;
}

// SQLite refuses new values on a statement that has been stepped and not reset, so reset() comes
// before bind() on each reuse.
void HistoryStatement::reset() { sqlite3_reset(statement_); }

std::string_view HistoryStatement::text(int column) const {
  // The text is fetched before its length, since the fetch may convert the value and change its
  // byte count. The view lasts only until the statement is stepped, reset or finalized.
  const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
  if (bytes == nullptr) {
    return {};
  }
  return {bytes, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column))};
}

std::int64_t HistoryStatement::number(int column) const {
  return sqlite3_column_int64(statement_, column);
}

bool HistoryStatement::is_null(int column) const {
  return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

Result<std::unique_ptr<HistoryDatabase>> HistoryDatabase::open(const std::string& name,
                                                               std::string source, bool create,
                                                               int busy_ms) {
  sqlite3* handle = nullptr;
  const int code = sqlite3_open_v2(
      name.c_str(), &handle, SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0), nullptr);
  // The handle gets its owner before the code is looked at, because SQLite usually hands one back
  // from a failed open too, and it must be closed.
  std::unique_ptr<HistoryDatabase> database(new HistoryDatabase(handle, std::move(source)));
  if (code != SQLITE_OK) {
    return database->error(code, "opening it");
  }
  sqlite3_busy_timeout(handle, busy_ms);
  sqlite3_extended_result_codes(handle, 1);
  return database;
}

HistoryDatabase::~HistoryDatabase() {
  // An open transaction is rolled back: nothing of an unfinished run stays.
  sqlite3_close_v2(database_);
}

Failure HistoryDatabase::execute(std::string_view sql, std::string_view doing) {
  // sqlite3_exec needs a terminating null, which a string_view does not promise.
  const std::string statements(sql);
  const int code = sqlite3_exec(database_, statements.c_str(), nullptr, nullptr, nullptr);
  if (code != SQLITE_OK) {
    return error(code, doing);
  }
  return std::nullopt;
}

Result<HistoryStatement> HistoryDatabase::prepare(std::string_view sql, std::string_view doing) {
  sqlite3_stmt* statement = nullptr;
  const int code =
      sqlite3_prepare_v2(database_, sql.data(), static_cast<int>(sql.size()), &statement, nullptr);
  if (code != SQLITE_OK) {
    return error(code, doing);
  }
  return HistoryStatement(database_, statement);
}

Result<std::int64_t> HistoryDatabase::number(std::string_view sql, std::string_view doing) {
  auto prepared = prepare(sql, doing);
  if (auto* problem = std::get_if<ToolError>(&prepared)) {
    return std::move(*problem);
  }
  auto& statement = std::get<HistoryStatement>(prepared);
  int code = SQLITE_OK;
  const bool row = statement.step(code);
  if (code != SQLITE_OK) {
    return error(code, doing);
  }
  // No row and a NULL value both come out as 0.
  return row ? statement.number(0) : 0;
}

Result<std::optional<std::string>> HistoryDatabase::text(std::string_view sql,
                                                         std::string_view doing) {
  auto prepared = prepare(sql, doing);
  if (auto* problem = std::get_if<ToolError>(&prepared)) {
    return std::move(*problem);
  }
  auto& statement = std::get<HistoryStatement>(prepared);
  int code = SQLITE_OK;
  const bool row = statement.step(code);
  if (code != SQLITE_OK) {
    return error(code, doing);
  }
  // The text is copied, as the statement that owns it is finalized on return.
  return row ? std::optional<std::string>(statement.text(0)) : std::nullopt;
}

ToolError HistoryDatabase::error(int code, std::string_view doing) const {
  std::string what = sqlite3_errstr(code);
  // An extended code keeps its primary code in the low byte: SQLITE_IOERR_READ is 266, and 266 &
  // 0xff gives 10, SQLITE_IOERR. Without the mask, the comparisons below would miss the extended
  // codes that open() turns on.
  const int primary = code & 0xff;
  if (primary == SQLITE_NOTADB) {
    what = "it is not a history file (not an SQLite database)";
  } else if (primary == SQLITE_CORRUPT) {
    what = "it is damaged (" + what + ")";
  } else if (primary == SQLITE_BUSY) {
    what = "another run held it too long (" + what + ")";
  }
  return {.status = primary == SQLITE_CANTOPEN || primary == SQLITE_READONLY ||
                            primary == SQLITE_IOERR || primary == SQLITE_FULL ||
                            primary == SQLITE_PERM
                        ? ExitStatus::OutputFailed
                        : ExitStatus::BadInput,
          .source = source_,
          .message = what + ", while " + std::string(doing)};
}

std::int64_t HistoryDatabase::last_row() const { return sqlite3_last_insert_rowid(database_); }

}  // namespace app::dashboard::tools
