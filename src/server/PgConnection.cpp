#include "server/PgConnection.h"

#include <cstdlib>

#include "core/base/Text.h"

namespace velmo::server {

std::string PgValue::ValidUtf8(std::string_view text) {
    if (IsValidUtf8(text))
        return std::string(text);
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        std::uint32_t cp = 0;
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t length = c < 0x80 ? 1 : DecodeUtf8(text, i, cp);
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
        } else {
            out += text.substr(i, length);
            i += length;
        }
    }
    return out;
}

std::int64_t PgResult::Int(int row, int column) const {
    return std::strtoll(PQgetvalue(result_.get(), row, column), nullptr, 10);
}

std::string PgResult::Text(int row, int column) const {
    return std::string(PQgetvalue(result_.get(), row, column),
                       static_cast<std::size_t>(PQgetlength(result_.get(), row, column)));
}

std::int64_t PgResult::Changed() const {
    return std::strtoll(PQcmdTuples(result_.get()), nullptr, 10);
}

PgConnection::PgConnection(const std::string& address) : conn_(PQconnectdb(address.c_str())) {
    if (!conn_)
        throw StoreError("out of memory");
    if (PQstatus(conn_.get()) != CONNECTION_OK)
        Fail("connect", nullptr);
    // Notices ("relation already exists, skipping") are not for the server's users.
    PQsetNoticeProcessor(
        conn_.get(), [](void*, const char*) {}, nullptr);
    if (PQsetClientEncoding(conn_.get(), "UTF8") != 0)
        Fail("client encoding", nullptr);
    // Searches take parameters whose selectivity differs by orders of magnitude (a rare
    // name, a common character), so every run is planned for its own values.
    Execute("SET plan_cache_mode = force_custom_plan");
}

bool PgConnection::Broken() const {
    return PQstatus(conn_.get()) != CONNECTION_OK;
}

bool PgConnection::Idle() const {
    return !Broken() && PQtransactionStatus(conn_.get()) == PQTRANS_IDLE;
}

void PgConnection::Fail(std::string_view what, const PGresult* result) const {
    const char* message = result ? PQresultErrorMessage(result) : PQerrorMessage(conn_.get());
    std::string text = message ? message : "?";
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    throw StoreError(std::string(what) + ": " + text);
}

PgResult PgConnection::Checked(PGresult* raw, std::string_view what) const {
    PgResult result(raw);
    const ExecStatusType status = raw ? PQresultStatus(raw) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        Fail(what, raw);
    return result;
}

void PgConnection::Execute(const char* fixedSql) {
    Checked(PQexec(conn_.get(), fixedSql), "execute");
}

void PgConnection::CopyIn(const char* fixedSql, std::string_view rows) {
    PGresult* start = PQexec(conn_.get(), fixedSql);
    if (!start || PQresultStatus(start) != PGRES_COPY_IN) {
        Checked(start, "copy");  // throws with the server's reason when there is one
        throw StoreError("copy: not a COPY FROM STDIN");
    }
    PQclear(start);
    if (PQputCopyData(conn_.get(), rows.data(), static_cast<int>(rows.size())) != 1 ||
        PQputCopyEnd(conn_.get(), nullptr) != 1)
        Fail("copy", nullptr);
    Checked(PQgetResult(conn_.get()), "copy");
    while (PGresult* rest = PQgetResult(conn_.get()))
        PQclear(rest);
}

void PgConnection::Prepare(const std::string& name, const std::string& sql) {
    Checked(PQprepare(conn_.get(), name.c_str(), sql.c_str(), 0, nullptr), "prepare " + name);
}

PgResult PgConnection::Run(const std::string& name, const std::vector<PgValue>& values) {
    std::vector<const char*> data;
    data.reserve(values.size());
    for (const PgValue& value : values)
        data.push_back(value.Data());
    return Checked(PQexecPrepared(conn_.get(), name.c_str(), static_cast<int>(data.size()),
                                  data.data(), nullptr, nullptr, 0),
                   name);
}

}  // namespace velmo::server
