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
// path with suffix appended to its last part.
std::filesystem::path withSuffix(const std::filesystem::path& path, std::string_view suffix);

} // namespace pf::detail
