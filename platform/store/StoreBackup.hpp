#pragma once

#include "platform/core/Result.hpp"
#include "platform/store/StoreDatabase.hpp"

#include <filesystem>
#include <string>

struct sqlite3;

namespace pf {

// The copy of a sound store kept beside it ("<store>.backup"), made with SQLite's online backup. The copy is
// written under "<store>.backup-new", synced and renamed, so a kill while copying never leaves half a copy under the
// backup's name.
class StoreBackup {
public:
    static std::filesystem::path pathFor(const std::filesystem::path& store);

    // Copies the open database to the backup; the error names the file and SQLite's or the system's reason.
    static Result<bool> write(sqlite3* source, const std::filesystem::path& store, const std::string& vfs);
    // The entries of the store's backup; none when there is no backup, or it does not read whole.
    static std::optional<StoreDatabase::Changes> read(const std::filesystem::path& store, const std::string& vfs);
    // Whether the store's backup reads whole and holds exactly these entries, no more, no fewer.
    static bool holds(const std::filesystem::path& store, const std::string& vfs,
                      const StoreDatabase::Entries& entries);
};

} // namespace pf
