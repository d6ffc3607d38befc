#pragma once

#include <string>

struct sqlite3;

namespace pf::detail {

// The store's one table: key to value, the key its primary key.
class StoreSchema {
public:
    static constexpr const char* CreateTable =
        "CREATE TABLE IF NOT EXISTS entries (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) WITHOUT ROWID";

    struct Check {
        // SQLITE_OK: the file is empty or its entries table is the store's; SQLITE_CORRUPT: it is another one (or
        // missing from a file that holds other tables); else the code of the failed read.
        int rc = 0;
        std::string error;
    };
    // Reads the file's schema, changing nothing.
    static Check check(sqlite3* db);
};

} // namespace pf::detail
