/*
 * Judges whether an open database can serve as the store: a file with no schema objects passes,
 * and otherwise the columns of its entries table must match one expected string.
 */
#include "platform/store/detail/StoreSchema.hpp"

#include "platform/store/detail/SqliteStatement.hpp"

#include <sqlite3.h>

namespace pf::detail {
namespace {

// Each column as name:type:primary-key position, in order.
constexpr const char* kStoreColumns = "key:TEXT:1,value:TEXT:0";

} // namespace

StoreSchema::Check StoreSchema::check(sqlite3* db)
{
    const auto objects = queryText(db, "SELECT count(*) FROM sqlite_schema");
    if (!objects.ok) {
        return {objects.rc, objects.error};
    }
    if (objects.text == "0") {
        return {};
    }
    SqliteStatement columns(db, "SELECT name, upper(type), pk FROM pragma_table_info('entries') ORDER BY cid");
    std::string found;
    while (columns.step()) {
        found += (found.empty() ? "" : ",") + columns.column(0) + ":" + columns.column(1) + ":" + columns.column(2);
    }
    // The loop also ends when a step fails; without this test a read error would pass for a table
    // with fewer columns.
    if (!columns.done()) {
        return {columns.rc(), columns.error()};
    }
    if (found.empty()) {
        return {SQLITE_CORRUPT, "no entries table among the file's tables"};
    }
    if (found != kStoreColumns) {
        return {SQLITE_CORRUPT, "the entries table is not the store's (columns " + found + ")"};
    }
    return {};
}

} // namespace pf::detail
