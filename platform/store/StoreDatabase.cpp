#include "platform/store/StoreDatabase.hpp"

#include "platform/core/Log.hpp"

#include <sqlite3.h>

#include <chrono>
#include <system_error>
#include <utility>

namespace pf {
namespace {

constexpr std::string_view kTag = "store";
constexpr int kBusyTimeoutMs = 1000;

// A prepared statement, finalised on scope exit.
class Statement {
public:
    Statement(sqlite3* db, std::string_view sql)
        : m_db(db)
    {
        m_rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &m_stmt, nullptr);
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return m_rc == SQLITE_OK || m_rc == SQLITE_ROW || m_rc == SQLITE_DONE; }
    int rc() const { return m_rc; }

    void bind(int index, std::string_view text)
    {
        if (ok()) {
            m_rc = sqlite3_bind_text64(m_stmt, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        }
    }
    // True while there is a row; false when done or failed (see rc()).
    bool step()
    {
        if (!ok()) {
            return false;
        }
        m_rc = sqlite3_step(m_stmt);
        return m_rc == SQLITE_ROW;
    }
    std::string column(int index) const
    {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(m_stmt, index));
        const int size = sqlite3_column_bytes(m_stmt, index);
        return bytes == nullptr ? std::string() : std::string(bytes, static_cast<std::size_t>(size));
    }
    std::string error() const { return std::string(sqlite3_errstr(m_rc)) + ": " + sqlite3_errmsg(m_db); }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
    int m_rc = SQLITE_OK;
};

// Runs sql and returns its first column of the first row ("" when there is none), or the failing code.
struct QueryResult {
    int rc = SQLITE_OK;
    std::string text;
    std::string error;
};

QueryResult queryText(sqlite3* db, std::string_view sql)
{
    Statement statement(db, sql);
    QueryResult result;
    if (statement.step()) {
        result.text = statement.column(0);
    }
    if (!statement.ok()) {
        result.rc = statement.rc();
        result.error = statement.error();
    }
    return result;
}

bool isCorruption(int rc)
{
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

struct Opened {
    sqlite3* db = nullptr;
    int rc = SQLITE_OK;
    std::string error;
};

// Opens the file, sets the journal and sync modes, makes the table and checks the file.
Opened openAndPrepare(const std::filesystem::path& path)
{
    Opened opened;
    opened.rc = sqlite3_open_v2(path.c_str(), &opened.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (opened.rc != SQLITE_OK) {
        opened.error = opened.db != nullptr ? sqlite3_errmsg(opened.db) : sqlite3_errstr(opened.rc);
        sqlite3_close_v2(opened.db);
        opened.db = nullptr;
        return opened;
    }
    sqlite3_extended_result_codes(opened.db, 1);
    sqlite3_busy_timeout(opened.db, kBusyTimeoutMs);
    const auto fail = [&](int rc, std::string error) {
        opened.rc = rc;
        opened.error = std::move(error);
        sqlite3_close_v2(opened.db);
        opened.db = nullptr;
        return opened;
    };
    if (auto mode = queryText(opened.db, "PRAGMA journal_mode=WAL"); mode.rc != SQLITE_OK || mode.text != "wal") {
        return fail(mode.rc != SQLITE_OK ? mode.rc : SQLITE_ERROR,
                    mode.rc != SQLITE_OK ? mode.error : "journal mode stays " + mode.text);
    }
    for (std::string_view sql : {
             std::string_view("PRAGMA synchronous=FULL"),
             std::string_view("CREATE TABLE IF NOT EXISTS entries (key TEXT PRIMARY KEY NOT NULL, "
                              "value TEXT NOT NULL) WITHOUT ROWID"),
         }) {
        if (auto done = queryText(opened.db, sql); done.rc != SQLITE_OK) {
            return fail(done.rc, done.error);
        }
    }
    auto checked = queryText(opened.db, "PRAGMA quick_check");
    if (checked.rc != SQLITE_OK) {
        return fail(checked.rc, checked.error);
    }
    if (checked.text != "ok") {
        return fail(SQLITE_CORRUPT, "integrity check: " + checked.text);
    }
    return opened;
}

// Renames the database and its journal files to path + suffix, so that nothing is deleted.
bool moveAside(const std::filesystem::path& path, const std::string& suffix, std::string& error)
{
    for (const char* part : {"", "-wal", "-shm"}) {
        std::filesystem::path from = path;
        from += part;
        std::error_code code;
        if (!std::filesystem::exists(from, code)) {
            continue;
        }
        std::filesystem::path to = path;
        to += suffix;
        to += part;
        std::filesystem::rename(from, to, code);
        if (code) {
            error = "cannot rename " + from.string() + ": " + code.message();
            return false;
        }
    }
    return true;
}

} // namespace

Result<std::shared_ptr<StoreDatabase>> StoreDatabase::open(const std::filesystem::path& path)
{
    Opened opened = openAndPrepare(path);
    if (opened.db == nullptr && isCorruption(opened.rc)) {
        const auto stamp =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
                .count();
        const std::string suffix = ".corrupt-" + std::to_string(stamp);
        std::string error;
        if (!moveAside(path, suffix, error)) {
            return Error{path.string() + ": damaged database kept in place: " + error};
        }
        log(Level::Error, kTag,
            path.string() + ": damaged database (" + opened.error + ") moved to " + path.string() + suffix +
                "; starting an empty store");
        opened = openAndPrepare(path);
    }
    if (opened.db == nullptr) {
        return Error{path.string() + ": " + opened.error};
    }
    return std::shared_ptr<StoreDatabase>(new StoreDatabase(opened.db, path));
}

StoreDatabase::StoreDatabase(sqlite3* db, std::filesystem::path path)
    : m_db(db)
    , m_path(std::move(path))
{
}

StoreDatabase::~StoreDatabase()
{
    sqlite3_close_v2(m_db);
}

std::optional<std::string> StoreDatabase::get(std::string_view key) const
{
    Statement statement(m_db, "SELECT value FROM entries WHERE key = ?1");
    statement.bind(1, key);
    if (statement.step()) {
        return statement.column(0);
    }
    if (!statement.ok()) {
        log(Level::Error, kTag, m_path.string() + ": read failed: " + statement.error());
    }
    return std::nullopt;
}

bool StoreDatabase::set(std::string_view key, std::string_view value)
{
    Statement statement(m_db, "INSERT OR REPLACE INTO entries (key, value) VALUES (?1, ?2)");
    statement.bind(1, key);
    statement.bind(2, value);
    statement.step();
    if (statement.rc() != SQLITE_DONE) {
        log(Level::Error, kTag, m_path.string() + ": write failed: " + statement.error());
        return false;
    }
    return true;
}

bool StoreDatabase::remove(std::string_view key)
{
    Statement statement(m_db, "DELETE FROM entries WHERE key = ?1");
    statement.bind(1, key);
    statement.step();
    if (statement.rc() != SQLITE_DONE) {
        log(Level::Error, kTag, m_path.string() + ": delete failed: " + statement.error());
        return false;
    }
    return true;
}

std::vector<std::string> StoreDatabase::keys() const
{
    Statement statement(m_db, "SELECT key FROM entries ORDER BY key");
    std::vector<std::string> keys;
    while (statement.step()) {
        keys.push_back(statement.column(0));
    }
    if (statement.rc() != SQLITE_DONE) {
        log(Level::Error, kTag, m_path.string() + ": listing failed: " + statement.error());
    }
    return keys;
}

} // namespace pf
