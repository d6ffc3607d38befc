/*
 * Turns a logical file reference into a registry id, a transfer address and an embedded-content
 * key. address() resolves name and folder through the MySystem tables and appends the version;
 * embedName() strips such an address down to a key again.
 */
#include "framework/loading/file/MyFile.hpp"

#include "framework/shell/MySystem.hpp"

#include <algorithm>
#include <cctype>

namespace {

// The search resumes behind the inserted text, so that text is not scanned again. from must not be
// empty, or the loop would not end.
void replaceAll(std::string& text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

} // namespace

MyFile::MyFile(std::string name, std::optional<std::string> path, std::optional<std::string> version,
               std::optional<std::string> applicationDomainId)
    : name(std::move(name))
    , path(std::move(path))
    , version(std::move(version))
    , applicationDomainId(std::move(applicationDomainId))
{
}

// Version and class space are left out, so references that differ only in those share one registry
// entry. Path "img" and name "a.txt" give "img:a.txt".
std::string MyFile::id() const
{
    return path ? *path + ":" + name : name;
}

std::string MyFile::realName() const
{
    return MySystem::getTagFileName(name).value_or(name);
}

std::string MyFile::extensionOf(const std::string& name)
{
    std::string part = name.substr(0, name.find('?'));
    std::size_t dot = part.rfind('.');
    return dot == std::string::npos ? part : part.substr(dot + 1);
}

bool MyFile::isIMG() const
{
    std::string ext = extensionOf(realName());
    // Taken as unsigned char because std::tolower is undefined for negative values other than EOF.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == "png" || ext == "jpg" || ext == "jpeg" || ext == "gif";
}

std::string MyFile::toString() const
{
    auto field = [](const std::optional<std::string>& value) { return value.value_or("null"); };
    return name + ":" + field(path) + ":" + field(version) + ":" + field(applicationDomainId);
}

std::string MyFile::address(const std::optional<std::string>& defaultVersion, std::int64_t nowMs) const
{
    std::string fileName = realName();
    std::string folder;
    if (path) {
        folder = MySystem::getTagPath(*path).value_or(*path);
    } else {
        // Without a path the extension selects the folder; an unknown extension gives none.
        folder = MySystem::getExtPath(extensionOf(fileName)).value_or("");
    }
    std::string result;
    // A name with a scheme ignores the folder, and a folder with a scheme ignores the main path.
    // The parts are joined without a separator, so a folder has to bring its own trailing slash.
    if (fileName.find("://") != std::string::npos) {
        result = fileName;
    } else if (folder.find("://") != std::string::npos) {
        result = folder + fileName;
    } else {
        result = MySystem::mainPath() + folder + fileName;
    }
    // The file's own version beats the default, so "CACHE" on the file suppresses a default
    // version too. Version "7" turns "a.png" into "a.png?version=7" and "a.png?x=1" into
    // "a.png?x=1&version=7".
    std::optional<std::string> word = version ? version : defaultVersion;
    if (word && *word != VERSION_CACHE) {
        std::string value = *word == VERSION_NO_CACHE ? std::to_string(nowMs) : *word;
        result += result.find('?') == std::string::npos ? '?' : '&';
        result += "version=";
        result += value;
    }
    return result;
}

// The order matters: backslashes are turned first so that "..\" is recognised, "../" goes before
// "./" so that no stray dot remains, and dots become underscores last. "..\img\a.png?version=7"
// ends as "img/a_png".
std::string MyFile::embedName(const std::string& address)
{
    std::string result = address.substr(0, address.find('?'));
    if (std::size_t scheme = result.find("://"); scheme != std::string::npos) {
        result = result.substr(scheme + 3);
        result = result.substr(0, result.find("://"));
    }
    std::replace(result.begin(), result.end(), '\\', '/');
    replaceAll(result, "../", "");
    replaceAll(result, "./", "");
    std::replace(result.begin(), result.end(), '.', '_');
    return result;
}
