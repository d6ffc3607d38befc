#pragma once

#include <cstdint>
#include <optional>

namespace pf {

// The resident memory of this process in bytes, or none when the system does not tell it.
std::optional<std::uint64_t> residentMemoryBytes();

} // namespace pf
