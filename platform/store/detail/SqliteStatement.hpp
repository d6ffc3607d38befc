#pragma once

#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace pf::detail {

// A prepared statement, finalised on scope exit. Once a call fails, the later ones do nothing; rc() and error()
// tell why.
class SqliteStatement {
public:
    SqliteStatement(sqlite3* db, std::string_view sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    bool ok() const;
    // The statement ran to its end.
    bool done() const;
    int rc() const { return m_rc; }

    void bind(int index, std::string_view text);
    // True while there is a row; false when done or failed.
    bool step();
    // The column's bytes as they stand (empty for NULL).
    std::string column(int index) const;
    // SQLite's reason: the code's text, then the connection's message.
    std::string error() const;

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
    int m_rc = 0;
};

// SQLite's reason for rc: the code's text, then the connection's message when it says more.
std::string sqliteReason(int rc, sqlite3* db);

// Runs sql to its end and returns the first column of its first row ("" when there is none).
struct QueryResult {
    bool ok = true;
    int rc = 0;
    std::string text;
    std::string error;
};
QueryResult queryText(sqlite3* db, std::string_view sql);

} // namespace pf::detail
