#include "platform/store/StoreSalvage.hpp"

#include "platform/store/detail/SqliteStatement.hpp"

#include <sqlite3.h>

namespace pf {

StoreSalvage StoreSalvage::read(const std::filesystem::path& path, const std::string& vfs)
{
    StoreSalvage salvage;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, vfs.empty() ? nullptr : vfs.c_str()) != SQLITE_OK) {
        sqlite3_close_v2(db);
        salvage.m_unreadable = true;
        return salvage;
    }
    salvage.walk(db, "SELECT key, value FROM entries ORDER BY key");
    if (salvage.m_unreadable) {
        salvage.walk(db, "SELECT key, value FROM entries ORDER BY key DESC");
    }
    sqlite3_close_v2(db);
    return salvage;
}

void StoreSalvage::walk(sqlite3* db, std::string_view sql)
{
    detail::SqliteStatement statement(db, sql);
    while (statement.step()) {
        m_entries.emplace(statement.column(0), statement.column(1));
    }
    m_unreadable = !statement.done();
}

std::string StoreSalvage::summary() const
{
    return "kept " + std::to_string(m_entries.size()) + " entries; lost " +
           (m_unreadable ? "those of the pages that no longer read, which cannot be counted" : "none");
}

} // namespace pf
