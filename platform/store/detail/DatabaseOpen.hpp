#pragma once

#include <filesystem>
#include <string>

struct sqlite3;

namespace pf::detail {

// A database connection, or why none could be opened.
struct OpenedDatabase {
    // Null when the open failed.
    sqlite3* db = nullptr;
    // SQLite's code: SQLITE_OK when open.
    int rc = 0;
    // SQLite's reason when the open failed.
    std::string error;
};

// Opens the file at path with SQLite's open flags, through the VFS named vfs (empty: the default one). A failed
// open leaves no connection to close.
OpenedDatabase openDatabase(const std::filesystem::path& path, int flags, const std::string& vfs);

} // namespace pf::detail
