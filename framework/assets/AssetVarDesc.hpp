#pragma once

#include "framework/assets/VarValue.hpp"
#include "platform/core/Result.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A catalogue variable: the text it replaces and its list of values.
class AssetVarDesc {
public:
    // Splits the value text at every ","; an item that breaks the grammar makes the whole variable an error.
    static pf::Result<std::shared_ptr<AssetVarDesc>> parse(const std::string& id, const std::string& value);

    AssetVarDesc(std::string id, std::vector<VarValue> items);

    const std::string id;
    std::int64_t length() const { return m_length; }
    std::string getVal(std::int64_t index) const;
    // The first item whose range ends below its start, if any.
    std::optional<std::string> reversedRange() const;

private:
    std::vector<VarValue> m_items;
    std::int64_t m_length = 0;
};
