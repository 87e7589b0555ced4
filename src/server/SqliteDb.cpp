/*
 * Wraps SQLite's C calls so that a failure throws StoreError with the connection's message. A
 * Statement is prepared once and reused: Bind resets it, Step moves through rows, and Int and Text
 * read the current row. Database owns the connection the statements are prepared on.
 */
#include "server/SqliteDb.h"

namespace velmo::server {

namespace {
[[noreturn]] void Fail(sqlite3* db, std::string_view what) {
    throw StoreError(std::string(what) + ": " + sqlite3_errmsg(db));
}
}  // namespace

Statement::Statement(sqlite3* db, std::string_view sql) : db_(db) {
    sqlite3_stmt* raw = nullptr;
    // SQLITE_PREPARE_PERSISTENT tells SQLite the statement will be kept and run many times.
    if (sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                           &raw, nullptr) != SQLITE_OK)
        Fail(db, "prepare");
    stmt_.reset(raw);
}

bool Statement::Step() {
    const int rc = sqlite3_step(stmt_.get());
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // The failed statement is reset before the throw so it does not stay part way through a run.
    sqlite3_reset(stmt_.get());
    Fail(db_, "step");
}

void Statement::Run() {
    while (Step()) {
    }
}

std::int64_t Statement::Int(int column) const {
    return sqlite3_column_int64(stmt_.get(), column);
}

std::string Statement::Text(int column) const {
    const auto* text = sqlite3_column_text(stmt_.get(), column);
    if (text == nullptr)
        return {};
    return std::string(reinterpret_cast<const char*>(text),
                       static_cast<std::size_t>(sqlite3_column_bytes(stmt_.get(), column)));
}

void Statement::BindOne(int index, std::int64_t value) {
    sqlite3_bind_int64(stmt_.get(), index, value);
}

void Statement::BindOne(int index, std::string_view value) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the viewed string may end before Step runs.
    sqlite3_bind_text64(stmt_.get(), index, value.data(), value.size(), SQLITE_TRANSIENT,
                        SQLITE_UTF8);
}

void Statement::BindOne(int index, std::nullopt_t) {
    sqlite3_bind_null(stmt_.get(), index);
}

Database::Database(const std::string& fileName) {
    sqlite3* raw = nullptr;
    const int rc =
        sqlite3_open_v2(fileName.c_str(), &raw,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    // Owned before rc is checked: a failed open still gives a handle, which holds the error
    // message and must be closed.
    db_.reset(raw);
    if (rc != SQLITE_OK)
        Fail(raw, "open " + fileName);
    // Waits up to 5000 ms for another connection's lock before a call fails as busy.
    sqlite3_busy_timeout(raw, 5000);
}

void Database::Execute(const char* fixedSql) {
    char* message = nullptr;
    if (sqlite3_exec(db_.get(), fixedSql, nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string text = message ? message : "?";
        sqlite3_free(message);
        throw StoreError(text);
    }
}

}  // namespace velmo::server
