/*
 * Makes the folder in the constructor and removes it in the destructor.
 */
#include "tests/support/TempFolder.hpp"

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>

namespace pf::test {

TempFolder::TempFolder(std::string_view prefix)
{
    // mkdtemp() replaces the X's in place, so pattern then holds the real name.
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a temporary folder " + pattern);
    }
    m_path = pattern;
}

TempFolder::~TempFolder()
{
    // Taking the error code keeps remove_all() from throwing here.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

} // namespace pf::test
