#include "framework/assets/AssetDesc.hpp"

#include "framework/assets/AssetInstance.hpp"
#include "framework/assets/detail/CatalogueXml.hpp"
#include "framework/loading/ApplicationDomainMgr.hpp"
#include "framework/loading/LoadingFile.hpp"
#include "framework/loading/RundelLoaderMgr.hpp"
#include "platform/display/DisplayObject.hpp"

#include <algorithm>

AssetDesc::AssetDesc(const pugi::xml_node& element, std::shared_ptr<AssetGroupDesc> group,
                     std::shared_ptr<const AssetsSharedProperties> root,
                     const std::function<std::shared_ptr<AssetGroupDesc>(const std::string&)>& groupFor)
    : id(catalogue_xml::childText(element, "id").value_or(""))
    , export_(catalogue_xml::childText(element, "export"))
    , exportTemplate(catalogue_xml::childText(element, "export_template"))
    , sharedProperties(element)
    , m_root(std::move(root))
{
    if (export_ && export_->empty()) {
        export_.reset();
    }
    if (exportTemplate && exportTemplate->empty()) {
        exportTemplate.reset();
    }
    if (group) {
        joinGroup(group);
    }
    for (pugi::xml_node list = element.child("add_groups"); list; list = list.next_sibling("add_groups")) {
        for (pugi::xml_node added = list.child("add_group"); added; added = added.next_sibling("add_group")) {
            joinGroup(groupFor(catalogue_xml::text(added)));
        }
    }
}

AssetDesc::AssetDesc(std::string id, std::shared_ptr<const AssetsSharedProperties> root)
    : id(std::move(id))
    , m_root(std::move(root))
{
}

AssetDesc::~AssetDesc() = default;

void AssetDesc::joinGroup(const std::shared_ptr<AssetGroupDesc>& group)
{
    if (group && std::find(groups.begin(), groups.end(), group) == groups.end()) {
        groups.push_back(group);
    }
}

template <typename Pick>
auto AssetDesc::cascade(Pick pick) const -> decltype(pick(sharedProperties))
{
    if (auto own = pick(sharedProperties)) {
        return own;
    }
    for (const auto& group : groups) {
        for (const AssetGroupDesc* g = group.get(); g; g = g->parent.get()) {
            if (auto value = pick(g->sharedProperties)) {
                return value;
            }
        }
    }
    return m_root ? pick(*m_root) : decltype(pick(sharedProperties)){};
}

std::optional<pf::Matrix> AssetDesc::trans() const
{
    return cascade([](const AssetsSharedProperties& p) { return p.trans; });
}

std::shared_ptr<const MyFile> AssetDesc::file() const
{
    return cascade([](const AssetsSharedProperties& p) { return p.file; });
}

std::shared_ptr<const MyFile> AssetDesc::templateFile() const
{
    return cascade([](const AssetsSharedProperties& p) { return p.templateFile; });
}

AssetRender AssetDesc::render() const
{
    return cascade([](const AssetsSharedProperties& p) { return p.render; })
        .value_or(AssetRender(AssetRender::RENDER_VECTO));
}

int AssetDesc::instanceCount() const
{
    return cascade([](const AssetsSharedProperties& p) {
               return p.instanceCount >= 0 ? std::optional<int>(p.instanceCount) : std::nullopt;
           })
        .value_or(-1);
}

std::string AssetDesc::lockInstance() const
{
    return cascade([](const AssetsSharedProperties& p) {
               return p.lockInstance != AssetsSharedProperties::LOCKER_UNDEFINED ? std::optional(p.lockInstance)
                                                                                 : std::nullopt;
           })
        .value_or(AssetsSharedProperties::LOCKER_UNDEFINED);
}

double AssetDesc::templateAlpha() const
{
    return cascade([](const AssetsSharedProperties& p) {
               return p.templateAlpha >= 0 ? std::optional<double>(p.templateAlpha) : std::nullopt;
           })
        .value_or(-1);
}

std::optional<std::string> AssetDesc::getData(const std::string& key) const
{
    return cascade([&key](const AssetsSharedProperties& p) -> std::optional<std::string> {
        auto it = p.datas.find(key);
        if (it == p.datas.end() || it->second.empty()) {
            return std::nullopt;
        }
        return it->second;
    });
}

bool AssetDesc::isImage() const
{
    std::shared_ptr<const MyFile> own = file();
    return own && own->isIMG();
}

pf::DisplayObjectPtr AssetDesc::generateExport(const std::string& name, const std::shared_ptr<const MyFile>& source,
                                               const std::optional<pf::Matrix>& transform) const
{
    pf::DisplayObjectPtr object;
    std::shared_ptr<LoadingFile> loaded =
        source ? RundelLoaderMgr::getInstance().getLoadingFile(source->id()) : nullptr;
    if (name == EXPORT_TIMELINE) {
        object = loaded ? loaded->getLoadedContent() : nullptr;
    } else if (loaded) {
        object = loaded->getLoadedContent(name);
    } else {
        std::string spaceId = source ? source->applicationDomainId.value_or("") : "";
        object = ApplicationDomainMgr::getInstance().createObject(spaceId, name);
    }
    if (object && transform) {
        object->setMatrix(*transform);
    }
    return object;
}

std::shared_ptr<AssetInstance> AssetDesc::generateInstance()
{
    std::optional<pf::Matrix> transform = trans();
    pf::DisplayObjectPtr main;
    if (export_) {
        main = generateExport(*export_, file(), transform);
        if (!main) {
            export_.reset();
        }
    } else if (isImage()) {
        main = generateExport(EXPORT_TIMELINE, file(), transform);
    }
    pf::DisplayObjectPtr templateObject;
    if (exportTemplate) {
        templateObject = generateExport(*exportTemplate, templateFile(), transform);
        if (!templateObject) {
            exportTemplate.reset();
        }
    }
    return std::make_shared<AssetInstance>(shared_from_this(), std::move(main), std::move(templateObject),
                                           templateAlpha());
}

void AssetDesc::mallocInstance()
{
    int count = instanceCount();
    for (int i = 0; i < count; ++i) {
        freeInstances->push_back(generateInstance());
    }
}

bool AssetDesc::malloc()
{
    if (isAsyncPending()) {
        return false;
    }
    if (!isMalloc()) {
        freeInstances.emplace();
        usedInstances.clear();
    }
    mallocInstance();
    return true;
}

void AssetDesc::free()
{
    freeInstances.reset();
    usedInstances.clear();
}

std::shared_ptr<AssetInstance> AssetDesc::getAssetInstance()
{
    if (isAsyncPending()) {
        return nullptr;
    }
    std::shared_ptr<AssetInstance> instance;
    if (freeInstances && !freeInstances->empty()) {
        instance = std::move(freeInstances->back());
        freeInstances->pop_back();
    } else {
        instance = generateInstance();
        if (isLocked()) {
            return instance;
        }
    }
    if (isMalloc()) {
        usedInstances.insert(instance);
    }
    return instance;
}

void AssetDesc::freeAssetInstance(AssetInstance& instance)
{
    auto found = std::find_if(usedInstances.begin(), usedInstances.end(),
                              [&instance](const auto& used) { return used.get() == &instance; });
    if (found == usedInstances.end() || !freeInstances) {
        return;
    }
    freeInstances->push_back(*found);
    usedInstances.erase(found);
}

std::size_t AssetDesc::instanceEffectiveCount() const
{
    return (freeInstances ? freeInstances->size() : 0) + usedInstances.size();
}
