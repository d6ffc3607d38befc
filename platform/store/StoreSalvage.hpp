#pragma once

#include "platform/store/StoreDatabase.hpp"

#include <cstddef>
#include <filesystem>
#include <string>

namespace pf {

// What still reads in a damaged store file. The entries are walked in key order from both ends, so one damaged page
// (or value) costs only its own entries. When the walk stops short, the file's pages are scanned for the records
// the walk did not reach, and the backup (StoreBackup) gives the entries found nowhere else. Records carry no time:
// the file is newer than its backup, so a walked record wins over a scanned one, and both over the backup's.
class StoreSalvage {
public:
    // Reads the file and its backup, never writing to them.
    static StoreSalvage read(const std::filesystem::path& path, const std::string& vfs);

    // The entries that read, each with its value.
    const StoreDatabase::Changes& entries() const { return m_entries; }
    // Some entries could not be walked: those that neither the scan nor the backup found are lost, and how many
    // there were cannot be told.
    bool hasUnreadableEntries() const { return m_unreadable; }
    // How many entries were kept, where from, and whether some were lost, for the log.
    std::string summary() const;

private:
    void walk(sqlite3* db, bool ascending);
    std::size_t add(StoreDatabase::Changes found);

    StoreDatabase::Changes m_entries;
    bool m_unreadable = false;
    std::size_t m_scanned = 0;
    std::size_t m_fromBackup = 0;
};

} // namespace pf
