#pragma once

#include "platform/store/StoreDatabase.hpp"

#include <filesystem>
#include <string>

namespace pf {

// What still reads in a damaged store file. The entries are walked in key order from both ends, so one damaged page
// (or value) costs only its own entries; with several, the entries between the first and the last are lost too.
class StoreSalvage {
public:
    // Reads the file, never writing to it.
    static StoreSalvage read(const std::filesystem::path& path, const std::string& vfs);

    // The entries that read, each with its value.
    const StoreDatabase::Changes& entries() const { return m_entries; }
    // Some entries could not be walked: they are lost, and how many there were cannot be told.
    bool hasUnreadableEntries() const { return m_unreadable; }
    // How many entries were kept and lost, for the log.
    std::string summary() const;

private:
    void walk(sqlite3* db, std::string_view sql);

    StoreDatabase::Changes m_entries;
    bool m_unreadable = false;
};

} // namespace pf
