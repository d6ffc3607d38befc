/*
 * Collects what can be had of a damaged store into one map: SQL walks first, then a raw scan of
 * the pages, then the backup. Each step adds only keys not there yet, so the order of the steps
 * decides whose value is kept. The scan and the backup are used only when the file does not open
 * or no walk reaches its end.
 */
#include "platform/store/StoreSalvage.hpp"

#include "platform/store/StoreBackup.hpp"
#include "platform/store/detail/DatabaseOpen.hpp"
#include "platform/store/detail/EntriesRead.hpp"
#include "platform/store/detail/SqliteStatement.hpp"
#include "platform/store/detail/StorePageScanner.hpp"

#include <sqlite3.h>

#include <fstream>
#include <system_error>

namespace pf {
namespace {

// Far beyond any store the app writes; a larger file is scanned in its first bytes only.
constexpr std::uintmax_t kMaxScannedBytes = 64u << 20;

std::string readHead(const std::filesystem::path& path)
{
    std::error_code code;
    const std::uintmax_t size = std::filesystem::file_size(path, code);
    if (code) {
        return {};
    }
    std::string bytes(static_cast<std::size_t>(std::min(size, kMaxScannedBytes)), '\0');
    std::ifstream in(path, std::ios::binary);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A short or failed read gives fewer bytes than asked; cutting to that count keeps the zero
    // filling out of the scan.
    bytes.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    return bytes;
}

} // namespace

StoreSalvage StoreSalvage::read(const std::filesystem::path& path, const std::string& vfs)
{
    StoreSalvage salvage;
    sqlite3* db = detail::openDatabase(path, SQLITE_OPEN_READONLY, vfs).db;
    if (db == nullptr) {
        salvage.m_unreadable = true;
    } else {
        salvage.walk(db, true);
        // The second walk sets m_unreadable anew: if it reaches the end it has given every row,
        // and the scan and the backup are skipped.
        if (salvage.m_unreadable) {
            salvage.walk(db, false);
        }
    }
    sqlite3_close_v2(db);
    if (salvage.m_unreadable) {
        salvage.m_scanned = salvage.add(detail::StorePageScanner::scan(readHead(path)).entries);
        salvage.m_fromBackup = salvage.add(StoreBackup::read(path, vfs).value_or(StoreDatabase::Changes{}));
    }
    return salvage;
}

// Of the rows of one key (a table without the store's primary key holds several), the last written is kept.
void StoreSalvage::walk(sqlite3* db, bool ascending)
{
    const std::string order = ascending ? "key" : "key DESC";
    detail::SqliteStatement byAge(db, "SELECT key, value FROM entries ORDER BY " + order + ", rowid DESC");
    detail::SqliteStatement byKey(db, "SELECT key, value FROM entries ORDER BY " + order);
    // The highest rowid comes first and a key's first row wins, which keeps the last written. A
    // WITHOUT ROWID table has no such column, so byAge fails to prepare there and byKey is used.
    detail::SqliteStatement& statement = byAge.ok() ? byAge : byKey;
    m_unreadable = !detail::readEntryRows(statement, m_entries);
}

// Adds the entries of keys not found yet; returns how many.
std::size_t StoreSalvage::add(StoreDatabase::Changes found)
{
    std::size_t added = 0;
    for (auto& [key, value] : found) {
        added += m_entries.emplace(key, std::move(value)).second ? 1 : 0;
    }
    return added;
}

std::string StoreSalvage::summary() const
{
    std::string kept = "kept " + std::to_string(m_entries.size()) + " entries";
    if (!m_unreadable) {
        return kept + "; lost none";
    }
    // What add did not bring in was walked: 10 entries with 3 scanned and 2 from the backup leave
    // 5 read.
    const std::size_t read = m_entries.size() - m_scanned - m_fromBackup;
    return kept + " (" + std::to_string(read) + " read, " + std::to_string(m_scanned) +
           " found by a scan of the pages, " + std::to_string(m_fromBackup) +
           " from the backup); lost those of the pages that no longer read, which cannot be counted";
}

} // namespace pf
