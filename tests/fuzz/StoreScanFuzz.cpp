// Scans arbitrary bytes as a damaged store file: no input may crash the scan or make it read outside the bytes, and
// every record it finds must have the key shape the store writes and fit in the file.

#include "platform/store/detail/StorePageScanner.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    const auto found = pf::detail::StorePageScanner::scan(file);
    std::size_t bytes = 0;
    for (const auto& [key, value] : found.entries) {
        if (key.empty() || key.size() > 64 || !value) {
            std::abort();
        }
        bytes += key.size() + value->size();
    }
    if (bytes > size || (found.pageSize == 0) != found.entries.empty()) {
        std::abort();
    }
    return 0;
}
