/*
 * Opens a SQLite connection and hands back either a live handle or a code with its reason.
 */
#include "platform/store/detail/DatabaseOpen.hpp"

#include "platform/store/detail/SqliteStatement.hpp"

#include <sqlite3.h>

namespace pf::detail {

OpenedDatabase openDatabase(const std::filesystem::path& path, int flags, const std::string& vfs)
{
    OpenedDatabase opened;
    opened.rc = sqlite3_open_v2(path.c_str(), &opened.db, flags, vfs.empty() ? nullptr : vfs.c_str());
    if (opened.rc != SQLITE_OK) {
        // The message belongs to the handle, so it is read before the close.
        opened.error = sqliteReason(opened.rc, opened.db);
        sqlite3_close_v2(opened.db);
        opened.db = nullptr;
    }
    return opened;
}

} // namespace pf::detail
