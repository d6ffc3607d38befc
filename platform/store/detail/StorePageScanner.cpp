/*
 * Recovers key-value records from the raw bytes of a SQLite file without following its tree, so
 * that records stay within reach when the pages leading to them are damaged. A scan takes the page
 * size from the header, or tries each possible size when that yields nothing. It then cuts index
 * pages into cells and decodes those that hold two text columns. The free list walk and the
 * overflow reader share m_skipped, and a page marked there is not scanned afterwards.
 */
#include "platform/store/detail/StorePageScanner.hpp"

#include <algorithm>
#include <cstring>
#include <limits>

namespace pf::detail {
namespace {

constexpr std::size_t kHeaderSize = 100;
// The length is given because the zero byte at the end belongs to the magic.
constexpr std::string_view kMagic{"SQLite format 3\0", 16};
constexpr std::size_t kMinPageSize = 512;
constexpr std::size_t kMaxPageSize = 65536;
// The smallest usable page size the file format allows.
constexpr std::size_t kMinUsable = 480;
// SQLite keeps the rows of a WITHOUT ROWID table on index pages, the interior ones included, so
// both types are scanned.
constexpr unsigned char kIndexInterior = 0x02;
constexpr unsigned char kIndexLeaf = 0x0a;
// A record of two text columns: the header's size, then two serial types of at most 9 bytes each.
constexpr std::uint64_t kMinRecordHeader = 3;
constexpr std::uint64_t kMaxRecordHeader = 19;
constexpr std::uint64_t kFirstTextType = 13;
// The keys the store is given: printable ASCII (slot numbers, "global").
constexpr std::size_t kMaxKeySize = 64;

// The width is at most 4 for a 32-bit result, and callers check first that the bytes are there.
// Bytes 0x10 0x00 give 4096.
std::uint32_t readBig(std::string_view bytes, std::size_t offset, std::size_t width)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < width; ++i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[offset + i]);
    }
    return value;
}

// A varint of at most 9 bytes that ends before limit.
std::optional<std::uint64_t> readVarint(std::string_view bytes, std::size_t& pos, std::size_t limit)
{
    std::uint64_t value = 0;
    for (int i = 0; i < 9; ++i) {
        if (pos >= limit) {
            return std::nullopt;
        }
        const auto byte = static_cast<unsigned char>(bytes[pos++]);
        // Eight bytes give 7 bits each and the ninth all 8, which makes 64. A shorter case: 0x81
        // 0x05 is 1 * 128 + 5 = 133.
        if (i == 8) {
            return (value << 8) | byte;
        }
        value = (value << 7) | (byte & 0x7f);
        if ((byte & 0x80) == 0) {
            return value;
        }
    }
    return std::nullopt;
}

// How much of a payload an index page holds itself; the rest is on overflow pages.
std::uint64_t localSize(std::uint64_t payload, std::size_t usable)
{
    const std::uint64_t most = (usable - 12) * 64 / 255 - 23;
    const std::uint64_t least = (usable - 12) * 32 / 255 - 23;
    if (payload <= most) {
        return payload;
    }
    // Sizes the local part so that the rest fills whole overflow pages where it can. With 4096
    // usable bytes most is 1002 and least 489: a payload of 5000 keeps 489 + 4511 % 4092 = 908 and
    // spills exactly 4092, while one of 2000 would keep too much and falls back to 489.
    const std::uint64_t local = least + (payload - least) % (usable - 4);
    return local <= most ? local : least;
}

// A strict test, since stray bytes can have the shape of a record.
bool isStoreKey(std::string_view key)
{
    return !key.empty() && key.size() <= kMaxKeySize &&
           std::all_of(key.begin(), key.end(), [](char c) { return c >= 0x20 && c <= 0x7e; });
}

// A (key, value) record whose two columns are text and fill the payload exactly.
std::optional<std::pair<std::string, std::string>> decodeRecord(std::string_view payload)
{
    std::size_t pos = 0;
    const auto headerSize = readVarint(payload, pos, payload.size());
    if (!headerSize || *headerSize < kMinRecordHeader || *headerSize > kMaxRecordHeader ||
        *headerSize > payload.size()) {
        return std::nullopt;
    }
    const auto end = static_cast<std::size_t>(*headerSize);
    const auto keyType = readVarint(payload, pos, end);
    const auto valueType = readVarint(payload, pos, end);
    // The header must end right after the second type, which turns down records with more columns.
    // Text types are odd.
    if (!keyType || !valueType || pos != end || *keyType < kFirstTextType || *valueType < kFirstTextType ||
        *keyType % 2 == 0 || *valueType % 2 == 0) {
        return std::nullopt;
    }
    // A text of n bytes has type 13 + 2n. Key "global" and value "abc" have types 25 and 19, so 6
    // and 3 bytes follow a header of 3, and the payload must be 12 bytes long.
    const std::uint64_t keySize = (*keyType - kFirstTextType) / 2;
    const std::uint64_t valueSize = (*valueType - kFirstTextType) / 2;
    if (keySize > kMaxKeySize || end + keySize + valueSize != payload.size()) {
        return std::nullopt;
    }
    const std::string_view key = payload.substr(end, keySize);
    if (!isStoreKey(key)) {
        return std::nullopt;
    }
    return std::pair{std::string(key), std::string(payload.substr(end + keySize))};
}

// The bytes a cell takes up in its page, end excluded, with its overflow page number if it has
// one.
struct Cell {
    std::size_t start = 0;
    std::size_t end = 0;
};

} // namespace

StorePageScanner::Found StorePageScanner::scan(std::string_view file)
{
    if (file.size() >= kHeaderSize && file.substr(0, kMagic.size()) == kMagic) {
        const std::size_t stored = readBig(file, 16, 2);
        // 65536 does not fit in the two bytes, so the format writes it as 1.
        const std::size_t pageSize = stored == 1 ? kMaxPageSize : stored;
        const std::size_t reserved = static_cast<unsigned char>(file[20]);
        // The size is known to be at least 512 before reserved, at most 255, is taken off, so the
        // subtraction cannot wrap.
        const bool valid = pageSize >= kMinPageSize && pageSize <= kMaxPageSize && (pageSize & (pageSize - 1)) == 0 &&
                           pageSize - reserved >= kMinUsable;
        if (valid) {
            StorePageScanner scanner(file, pageSize, pageSize - reserved);
            scanner.markFreePages();
            scanner.scanPages();
            if (!scanner.m_entries.empty()) {
                return {std::move(scanner.m_entries), pageSize};
            }
        }
    }
    // Reached when the header is no use or its page size gave no entries. The size that yields the
    // most entries wins, and on a tie the smaller one stays.
    Found best;
    for (std::size_t pageSize = kMinPageSize; pageSize <= kMaxPageSize; pageSize *= 2) {
        StorePageScanner scanner(file, pageSize, pageSize);
        scanner.scanPages();
        if (scanner.m_entries.size() > best.entries.size()) {
            best = {std::move(scanner.m_entries), pageSize};
        }
    }
    return best;
}

StorePageScanner::StorePageScanner(std::string_view file, std::size_t pageSize, std::size_t usable)
    : m_file(file)
    , m_pageSize(pageSize)
    , m_usable(usable)
    , m_pageCount(static_cast<std::uint32_t>(
          std::min<std::size_t>((file.size() + pageSize - 1) / pageSize, std::numeric_limits<std::uint32_t>::max())))
    , m_skipped(static_cast<std::size_t>(m_pageCount) + 1, false)
{
}

// The number must lie between 1 and m_pageCount. The last page may be short, so callers bound
// their reads by the size of the view.
std::string_view StorePageScanner::page(std::uint32_t number) const
{
    const std::size_t offset = static_cast<std::size_t>(number - 1) * m_pageSize;
    return m_file.substr(offset, std::min(m_pageSize, m_file.size() - offset));
}

// Pages on the free list hold records deleted or rewritten since: they must not come back.
void StorePageScanner::markFreePages()
{
    std::uint32_t trunk = readBig(m_file, 32, 4);
    // A trunk page holds the next trunk's number, a count and then that many leaf numbers.
    // Stopping at a marked page keeps a chain that loops back from running forever.
    while (trunk >= 2 && trunk <= m_pageCount && !m_skipped[trunk]) {
        m_skipped[trunk] = true;
        const std::string_view bytes = page(trunk);
        const std::size_t limit = std::min(m_usable, bytes.size());
        if (limit < 8) {
            return;
        }
        // The stored count is capped at what fits: 4096 usable bytes have room for (4096 - 8) / 4
        // = 1022 numbers.
        const std::size_t count = std::min<std::size_t>(readBig(bytes, 4, 4), (limit - 8) / 4);
        for (std::size_t i = 0; i < count; ++i) {
            if (const std::uint32_t leaf = readBig(bytes, 8 + 4 * i, 4); leaf >= 2 && leaf <= m_pageCount) {
                m_skipped[leaf] = true;
            }
        }
        trunk = readBig(bytes, 0, 4);
    }
}

// Page 1 holds the schema, never the entries.
void StorePageScanner::scanPages()
{
    for (std::uint32_t number = 2; number <= m_pageCount; ++number) {
        if (!m_skipped[number]) {
            scanPage(number);
        }
    }
}

void StorePageScanner::scanPage(std::uint32_t number)
{
    const std::string_view bytes = page(number);
    const auto type = static_cast<unsigned char>(bytes[0]);
    if (type != kIndexLeaf && type != kIndexInterior) {
        return;
    }
    const bool interior = type == kIndexInterior;
    // An interior page has 4 more header bytes for its rightmost child, and each of its cells
    // starts with a 4-byte child number.
    const std::size_t header = interior ? 12 : 8;
    const std::size_t limit = std::min(m_usable, bytes.size());
    if (limit < header) {
        return;
    }
    const std::size_t count = readBig(bytes, 3, 2);
    const std::size_t contentStart = header + 2 * count;
    if (contentStart > limit) {
        return;
    }
    std::vector<Cell> cells;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t start = readBig(bytes, header + 2 * i, 2);
        std::size_t pos = start + (interior ? 4 : 0);
        if (start < contentStart || pos >= limit) {
            continue;
        }
        const auto payload = readVarint(bytes, pos, limit);
        // No payload can exceed the file, and this bound keeps absurd sizes out of the sums below.
        if (!payload || *payload > m_file.size()) {
            continue;
        }
        const std::uint64_t local = localSize(*payload, m_usable);
        const std::uint64_t end = pos + local + (local < *payload ? 4 : 0);
        if (end <= limit) {
            cells.push_back({start, static_cast<std::size_t>(end)});
        }
    }
    std::sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) { return a.start < b.start; });
    // Cells are taken in order of position and overlapping ones dropped, so bad pointers cannot
    // yield the same bytes twice. After a cell at 100 to 140, one starting at 120 is passed over
    // and one at 140 is taken.
    std::size_t taken = contentStart;
    for (const Cell& cell : cells) {
        if (cell.start < taken) {
            continue;
        }
        taken = cell.end;
        if (auto payload = payloadAt(bytes, cell.start, interior)) {
            if (auto record = decodeRecord(*payload)) {
                m_entries.emplace(std::move(record->first), std::move(record->second));
            }
        }
    }
}

std::optional<std::string> StorePageScanner::payloadAt(std::string_view bytes, std::size_t offset, bool interior)
{
    std::size_t pos = offset + (interior ? 4 : 0);
    // Needs no check: scanPage keeps only cells whose size it has already read at this place,
    // within a limit no larger than this one.
    const std::uint64_t size = *readVarint(bytes, pos, bytes.size());
    const std::uint64_t local = localSize(size, m_usable);
    std::string payload(bytes.substr(pos, local));
    if (local < size && !appendOverflow(readBig(bytes, pos + local, 4), size - local, payload)) {
        return std::nullopt;
    }
    return payload;
}

bool StorePageScanner::appendOverflow(std::uint32_t first, std::uint64_t missing, std::string& payload)
{
    std::uint32_t number = first;
    while (missing > 0) {
        if (number < 2 || number > m_pageCount || m_skipped[number]) {
            return false;
        }
        // Marking the page ends a chain that loops, and keeps it from serving a second record or
        // being scanned later as an index page.
        m_skipped[number] = true;
        const std::string_view bytes = page(number);
        const std::size_t limit = std::min(m_usable, bytes.size());
        if (limit <= 4) {
            return false;
        }
        // The first 4 bytes link to the next page, so 4096 usable bytes carry 4092: 5000 missing
        // bytes take 4092, then 908.
        const std::size_t taken = std::min<std::uint64_t>(missing, limit - 4);
        payload.append(bytes.substr(4, taken));
        missing -= taken;
        number = readBig(bytes, 0, 4);
    }
    return true;
}

} // namespace pf::detail
