#pragma once

#include "framework/assets/AssetsSharedProperties.hpp"

#include <pugixml.hpp>

#include <memory>
#include <optional>
#include <string>

// A catalogue group: its id, its enclosing group and its own properties; the properties cascade from the parent.
class AssetGroupDesc {
public:
    AssetGroupDesc(const pugi::xml_node& element, std::shared_ptr<AssetGroupDesc> parent);

    // The text of the element's first <id>, or none.
    static std::optional<std::string> getId(const pugi::xml_node& element);
    // Reads the element's properties in place of the current ones and sets the parent. A parent that would
    // close a loop of groups is refused with a trace; the group then has no parent.
    void setConfig(const pugi::xml_node& element, std::shared_ptr<AssetGroupDesc> parent);

    std::string id;
    std::shared_ptr<AssetGroupDesc> parent;
    AssetsSharedProperties sharedProperties;

    // The group's own value when set, else its ancestors'.
    std::optional<pf::Matrix> trans() const;
    std::shared_ptr<const MyFile> file() const;
    std::shared_ptr<const MyFile> templateFile() const;
    std::optional<AssetRender> render() const;
    int instanceCount() const;
    std::string lockInstance() const;
    double templateAlpha() const;
    std::optional<std::string> getData(const std::string& key) const;

private:
    // The first of this group and its ancestors for which pick gives a value.
    template <typename Pick>
    auto firstSet(Pick pick) const -> decltype(pick(sharedProperties));
};
