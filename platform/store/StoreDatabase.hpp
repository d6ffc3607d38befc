#pragma once

#include "platform/core/Result.hpp"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace pf {

class StoreFailureLog;

// One named key-value store: string keys to string values in one SQLite database file.
// Every write is one transaction, committed and synced (WAL, synchronous=FULL) before the call returns. No call
// waits more than BusyTimeoutMs for a lock another connection holds: it fails as busy instead.
// Values are bytes: UTF-8, empty strings and embedded zeros come back as written. Every failure to open, read or
// write is said through the failure log with the store's name, the file and SQLite's reason.
class StoreDatabase {
public:
    struct Options {
        // The store's name, as the log names it.
        std::string name;
        // The SQLite VFS the file is opened through; empty: the default one.
        std::string vfs;
        // Where failures are said; null: a log of this database's own.
        std::shared_ptr<StoreFailureLog> failures;
    };
    // Key to new value; none deletes the key.
    using Changes = std::map<std::string, std::optional<std::string>, std::less<>>;
    using Entries = std::map<std::string, std::string, std::less<>>;

    static constexpr int BusyTimeoutMs = 5;

    // Opens or creates the database at path. A file that is not a sound database, or whose entries table is not
    // the store's, is rebuilt (StoreSalvage): every entry that still reads goes into a new file that takes its place
    // (StoreSwap), and the damaged one is renamed aside (path + ".corrupt-" + epoch ms, with its -wal and -shm
    // files), with an error line saying how many entries were kept, where from, and whether some were lost. A sound
    // file is backed up when it is first read whole (readWhole). A file that cannot be opened or created at all is an
    // Error and stays as it is.
    static Result<std::shared_ptr<StoreDatabase>> open(const std::filesystem::path& path, Options options);

    ~StoreDatabase();
    StoreDatabase(const StoreDatabase&) = delete;
    StoreDatabase& operator=(const StoreDatabase&) = delete;

    // The value of key, or none when it is missing or cannot be read.
    std::optional<std::string> get(std::string_view key) const;
    // Applies every change in one transaction; returns whether all of them are on the disk (else none is).
    [[nodiscard]] bool write(const Changes& changes);
    // Writes key = value; returns whether it is on the disk.
    [[nodiscard]] bool set(std::string_view key, std::string_view value);
    // Deletes key (a missing key is no error); returns whether the deletion is on the disk.
    [[nodiscard]] bool remove(std::string_view key);
    // All keys, in byte order; none when they cannot be listed.
    std::optional<std::vector<std::string>> keys() const;
    // Every entry, read in one transaction; none when they cannot be read. The first whole read of a store that
    // opened sound copies it to its backup (StoreBackup), which a later salvage draws on, unless the backup already
    // holds exactly these entries; an empty store is not copied, so that it never replaces a backup with entries.
    std::optional<Entries> readWhole();
    // Whether the file at path is no longer the one open (deleted, renamed or replaced). Writes then fail.
    bool hasMoved() const;

    const std::filesystem::path& path() const { return m_path; }

private:
    StoreDatabase(sqlite3* db, std::filesystem::path path, Options options);

    void backUpOnce(const Entries& entries);
    void reportFailure(std::string_view operation, std::string_view detail, const std::string& reason) const;
    bool applyChanges(const Changes& changes, std::string& reason);

    sqlite3* m_db;
    std::filesystem::path m_path;
    Options m_options;
    bool m_backedUp = false;
};

} // namespace pf
