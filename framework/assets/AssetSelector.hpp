#pragma once

#include "framework/assets/PatternAsset.hpp"

#include <cstddef>
#include <optional>
#include <vector>

// One selector argument of the asset operations: a pattern, a list of patterns, or none (every asset). A none
// inside a list also selects every asset; an empty list selects nothing.
class AssetSelector {
public:
    AssetSelector(std::nullptr_t) { m_patterns.emplace_back(std::nullopt); }
    AssetSelector(const PatternAsset& pattern) { m_patterns.emplace_back(pattern); }
    AssetSelector(const std::vector<PatternAsset>& patterns)
        : m_patterns(patterns.begin(), patterns.end())
    {
    }
    AssetSelector(std::vector<std::optional<PatternAsset>> patterns)
        : m_patterns(std::move(patterns))
    {
    }

    bool match(const AssetDesc& asset) const
    {
        for (const auto& pattern : m_patterns) {
            if (!pattern || pattern->match(asset)) {
                return true;
            }
        }
        return false;
    }

private:
    std::vector<std::optional<PatternAsset>> m_patterns;
};

// The selector arguments of one call; no selector at all selects every asset.
using AssetSelectors = std::vector<AssetSelector>;
