#pragma once

#include <filesystem>
#include <string>

namespace pf::detail {

// Waits until the file's bytes are on the disk; false (with the system's reason in error) when they cannot be.
bool syncFile(const std::filesystem::path& path, std::string& error);
// Waits until the folder's names (renames, new files) are on the disk.
bool syncFolder(const std::filesystem::path& folder, std::string& error);
// Renames from to to, replacing to; false with the reason in error.
bool renameFile(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error);
// The parts of a database file beside the file itself (suffixes), and the rollback journal.
inline constexpr const char* DatabaseFileParts[] = {"", "-wal", "-shm"};
// Removes the database at path with its journal files, whichever are there.
void removeDatabaseFiles(const std::filesystem::path& path);
// path with suffix appended to its last part.
std::filesystem::path withSuffix(const std::filesystem::path& path, std::string_view suffix);

} // namespace pf::detail
