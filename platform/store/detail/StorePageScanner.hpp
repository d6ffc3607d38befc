#pragma once

#include "platform/store/StoreDatabase.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace pf::detail {

// Finds the store's records in the raw bytes of a database file whose b-tree no longer walks: every page that
// looks like a page of the entries table is read on its own, and every cell on it that decodes strictly as a
// (key, value) record of text is kept. The bytes are hostile: every size is checked against the page and the file,
// cells that overlap are dropped and overflow pages are read at most once, so the scan is linear in the file size.
class StorePageScanner {
public:
    struct Found {
        StoreDatabase::Changes entries;
        // The page size the records were found with; 0 when none was found.
        std::size_t pageSize = 0;
    };

    // The header's page size when the header still reads, else the size of 512 to 65536 bytes that finds the most
    // records. Of two records with one key, the one on the lower page is kept.
    static Found scan(std::string_view file);

private:
    StorePageScanner(std::string_view file, std::size_t pageSize, std::size_t usable);

    void markFreePages();
    void scanPages();
    void scanPage(std::uint32_t number);
    std::optional<std::string> payloadAt(std::string_view page, std::size_t offset, bool interior);
    bool appendOverflow(std::uint32_t first, std::uint64_t missing, std::string& payload);
    std::string_view page(std::uint32_t number) const;

    std::string_view m_file;
    std::size_t m_pageSize;
    std::size_t m_usable;
    std::uint32_t m_pageCount;
    // Free-list pages and overflow pages already read: never read again.
    std::vector<bool> m_skipped;
    StoreDatabase::Changes m_entries;
};

} // namespace pf::detail
