#pragma once

#include "platform/core/Result.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace pf {

// A file opened for reading only when it is a regular file within a size cap. A pipe, a device, a folder or a link
// to one is refused without blocking, and the size is checked before anything is allocated or read. Errors name
// the file: "missing", "not a regular file", "N bytes, over the cap of M bytes", "cannot be read: ...".
class RegularFile {
public:
    static Result<RegularFile> open(const std::filesystem::path& path, std::size_t maxBytes);
    // The whole file. One that grows while it is read is refused: no more than its size and one byte is read.
    static Result<std::string> read(const std::filesystem::path& path, std::size_t maxBytes);

    RegularFile(RegularFile&& other) noexcept;
    RegularFile& operator=(RegularFile&& other) noexcept;
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;
    ~RegularFile();

    // Open while this object lives.
    int descriptor() const { return m_descriptor; }
    // The size when it was opened.
    std::size_t size() const { return m_size; }

private:
    RegularFile(int descriptor, std::size_t size);

    int m_descriptor = -1;
    std::size_t m_size = 0;
};

} // namespace pf
