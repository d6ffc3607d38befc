#include "platform/core/ProcessMemory.hpp"

#include <fstream>
#include <unistd.h>

namespace pf {

std::optional<std::uint64_t> residentMemoryBytes()
{
    // Sizes in pages: the whole program, then its resident part.
    std::ifstream statm("/proc/self/statm");
    std::uint64_t programPages = 0;
    std::uint64_t residentPages = 0;
    if (!(statm >> programPages >> residentPages)) {
        return std::nullopt;
    }
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pageSize <= 0) {
        return std::nullopt;
    }
    return residentPages * static_cast<std::uint64_t>(pageSize);
}

} // namespace pf
