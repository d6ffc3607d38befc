#include "platform/store/StoreBackup.hpp"

#include "platform/store/detail/DatabaseOpen.hpp"
#include "platform/store/detail/EntriesRead.hpp"
#include "platform/store/detail/FileSync.hpp"
#include "platform/store/detail/SqliteStatement.hpp"

#include <sqlite3.h>

#include <system_error>
#include <utility>

namespace pf {
namespace {

using detail::withSuffix;

// Every entry of the store's backup; none when there is no backup, or it does not read whole.
template <typename Entries>
std::optional<Entries> readBackup(const std::filesystem::path& store, const std::string& vfs)
{
    const auto path = StoreBackup::pathFor(store);
    std::error_code code;
    if (!std::filesystem::is_regular_file(path, code)) {
        return std::nullopt;
    }
    const auto opened = detail::openDatabase(path, SQLITE_OPEN_READONLY, vfs);
    if (opened.db == nullptr) {
        return std::nullopt;
    }
    std::string reason;
    auto entries = detail::readAllEntries<Entries>(opened.db, reason);
    sqlite3_close_v2(opened.db);
    return entries;
}

// Copies every page of source into the file at path, in one step.
bool copyInto(sqlite3* source, const std::filesystem::path& path, const std::string& vfs, std::string& error)
{
    sqlite3* copy = detail::openDatabase(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, vfs).db;
    if (copy == nullptr) {
        error = "cannot create " + path.string();
        return false;
    }
    // The copy is synced once, whole, before it takes the backup's name.
    const auto unsynced = detail::queryText(copy, "PRAGMA synchronous=OFF");
    sqlite3_backup* backup = unsynced.ok ? sqlite3_backup_init(copy, "main", source, "main") : nullptr;
    int rc = backup != nullptr                    ? sqlite3_backup_step(backup, -1)
             : sqlite3_errcode(copy) != SQLITE_OK ? sqlite3_errcode(copy)
                                                  : SQLITE_ERROR;
    if (backup != nullptr) {
        const int finished = sqlite3_backup_finish(backup);
        rc = rc == SQLITE_DONE ? finished : rc;
    }
    if (rc == SQLITE_OK) {
        // The copy takes the store's WAL mode; a rollback journal lets it be read without -wal and -shm files.
        const auto mode = detail::queryText(copy, "PRAGMA journal_mode=DELETE");
        rc = mode.ok ? SQLITE_OK : mode.rc;
    }
    if (rc != SQLITE_OK) {
        error = path.string() + ": " + detail::sqliteReason(rc, copy);
    }
    const bool closed = sqlite3_close(copy) == SQLITE_OK;
    return rc == SQLITE_OK && closed;
}

} // namespace

std::filesystem::path StoreBackup::pathFor(const std::filesystem::path& store)
{
    return withSuffix(store, ".backup");
}

Result<bool> StoreBackup::write(sqlite3* source, const std::filesystem::path& store, const std::string& vfs)
{
    const auto fresh = withSuffix(store, ".backup-new");
    detail::removeDatabaseFiles(fresh);
    std::string error;
    // The rename needs no sync of the folder: lost, it leaves the previous backup, which is whole too.
    if (!copyInto(source, fresh, vfs, error) || !detail::syncFile(fresh, error) ||
        !detail::renameFile(fresh, pathFor(store), error)) {
        return Error{"backup failed: " + error};
    }
    return true;
}

std::optional<StoreDatabase::Changes> StoreBackup::read(const std::filesystem::path& store, const std::string& vfs)
{
    auto entries = readBackup<StoreDatabase::Changes>(store, vfs);
    return entries && !entries->empty() ? std::move(entries) : std::nullopt;
}

bool StoreBackup::holds(const std::filesystem::path& store, const std::string& vfs,
                        const StoreDatabase::Entries& entries)
{
    return readBackup<StoreDatabase::Entries>(store, vfs) == entries;
}

} // namespace pf
