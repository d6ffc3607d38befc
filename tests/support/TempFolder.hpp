#pragma once

#include <filesystem>
#include <string_view>

namespace pf::test {

// A new empty folder under the system's temporary folder, removed with all it holds when this object goes.
class TempFolder {
public:
    // Throws std::runtime_error when the folder cannot be made.
    explicit TempFolder(std::string_view prefix);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

} // namespace pf::test
