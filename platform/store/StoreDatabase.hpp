#pragma once

#include "platform/core/Result.hpp"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace pf {

// One named key-value store: string keys to string values in one SQLite database file.
// Every write is one transaction, committed and synced (WAL, synchronous=FULL) before the call returns.
// Values are bytes: UTF-8, empty strings and embedded zeros come back as written.
class StoreDatabase {
public:
    // Opens or creates the database at path. A file that is not a sound database is renamed aside
    // (path + ".corrupt-" + epoch ms, with its -wal and -shm files) with an error trace, and a new empty one
    // takes its place. A file that cannot be opened or created at all is an Error.
    static Result<std::shared_ptr<StoreDatabase>> open(const std::filesystem::path& path);

    ~StoreDatabase();
    StoreDatabase(const StoreDatabase&) = delete;
    StoreDatabase& operator=(const StoreDatabase&) = delete;

    // The value of key, or none when it is missing (or cannot be read: an error trace).
    std::optional<std::string> get(std::string_view key) const;
    // Writes key = value; returns whether it is on the disk.
    [[nodiscard]] bool set(std::string_view key, std::string_view value);
    // Deletes key (a missing key is no error); returns whether the deletion is on the disk.
    [[nodiscard]] bool remove(std::string_view key);
    // All keys, in byte order.
    std::vector<std::string> keys() const;

    const std::filesystem::path& path() const { return m_path; }

private:
    StoreDatabase(sqlite3* db, std::filesystem::path path);

    sqlite3* m_db;
    std::filesystem::path m_path;
};

} // namespace pf
