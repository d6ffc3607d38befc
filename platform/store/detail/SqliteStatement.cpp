/*
 * Runs SQLite statements around one kept result code: preparing sets it, bind and step go on only
 * while it is no error, and done and error read it afterwards. A caller can therefore loop over
 * step and ask once at the end whether all went well.
 */
#include "platform/store/detail/SqliteStatement.hpp"

#include <sqlite3.h>

namespace pf::detail {

SqliteStatement::SqliteStatement(sqlite3* db, std::string_view sql)
    : m_db(db)
{
    m_rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &m_stmt, nullptr);
}

SqliteStatement::~SqliteStatement()
{
    // Finalising null does nothing, so a failed prepare needs no branch.
    sqlite3_finalize(m_stmt);
}

bool SqliteStatement::ok() const
{
    return m_rc == SQLITE_OK || m_rc == SQLITE_ROW || m_rc == SQLITE_DONE;
}

bool SqliteStatement::done() const
{
    return m_rc == SQLITE_DONE;
}

void SqliteStatement::bind(int index, std::string_view text)
{
    if (ok()) {
        // SQLITE_TRANSIENT makes SQLite copy the text, so the view need not outlive the call.
        m_rc = sqlite3_bind_text64(m_stmt, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
}

bool SqliteStatement::step()
{
    if (!ok()) {
        return false;
    }
    m_rc = sqlite3_step(m_stmt);
    return m_rc == SQLITE_ROW;
}

std::string SqliteStatement::column(int index) const
{
    // The pointer is fetched before the size, as a conversion could change both; copying by size
    // keeps embedded zeros.
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(m_stmt, index));
    const int size = sqlite3_column_bytes(m_stmt, index);
    return bytes == nullptr ? std::string() : std::string(bytes, static_cast<std::size_t>(size));
}

std::string SqliteStatement::error() const
{
    return sqliteReason(m_rc, m_db);
}

std::string sqliteReason(int rc, sqlite3* db)
{
    const std::string code = sqlite3_errstr(rc);
    const std::string message = db != nullptr ? sqlite3_errmsg(db) : "";
    return message.empty() || message == code ? code : code + ": " + message;
}

QueryResult queryText(sqlite3* db, std::string_view sql)
{
    SqliteStatement statement(db, sql);
    QueryResult result;
    if (statement.step()) {
        result.text = statement.column(0);
        // An error may come only at a later row, so the statement is run to its end before done is
        // asked.
        while (statement.step()) {
        }
    }
    if (!statement.done()) {
        result.ok = false;
        result.rc = statement.rc();
        result.error = statement.error();
    }
    return result;
}

} // namespace pf::detail
