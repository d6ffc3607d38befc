/*
 * Turns a comma-separated value text into a list of items and addresses all their values through
 * one flat index that runs across the items in order.
 */
#include "framework/assets/AssetVarDesc.hpp"

pf::Result<std::shared_ptr<AssetVarDesc>> AssetVarDesc::parse(const std::string& id, const std::string& value)
{
    std::vector<VarValue> items;
    std::int64_t total = 0;
    std::size_t begin = 0;
    while (true) {
        std::size_t comma = value.find(',', begin);
        // After the last comma, npos - begin is still larger than the rest of the text, so substr
        // takes everything up to the end.
        pf::Result<VarValue> item = VarValue::parse(value.substr(begin, comma - begin));
        if (!item) {
            return pf::Error{item.error()};
        }
        total += item->length();
        if (total > VarValue::MAX_RANGE) {
            return pf::Error{"trop de valeurs"};
        }
        items.push_back(*item);
        if (comma == std::string::npos) {
            break;
        }
        begin = comma + 1;
    }
    return std::make_shared<AssetVarDesc>(id, std::move(items));
}

AssetVarDesc::AssetVarDesc(std::string id, std::vector<VarValue> items)
    : id(std::move(id))
    , m_items(std::move(items))
{
    for (const VarValue& item : m_items) {
        m_length += item.length();
    }
}

std::string AssetVarDesc::getVal(std::int64_t index) const
{
    for (const VarValue& item : m_items) {
        if (index < item.length()) {
            return item.getVal(index);
        }
        // With items of lengths 3 and 2, index 4 becomes 1 in the second item; index 5 runs past
        // both and gives an empty string.
        index -= item.length();
    }
    return {};
}

std::optional<std::string> AssetVarDesc::reversedRange() const
{
    for (const VarValue& item : m_items) {
        if (item.isReversed()) {
            return item.text();
        }
    }
    return std::nullopt;
}
