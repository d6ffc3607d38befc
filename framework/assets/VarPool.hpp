#pragma once

#include "framework/assets/AssetVarDesc.hpp"

#include <pugixml.hpp>

#include <cstdint>
#include <memory>
#include <vector>

// The variables one asset element uses, in declaration order, and the combinations of their values.
class VarPool {
public:
    // The variables of `declared` whose id occurs in the element's text or attribute values.
    VarPool(const pugi::xml_node& assetElement, const std::vector<std::shared_ptr<AssetVarDesc>>& declared);

    // Product of the value counts (1 without variables); saturates at INT64_MAX.
    std::int64_t length() const { return m_length; }
    const std::vector<std::shared_ptr<AssetVarDesc>>& vars() const { return m_vars; }
    // The element of combination k, written into `target` as its only child. The first variable changes fastest.
    void substituteVars(const pugi::xml_node& assetElement, std::int64_t k, pugi::xml_document& target) const;

private:
    std::vector<std::shared_ptr<AssetVarDesc>> m_vars;
    std::int64_t m_length = 1;
};
