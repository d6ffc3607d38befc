/*
 * Wraps the system calls that make file changes last, turning a failure into false and a text, and
 * handles the names of a database's side files. A rename is sure to be on the disk only after its
 * folder is synced, so syncFolder has to follow it.
 */
#include "platform/store/detail/FileSync.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace pf::detail {
namespace {

bool syncOpened(const std::filesystem::path& path, int flags, std::string& error)
{
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open " + path.string() + " to sync it: " + std::strerror(errno);
        return false;
    }
    const bool synced = ::fsync(fd) == 0;
    if (!synced) {
        // The reason is taken from errno before close can change it.
        error = "cannot sync " + path.string() + ": " + std::strerror(errno);
    }
    ::close(fd);
    return synced;
}

} // namespace

bool syncFile(const std::filesystem::path& path, std::string& error)
{
    return syncOpened(path, O_RDONLY, error);
}

bool syncFolder(const std::filesystem::path& folder, std::string& error)
{
    // A bare file name has an empty parent path, which means the current folder.
    return syncOpened(folder.empty() ? std::filesystem::path(".") : folder, O_RDONLY | O_DIRECTORY, error);
}

bool renameFile(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error)
{
    std::error_code code;
    std::filesystem::rename(from, to, code);
    if (code) {
        error = "cannot rename " + from.string() + " to " + to.string() + ": " + code.message();
        return false;
    }
    return true;
}

void removeDatabaseFiles(const std::filesystem::path& path)
{
    // Errors are dropped file by file, so a missing one does not stop the rest.
    for (const char* part : {"", "-journal", "-wal", "-shm"}) {
        std::error_code ignored;
        std::filesystem::remove(withSuffix(path, part), ignored);
    }
}

std::filesystem::path withSuffix(const std::filesystem::path& path, std::string_view suffix)
{
    std::filesystem::path result = path;
    // Appends without a separator: store.db and -wal give store.db-wal.
    result += suffix;
    return result;
}

} // namespace pf::detail
