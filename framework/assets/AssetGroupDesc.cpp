/*
 * Holds one level of shared properties and answers each query by walking from the group up through
 * its parents. The getters differ only in the pick they hand to firstSet(), which decides what
 * counts as unset. These walks end only if the parent chain has no loop, a rule that setConfig()
 * checks before it changes the parent.
 */
#include "framework/assets/AssetGroupDesc.hpp"

#include "framework/assets/detail/CatalogueXml.hpp"
#include "framework/shell/MySystem.hpp"

AssetGroupDesc::AssetGroupDesc(const pugi::xml_node& element, std::shared_ptr<AssetGroupDesc> parent)
    : id(getId(element).value_or(""))
    , parent(std::move(parent))
    , sharedProperties(element)
{
}

std::optional<std::string> AssetGroupDesc::getId(const pugi::xml_node& element)
{
    return catalogue_xml::childText(element, "id");
}

// Properties are replaced as a whole, so one that the new element lacks does not keep its earlier
// value.
void AssetGroupDesc::setConfig(const pugi::xml_node& element, std::shared_ptr<AssetGroupDesc> newParent)
{
    sharedProperties = AssetsSharedProperties(element);
    // The walk starts at the new parent itself, so a group given as its own parent is caught too.
    // If C is in B and B is in A, giving A the parent C visits C, B, then A, and the parent is
    // refused.
    for (const AssetGroupDesc* g = newParent.get(); g; g = g->parent.get()) {
        if (g == this) {
            MySystem::traceDebug("ERROR : AssetGroupDesc::setConfig : le groupe " + id + " serait son propre parent");
            newParent = nullptr;
            break;
        }
    }
    parent = std::move(newParent);
}

template <typename Pick>
auto AssetGroupDesc::firstSet(Pick pick) const -> decltype(pick(sharedProperties))
{
    for (const AssetGroupDesc* g = this; g; g = g->parent.get()) {
        if (auto value = pick(g->sharedProperties)) {
            return value;
        }
    }
    return {};
}

std::optional<pf::Matrix> AssetGroupDesc::trans() const
{
    return firstSet([](const AssetsSharedProperties& p) { return p.trans; });
}

std::shared_ptr<const MyFile> AssetGroupDesc::file() const
{
    return firstSet([](const AssetsSharedProperties& p) { return p.file; });
}

std::shared_ptr<const MyFile> AssetGroupDesc::templateFile() const
{
    return firstSet([](const AssetsSharedProperties& p) { return p.templateFile; });
}

std::optional<AssetRender> AssetGroupDesc::render() const
{
    return firstSet([](const AssetsSharedProperties& p) { return p.render; });
}

// A count of 0 is a set value and hides the parent's; -1 comes back when no level has one.
int AssetGroupDesc::instanceCount() const
{
    auto found = firstSet([](const AssetsSharedProperties& p) {
        return p.instanceCount >= 0 ? std::optional<int>(p.instanceCount) : std::nullopt;
    });
    return found.value_or(-1);
}

std::string AssetGroupDesc::lockInstance() const
{
    auto found = firstSet([](const AssetsSharedProperties& p) {
        return p.lockInstance != AssetsSharedProperties::LOCKER_UNDEFINED ? std::optional(p.lockInstance)
                                                                          : std::nullopt;
    });
    return found.value_or(AssetsSharedProperties::LOCKER_UNDEFINED);
}

double AssetGroupDesc::templateAlpha() const
{
    auto found = firstSet([](const AssetsSharedProperties& p) {
        return p.templateAlpha >= 0 ? std::optional<double>(p.templateAlpha) : std::nullopt;
    });
    return found.value_or(-1);
}

// An empty text does not stop the search, so the parent's value shows through.
std::optional<std::string> AssetGroupDesc::getData(const std::string& key) const
{
    return firstSet([&key](const AssetsSharedProperties& p) -> std::optional<std::string> {
        auto it = p.datas.find(key);
        if (it == p.datas.end() || it->second.empty()) {
            return std::nullopt;
        }
        return it->second;
    });
}
