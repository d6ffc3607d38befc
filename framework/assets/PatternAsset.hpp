#pragma once

#include <optional>
#include <string>

class AssetDesc;

// A selector of assets: the text to find, where to look for it and how to compare.
class PatternAsset {
public:
    static constexpr const char* FIND_ON_GROUP = "findOnGroup";
    static constexpr const char* FIND_ON_ID = "findOnId";
    static constexpr const char* FIND_ON_DOMAIN = "findOnDomain";
    static constexpr const char* FIND_ON_FILE = "findOnFile";
    static constexpr const char* FIND_ON_EXPORT = "findOnExport";
    static constexpr const char* MATCH_ALL = "matchAll";
    static constexpr const char* MATCH_SUBSTR = "matchSubstr";

    explicit PatternAsset(std::optional<std::string> text, std::string findMode = FIND_ON_ID,
                          std::string matchMode = MATCH_SUBSTR);

    // "findOnDomain" and "findOnFile" compare an absent text when the asset has no file.
    bool match(const AssetDesc& asset) const;

    const std::optional<std::string> text;
    const std::string findMode;
    const std::string matchMode;

private:
    bool compare(const std::optional<std::string>& candidate) const;
};
