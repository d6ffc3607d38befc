#pragma once

#include <cstdint>
#include <optional>
#include <string>

// A file reference: a logical name, an optional folder or folder tag, a version word and a class-space id.
// Immutable once made.
class MyFile {
public:
    static constexpr const char* VERSION_CACHE = "CACHE";
    static constexpr const char* VERSION_NO_CACHE = "NO-CACHE";

    explicit MyFile(std::string name, std::optional<std::string> path = std::nullopt,
                    std::optional<std::string> version = std::nullopt,
                    std::optional<std::string> applicationDomainId = std::nullopt);

    const std::string name;
    const std::optional<std::string> path;
    const std::optional<std::string> version;
    const std::optional<std::string> applicationDomainId;

    // "path:name", or the name alone: the registry key.
    std::string id() const;
    // The file name registered for the logical name, else the name.
    std::string realName() const;
    bool isIMG() const;
    std::string toString() const;

    // The address of one transfer: folder tables, prefix, then the version parameter. nowMs is the wall-clock time
    // in ms since the Unix epoch, used for "NO-CACHE".
    std::string address(const std::optional<std::string>& defaultVersion, std::int64_t nowMs) const;
    // The key of an address into the table of content built into the app.
    static std::string embedName(const std::string& address);
    // Extension of a name: the text after the last "." before the first "?", or that whole part without a ".".
    static std::string extensionOf(const std::string& name);
};
