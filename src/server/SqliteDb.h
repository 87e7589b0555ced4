#pragma once
// A thin owner of an SQLite connection and its prepared statements. Values only ever
// reach SQL through bound parameters.

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "server/CatalogueStore.h"

namespace velmo::server {

class Statement {
  public:
    Statement(sqlite3* db, std::string_view sql);
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Binds from parameter 1 on, in order; clears what the last run left.
    template <typename... Values>
    Statement& Bind(const Values&... values) {
        sqlite3_reset(stmt_.get());
        sqlite3_clear_bindings(stmt_.get());
        [[maybe_unused]] int index = 1;
        (BindOne(index++, values), ...);
        return *this;
    }
    // One row further; false at the end.
    bool Step();
    // Runs to the end, for statements that return nothing.
    void Run();

    std::int64_t Int(int column) const;
    std::string Text(int column) const;

  private:
    void BindOne(int index, std::int64_t value);
    void BindOne(int index, int value) { BindOne(index, static_cast<std::int64_t>(value)); }
    void BindOne(int index, std::string_view value);
    void BindOne(int index, const std::string& value) { BindOne(index, std::string_view(value)); }
    void BindOne(int index, const char* value) { BindOne(index, std::string_view(value)); }
    void BindOne(int index, std::nullopt_t);
    void BindOne(int index, const std::optional<std::int64_t>& value) {
        value ? BindOne(index, *value) : BindOne(index, std::nullopt);
    }

    struct Finalizer {
        void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
    };
    sqlite3* db_;
    std::unique_ptr<sqlite3_stmt, Finalizer> stmt_;
};

class Database {
  public:
    // Opens or creates the file; throws StoreError when it cannot.
    explicit Database(const std::string& fileName);
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    sqlite3* Handle() const { return db_.get(); }
    // Runs fixed SQL text (the schema, pragmas); never with outside values.
    void Execute(const char* fixedSql);

  private:
    struct Closer {
        void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
    };
    std::unique_ptr<sqlite3, Closer> db_;
};

}  // namespace velmo::server
