/*
 * Tests an asset against one text pattern: match picks the property to look at from findMode, and
 * compare applies matchMode to it.
 */
#include "framework/assets/PatternAsset.hpp"

#include "framework/assets/AssetDesc.hpp"

PatternAsset::PatternAsset(std::optional<std::string> text, std::string findMode, std::string matchMode)
    : text(std::move(text))
    , findMode(std::move(findMode))
    , matchMode(std::move(matchMode))
{
}

bool PatternAsset::compare(const std::optional<std::string>& candidate) const
{
    if (matchMode == MATCH_ALL) {
        // Both sides are optional, so a pattern without text matches exactly the assets that lack
        // the property.
        return candidate == text;
    }
    // A missing text acts as an empty one here and is found in any non-empty candidate.
    return candidate && !candidate->empty() && candidate->find(text.value_or("")) != std::string::npos;
}

bool PatternAsset::match(const AssetDesc& asset) const
{
    if (findMode == FIND_ON_GROUP) {
        for (const auto& group : asset.groups) {
            // Climbs through the parents, so a pattern on an outer group also selects assets of
            // its nested groups.
            for (const AssetGroupDesc* g = group.get(); g; g = g->parent.get()) {
                if (compare(g->id)) {
                    return true;
                }
            }
        }
        return false;
    }
    if (findMode == FIND_ON_ID) {
        return compare(asset.id);
    }
    if (findMode == FIND_ON_DOMAIN || findMode == FIND_ON_FILE) {
        std::shared_ptr<const MyFile> file = asset.file();
        if (!file) {
            return compare(std::nullopt);
        }
        return compare(findMode == FIND_ON_FILE ? std::optional(file->name) : file->applicationDomainId);
    }
    if (findMode == FIND_ON_EXPORT) {
        return compare(asset.export_ ? asset.export_ : asset.exportTemplate);
    }
    // An unknown findMode matches nothing.
    return false;
}
