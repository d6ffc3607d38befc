#pragma once

#include "platform/store/detail/SqliteStatement.hpp"

#include <optional>
#include <string>

namespace pf::detail {

// Adds every (key, value) row the statement gives to entries (a map of key to value), a key's first row winning.
// Returns whether the statement ran to its end; the rows read before a failure stay in entries.
template <typename Entries>
bool readEntryRows(SqliteStatement& statement, Entries& entries)
{
    while (statement.step()) {
        entries.emplace(statement.column(0), statement.column(1));
    }
    return statement.done();
}

// Every entry of the entries table; none when the read did not run to its end, with SQLite's reason in reason.
template <typename Entries>
std::optional<Entries> readAllEntries(sqlite3* db, std::string& reason)
{
    SqliteStatement statement(db, "SELECT key, value FROM entries");
    Entries entries;
    if (!readEntryRows(statement, entries)) {
        reason = statement.error();
        return std::nullopt;
    }
    return entries;
}

} // namespace pf::detail
