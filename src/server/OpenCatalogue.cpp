// Which store a --db value names, and that value fit for messages.

#include "server/CatalogueStore.h"
#include "server/PgStore.h"
#include "server/SqliteStore.h"

namespace velmo::server {

bool IsPostgresAddress(const std::string& db) {
    return db.rfind("postgresql://", 0) == 0 || db.rfind("postgres://", 0) == 0;
}

std::unique_ptr<CatalogueStore> OpenCatalogue(const std::string& db, int connections) {
    if (IsPostgresAddress(db))
        return std::make_unique<PgStore>(db, connections);
    return std::make_unique<SqliteStore>(db);
}

std::string PrintableDbName(const std::string& db) {
    if (!IsPostgresAddress(db))
        return db;
    // postgresql://user:password@host/... and ...?password=...: the password becomes "***".
    std::string out = db;
    const std::size_t scheme = out.find("://") + 3;
    const std::size_t at = out.find('@', scheme);
    const std::size_t slash = out.find('/', scheme);
    if (at != std::string::npos && (slash == std::string::npos || at < slash)) {
        const std::size_t colon = out.find(':', scheme);
        if (colon != std::string::npos && colon < at)
            out.replace(colon + 1, at - colon - 1, "***");
    }
    for (std::size_t key = out.find("password="); key != std::string::npos;
         key = out.find("password=", key + 1)) {
        const std::size_t start = key + 9;
        const std::size_t end = out.find('&', start);
        out.replace(start, (end == std::string::npos ? out.size() : end) - start, "***");
    }
    return out;
}

}  // namespace velmo::server
