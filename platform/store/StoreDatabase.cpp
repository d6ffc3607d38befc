/*
 * Keeps string entries in one SQLite table and looks after the file that holds them. open finishes
 * any interrupted salvage, then opens and checks the file; a corrupt one is rebuilt at a second
 * path from what can be read, swapped in and opened again. set and remove go through write as one
 * transaction, while readWhole also triggers the backup. Failed reads and writes go to the failure
 * log and come back as none or false.
 */
#include "platform/store/StoreDatabase.hpp"

#include "platform/core/Log.hpp"
#include "platform/store/StoreBackup.hpp"
#include "platform/store/StoreFailureLog.hpp"
#include "platform/store/StoreSalvage.hpp"
#include "platform/store/StoreSwap.hpp"
#include "platform/store/detail/DatabaseOpen.hpp"
#include "platform/store/detail/EntriesRead.hpp"
#include "platform/store/detail/FileSync.hpp"
#include "platform/store/detail/SqliteStatement.hpp"
#include "platform/store/detail/StoreSchema.hpp"

#include <sqlite3.h>

#include <system_error>
#include <utility>

namespace pf {
namespace {

using detail::OpenedDatabase;
using detail::queryText;
using detail::SqliteStatement;

// Extended codes hold the primary one in their low byte: 267 (SQLITE_CORRUPT_VTAB) masks to 11,
// SQLITE_CORRUPT. Other errors, such as a busy file, must not match, since open replaces the file
// on a match.
bool isCorruption(int rc)
{
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Opens the file, sets the journal and sync modes, makes the table and checks the file.
OpenedDatabase openAndPrepare(const std::filesystem::path& path, const std::string& vfs)
{
    OpenedDatabase opened = detail::openDatabase(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, vfs);
    if (opened.db == nullptr) {
        return opened;
    }
    sqlite3_extended_result_codes(opened.db, 1);
    sqlite3_busy_timeout(opened.db, StoreDatabase::BusyTimeoutMs);
    // Leaves db null, which is how callers see the failure, and keeps rc, which decides whether
    // open salvages.
    const auto fail = [&](int rc, std::string error) {
        opened.rc = rc;
        opened.error = std::move(error);
        sqlite3_close_v2(opened.db);
        opened.db = nullptr;
        return opened;
    };
    if (auto schema = detail::StoreSchema::check(opened.db); schema.rc != SQLITE_OK) {
        return fail(schema.rc, schema.error);
    }
    // SQLite answers with the mode in force and may keep the old one without an error, so the text
    // is compared too. That case gets SQLITE_ERROR, which does not count as corruption and starts
    // no salvage.
    if (auto mode = queryText(opened.db, "PRAGMA journal_mode=WAL"); !mode.ok || mode.text != "wal") {
        return fail(!mode.ok ? mode.rc : SQLITE_ERROR, !mode.ok ? mode.error : "journal mode stays " + mode.text);
    }
    // With FULL, WAL is synced at each commit, so a finished write survives a power cut. The
    // setting belongs to the connection, not the file, and is needed at every open.
    for (std::string_view sql : {
             std::string_view("PRAGMA synchronous=FULL"),
             std::string_view(detail::StoreSchema::CreateTable),
         }) {
        if (auto done = queryText(opened.db, sql); !done.ok) {
            return fail(done.rc, done.error);
        }
    }
    auto checked = queryText(opened.db, "PRAGMA quick_check");
    if (!checked.ok) {
        return fail(checked.rc, checked.error);
    }
    // Damage comes back as result text from a statement that succeeded, so the corruption code is
    // supplied here to make open salvage.
    if (checked.text != "ok") {
        return fail(SQLITE_CORRUPT, "integrity check: " + checked.text);
    }
    return opened;
}

} // namespace

Result<std::shared_ptr<StoreDatabase>> StoreDatabase::open(const std::filesystem::path& path, Options options)
{
    // reportFailure uses the log without a null check, so one must exist before a database object
    // is made.
    if (!options.failures) {
        options.failures = std::make_shared<StoreFailureLog>();
    }
    // Comes before openAndPrepare, which creates missing files and must not work on a
    // half-finished swap.
    if (auto resumed = StoreSwap::resume(path); !resumed) {
        return Error{path.string() + ": cannot finish the salvage an interrupted run left: " + resumed.error()};
    } else if (*resumed) {
        log(Level::Error, "store",
            "store \"" + options.name + "\": " + path.string() +
                ": finished the salvage an interrupted run left; damaged database moved to " + (*resumed)->string());
    }
    OpenedDatabase opened = openAndPrepare(path, options.vfs);
    // Recorded before a salvage can replace opened: true only if the original file passed its
    // checks.
    const bool sound = opened.db != nullptr;
    if (opened.db == nullptr && isCorruption(opened.rc)) {
        const StoreSalvage salvage = StoreSalvage::read(path, options.vfs);
        const auto rebuilt = StoreSwap::buildPath(path);
        // Leftovers of an earlier attempt would otherwise be opened as the new store, and their
        // entries kept among the salvaged ones.
        detail::removeDatabaseFiles(rebuilt);
        OpenedDatabase fresh = openAndPrepare(rebuilt, options.vfs);
        if (fresh.db == nullptr) {
            return Error{rebuilt.string() + ": cannot make the new store: " + fresh.error};
        }
        // The temporary object owns fresh.db and closes it once the condition is evaluated, before
        // the swap. Calling applyChanges directly puts the reason into the returned Error instead
        // of the failure log.
        if (std::string reason; !StoreDatabase(fresh.db, rebuilt, options).applyChanges(salvage.entries(), reason)) {
            return Error{rebuilt.string() + ": cannot fill the new store: " + reason};
        }
        // Reached only with the new store filled; the earlier error returns leave the damaged file
        // at its path.
        const auto aside = StoreSwap::swap(path);
        if (!aside) {
            return Error{path.string() + ": damaged database kept in place: " + aside.error()};
        }
        log(Level::Error, "store",
            "store \"" + options.name + "\": " + path.string() + ": damaged database (" + opened.error + ") moved to " +
                aside->string() + "; " + salvage.summary() + " into a new store");
        opened = openAndPrepare(path, options.vfs);
    }
    if (opened.db == nullptr) {
        return Error{path.string() + ": " + opened.error};
    }
    // The store is open and checked. A salvaged store is never backed up: its backup may hold what it lost.
    auto database = std::shared_ptr<StoreDatabase>(new StoreDatabase(opened.db, path, std::move(options)));
    database->m_backedUp = !sound;
    return database;
}

void StoreDatabase::backUpOnce(const Entries& entries)
{
    // An empty store leaves the flag unset, so a later read that finds entries can still back up,
    // and an existing backup is not overwritten with nothing.
    if (m_backedUp || entries.empty()) {
        return;
    }
    // Set before the attempt, so a failing backup is tried once per object, not at every
    // readWhole.
    m_backedUp = true;
    if (StoreBackup::holds(m_path, m_options.vfs, entries)) {
        return;
    }
    if (auto written = StoreBackup::write(m_db, m_path, m_options.vfs); !written) {
        reportFailure("backup", "", written.error());
    }
}

StoreDatabase::StoreDatabase(sqlite3* db, std::filesystem::path path, Options options)
    : m_db(db)
    , m_path(std::move(path))
    , m_options(std::move(options))
{
}

StoreDatabase::~StoreDatabase()
{
    sqlite3_close_v2(m_db);
}

// The first argument leaves out the detail: the same write error on keys "a" and "b" has one
// identity, while the message still names the keys.
void StoreDatabase::reportFailure(std::string_view operation, std::string_view detail, const std::string& reason) const
{
    m_options.failures->report(m_options.name + "|" + std::string(operation) + "|" + reason,
                               "store \"" + m_options.name + "\": " + m_path.string() + ": " + std::string(operation) +
                                   " failed" + std::string(detail) + ": " + reason);
}

std::optional<std::string> StoreDatabase::get(std::string_view key) const
{
    SqliteStatement statement(m_db, "SELECT value FROM entries WHERE key = ?1");
    statement.bind(1, key);
    if (statement.step()) {
        return statement.column(0);
    }
    // No row and an error both end step with false; done tells them apart. The caller gets none
    // for both, but only the error is reported.
    if (!statement.done()) {
        reportFailure("read", " (key \"" + std::string(key) + "\")", statement.error());
    }
    return std::nullopt;
}

// Applies all changes or none, in one transaction. A change without a value deletes its key, and
// deleting an absent key succeeds. reason is written only on failure.
bool StoreDatabase::applyChanges(const Changes& changes, std::string& reason)
{
    const auto run = [&](SqliteStatement& statement) {
        statement.step();
        if (!statement.done()) {
            reason = statement.error();
        }
        return statement.done();
    };
    // IMMEDIATE takes the write lock at the start, so a wait for another connection happens here
    // rather than midway through the changes.
    if (SqliteStatement begin(m_db, "BEGIN IMMEDIATE"); !run(begin)) {
        return false;
    }
    bool applied = true;
    for (auto change = changes.begin(); applied && change != changes.end(); ++change) {
        const auto& [key, value] = *change;
        SqliteStatement statement(m_db, value ? "INSERT OR REPLACE INTO entries (key, value) VALUES (?1, ?2)"
                                              : "DELETE FROM entries WHERE key = ?1");
        statement.bind(1, key);
        if (value) {
            statement.bind(2, *value);
        }
        applied = run(statement);
    }
    if (applied) {
        SqliteStatement commit(m_db, "COMMIT");
        applied = run(commit);
    }
    // After some errors SQLite has already rolled back and autocommit is on again, so a ROLLBACK
    // would itself fail. It bypasses run, which keeps the first error in reason.
    if (!applied && sqlite3_get_autocommit(m_db) == 0) {
        SqliteStatement rollback(m_db, "ROLLBACK");
        rollback.step();
    }
    return applied;
}

bool StoreDatabase::write(const Changes& changes)
{
    // Stands when hasMoved stops the write; a failing applyChanges overwrites it. Without that
    // check, changes would go into a file no longer found at the path.
    std::string reason = "the file was deleted or replaced since it was opened";
    if (!hasMoved() && applyChanges(changes, reason)) {
        return true;
    }
    std::string keys;
    for (const auto& change : changes) {
        keys += (keys.empty() ? "" : ", ") + ("\"" + change.first + "\"");
    }
    reportFailure("write", " (keys " + keys + ")", reason);
    return false;
}

bool StoreDatabase::set(std::string_view key, std::string_view value)
{
    return write({{std::string(key), std::string(value)}});
}

bool StoreDatabase::remove(std::string_view key)
{
    return write({{std::string(key), std::nullopt}});
}

std::optional<std::vector<std::string>> StoreDatabase::keys() const
{
    SqliteStatement statement(m_db, "SELECT key FROM entries ORDER BY key");
    std::vector<std::string> keys;
    while (statement.step()) {
        keys.push_back(statement.column(0));
    }
    // An error partway discards the keys read so far, so a partial list is never taken for the
    // whole.
    if (!statement.done()) {
        reportFailure("listing", "", statement.error());
        return std::nullopt;
    }
    return keys;
}

std::optional<StoreDatabase::Entries> StoreDatabase::readWhole()
{
    std::string reason;
    auto entries = detail::readAllEntries<Entries>(m_db, reason);
    if (!entries) {
        reportFailure("read", " (all entries)", reason);
        return std::nullopt;
    }
    // Reached only after every entry was read, so a store that fails to read never replaces its
    // backup.
    backUpOnce(*entries);
    return entries;
}

bool StoreDatabase::hasMoved() const
{
    int moved = 0;
    // If the query itself fails, the file counts as not moved and writes go on.
    return sqlite3_file_control(m_db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved != 0;
}

} // namespace pf
