#pragma once
// One libpq connection to PostgreSQL with its prepared statements, and the results it
// hands back. Values only ever reach SQL as statement parameters (sent as text); fixed SQL
// text alone goes through Execute. One thread uses a connection at a time.

#include <libpq-fe.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/CatalogueStore.h"

namespace velmo::server {

// A statement parameter: text, a number, or NULL. The database takes only UTF-8 text, so
// bytes that are not UTF-8 become U+FFFD instead of failing the statement.
class PgValue {
  public:
    PgValue(std::int64_t value) : text_(std::to_string(value)) {}
    PgValue(int value) : text_(std::to_string(value)) {}
    PgValue(std::string_view value) : text_(ValidUtf8(value)) {}
    PgValue(const std::string& value) : text_(ValidUtf8(value)) {}
    PgValue(const char* value) : text_(ValidUtf8(value)) {}
    PgValue(std::nullopt_t) {}
    PgValue(const std::optional<std::int64_t>& value) {
        if (value)
            text_ = std::to_string(*value);
    }
    const char* Data() const { return text_ ? text_->c_str() : nullptr; }

  private:
    static std::string ValidUtf8(std::string_view text);
    std::optional<std::string> text_;
};

class PgResult {
  public:
    explicit PgResult(PGresult* result) : result_(result) {}
    int Rows() const { return PQntuples(result_.get()); }
    std::int64_t Int(int row, int column) const;
    std::string Text(int row, int column) const;
    // Rows an INSERT, UPDATE or DELETE changed.
    std::int64_t Changed() const;

  private:
    struct Clearer {
        void operator()(PGresult* r) const { PQclear(r); }
    };
    std::unique_ptr<PGresult, Clearer> result_;
};

class PgConnection {
  public:
    // Connects; throws StoreError with libpq's message when it cannot.
    explicit PgConnection(const std::string& address);
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    // Still connected and not inside a transaction.
    bool Idle() const;
    bool Broken() const;
    // Runs fixed SQL text (the schema, BEGIN, COMMIT); never with outside values.
    void Execute(const char* fixedSql);
    void Prepare(const std::string& name, const std::string& sql);
    // Runs fixed "COPY ... FROM STDIN" text and sends it `rows` (COPY's text format).
    void CopyIn(const char* fixedSql, std::string_view rows);
    // Runs a prepared statement; throws StoreError when it fails.
    PgResult Run(const std::string& name, const std::vector<PgValue>& values);

  private:
    [[noreturn]] void Fail(std::string_view what, const PGresult* result) const;
    PgResult Checked(PGresult* result, std::string_view what) const;

    struct Closer {
        void operator()(PGconn* c) const { PQfinish(c); }
    };
    std::unique_ptr<PGconn, Closer> conn_;
};

}  // namespace velmo::server
