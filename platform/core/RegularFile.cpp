/*
 * Opens a file, checks its kind and size on the open descriptor, and reads it whole if asked. open
 * wraps the descriptor in an object at once, and that object closes it on each way out. read
 * builds on open and asks for one byte more than the recorded size to notice growth. Failures come
 * back as an Error that starts with the path.
 */
#include "platform/core/RegularFile.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace pf {
namespace {

Error failure(const std::filesystem::path& path, const std::string& why)
{
    return Error{path.string() + ": " + why};
}

Error systemFailure(const std::filesystem::path& path, int error)
{
    return failure(path, error == ENOENT ? "missing" : std::string("cannot be read: ") + std::strerror(error));
}

// Fills buffer from the descriptor until it is full or the file ends; the bytes read, or -1 (errno set).
ssize_t readFully(int descriptor, char* buffer, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::read(descriptor, buffer + done, size - done);
        // A signal interrupted the call before any byte was read, so the same read is tried again.
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return -1;
        }
        if (got == 0) {
            break;
        }
        // read may return fewer bytes than asked for, so the loop goes on from the new offset.
        done += static_cast<std::size_t>(got);
    }
    return static_cast<ssize_t>(done);
}

} // namespace

RegularFile::RegularFile(int descriptor, std::size_t size)
    : m_descriptor(descriptor)
    , m_size(size)
{
}

RegularFile::RegularFile(RegularFile&& other) noexcept
    : m_descriptor(std::exchange(other.m_descriptor, -1))
    , m_size(other.m_size)
{
}

RegularFile& RegularFile::operator=(RegularFile&& other) noexcept
{
    if (this != &other) {
        // The descriptor held so far is closed first, or it would leak when overwritten.
        if (m_descriptor >= 0) {
            ::close(m_descriptor);
        }
        m_descriptor = std::exchange(other.m_descriptor, -1);
        m_size = other.m_size;
    }
    return *this;
}

RegularFile::~RegularFile()
{
    if (m_descriptor >= 0) {
        ::close(m_descriptor);
    }
}

Result<RegularFile> RegularFile::open(const std::filesystem::path& path, std::size_t maxBytes)
{
    // Non-blocking, so that opening a pipe without a writer returns at once; the descriptor is checked before use.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) {
        return systemFailure(path, errno);
    }
    // Owned from here on, so the error returns below close it; the size is filled in after the
    // checks.
    RegularFile file(descriptor, 0);
    struct stat status {};
    // Asked of the descriptor, not the path, so the answer is about the very file that was opened
    // even if the path is replaced meanwhile.
    if (::fstat(descriptor, &status) != 0) {
        return systemFailure(path, errno);
    }
    if (!S_ISREG(status.st_mode)) {
        return failure(path, "not a regular file");
    }
    const auto size = static_cast<std::uintmax_t>(status.st_size);
    // A file of exactly maxBytes is accepted.
    if (size > maxBytes) {
        return failure(path, std::to_string(size) + " bytes, over the cap of " + std::to_string(maxBytes) + " bytes");
    }
    file.m_size = static_cast<std::size_t>(size);
    return file;
}

Result<std::string> RegularFile::read(const std::filesystem::path& path, std::size_t maxBytes)
{
    auto file = open(path, maxBytes);
    if (!file) {
        return Error{file.error()};
    }
    // For a recorded size of 100 the buffer has 101 bytes: reading 101 means the file grew,
    // reading 100 or fewer means its end was reached.
    std::string bytes(file->size() + 1, '\0');
    const ssize_t got = readFully(file->descriptor(), bytes.data(), bytes.size());
    if (got < 0) {
        return systemFailure(path, errno);
    }
    if (static_cast<std::size_t>(got) > file->size()) {
        return failure(path, "grew while it was read");
    }
    // Drops the spare byte, and more if the file shrank: 60 bytes read of 100 give a text of 60,
    // not an error.
    bytes.resize(static_cast<std::size_t>(got));
    return bytes;
}

} // namespace pf
