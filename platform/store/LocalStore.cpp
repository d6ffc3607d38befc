/*
 * Turns store names into database files in one folder and shares one open database per name. open
 * looks first in m_open, then refuses unusable names, then repeats a recent failure from
 * m_failedOpens, and only after that goes to the disk. The databases get the same failure log as
 * this class, and its clock also times the retries.
 */
#include "platform/store/LocalStore.hpp"

#include <cstdlib>
#include <pwd.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace pf {
namespace {

// Keeps the encoded name well inside the 255-byte file name limit.
constexpr std::size_t kMaxFileName = 200;

std::filesystem::path homeFolder()
{
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return home;
    }
    if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr) {
        return entry->pw_dir;
    }
    return std::filesystem::current_path();
}

} // namespace

LocalStore::LocalStore()
    : LocalStore(Settings{})
{
}

LocalStore::LocalStore(Settings settings)
    : m_folder(settings.folder.empty() ? defaultFolder() : std::move(settings.folder))
    , m_vfs(std::move(settings.vfs))
    , m_failures(std::make_shared<StoreFailureLog>(std::move(settings.now)))
{
}

std::filesystem::path LocalStore::defaultFolder()
{
    // Relative values of XDG_DATA_HOME are invalid and ignored, as the XDG base directory rules say.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && *data == '/') {
        return std::filesystem::path(data) / "pelmo";
    }
    return homeFolder() / ".local" / "share" / "pelmo";
}

// "a.b" becomes "a%2Eb.sqlite". '%' is itself encoded, as %25, so two different names never give
// the same result.
std::string LocalStore::fileNameFor(std::string_view name)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    for (const char c : name) {
        // Unsigned, because a negative char shifted right would index outside kHex.
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                           (byte >= '0' && byte <= '9') || byte == '_' || byte == '-';
        if (plain) {
            encoded += c;
        } else {
            encoded += '%';
            encoded += kHex[byte >> 4];
            encoded += kHex[byte & 0x0f];
        }
    }
    return encoded + ".sqlite";
}

Result<std::shared_ptr<StoreDatabase>> LocalStore::open(std::string_view name)
{
    if (auto open = stillOpen(name)) {
        return open;
    }
    if (name.empty()) {
        return Error{"store name is empty"};
    }
    const std::string fileName = fileNameFor(name);
    // Measured after encoding, where one byte can become three: 64 such bytes plus the suffix make
    // 199 and pass, 65 make 202 and fail.
    if (fileName.size() > kMaxFileName) {
        return Error{"store name too long: " + std::string(name.substr(0, 40)) + "..."};
    }
    // A repeat inside the interval returns the stored error without a new report; at exactly
    // RetryOpenAfter the file is tried again.
    if (auto failed = m_failedOpens.find(name);
        failed != m_failedOpens.end() && m_failures->now() - failed->second.at < RetryOpenAfter) {
        return Error{failed->second.error};
    }
    auto opened = openFile(name, fileName);
    if (!opened) {
        const std::string message = "store \"" + std::string(name) + "\": cannot open: " + opened.error();
        m_failures->report(message, message);
        m_failedOpens.insert_or_assign(std::string(name), FailedOpen{m_failures->now(), opened.error()});
        return opened;
    }
    m_failedOpens.erase(std::string(name));
    m_open.emplace(std::string(name), *opened);
    return opened;
}

// Erasing drops only this object's reference. A caller still holding the moved database keeps it,
// and its writes fail on their own hasMoved check.
std::shared_ptr<StoreDatabase> LocalStore::stillOpen(std::string_view name)
{
    const auto found = m_open.find(name);
    if (found == m_open.end()) {
        return nullptr;
    }
    if (!found->second->hasMoved()) {
        return found->second;
    }
    const std::string message = "store \"" + std::string(name) + "\": " + found->second->path().string() +
                                ": the file was deleted or replaced while open; opening the path again";
    m_failures->report(message, message);
    m_open.erase(found);
    return nullptr;
}

Result<std::shared_ptr<StoreDatabase>> LocalStore::openFile(std::string_view name, const std::string& fileName)
{
    std::error_code code;
    // An existing folder is no error here, so this runs before each real open and restores a
    // folder deleted in the meantime.
    std::filesystem::create_directories(m_folder, code);
    if (code) {
        return Error{"cannot create store folder " + m_folder.string() + ": " + code.message()};
    }
    return StoreDatabase::open(m_folder / fileName, {std::string(name), m_vfs, m_failures});
}

} // namespace pf
