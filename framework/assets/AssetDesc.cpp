/*
 * Resolves an asset's settings through its groups and the root, renders its bitmap frame sets
 * ahead of use and keeps a pool of its instances. malloc() opens the pool, starts the rendering
 * and fills the pool only once no handle is left in asyncGenBmps, so it may take several calls.
 * getAssetInstance() and freeAssetInstance() then move instances between freeInstances and
 * usedInstances. Assets share frame sets through the static bmpCount() table: markBitmap() adds
 * this asset's use and free() takes it away.
 */
#include "framework/assets/AssetDesc.hpp"

#include "framework/assets/AssetInstance.hpp"
#include "framework/assets/detail/CatalogueXml.hpp"
#include "framework/bitmap/BitmapMovieClip.hpp"
#include "framework/bitmap/BitmapMovieClipMgr.hpp"
#include "framework/loading/ApplicationDomainMgr.hpp"
#include "framework/loading/LoadingFile.hpp"
#include "framework/loading/RundelLoaderMgr.hpp"
#include "framework/shell/MySystem.hpp"
#include "platform/display/DisplayObject.hpp"
#include "platform/graphics/Bitmap.hpp"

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
    // An empty element counts as absent, so the rest of the class only has to test whether the
    // optional is set.
    if (export_ && export_->empty()) {
        export_.reset();
    }
    if (exportTemplate && exportTemplate->empty()) {
        exportTemplate.reset();
    }
    // The enclosing group joins before the added ones, so its values win over theirs in the
    // cascade.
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

// Null and already joined groups are skipped. Joining A, B, then A again leaves A, B: the first
// position counts, since it sets the priority in cascade().
void AssetDesc::joinGroup(const std::shared_ptr<AssetGroupDesc>& group)
{
    if (group && std::find(groups.begin(), groups.end(), group) == groups.end()) {
        groups.push_back(group);
    }
}

// The pick must return a type that tests false when unset and has an empty default, such as an
// optional or a shared_ptr. The walk goes up one group's whole chain before the next group: with
// groups A (parent P) and B, the order is own, A, P, B, root, so P wins over B.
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

// The render options are taken as one block from the first level that has them. A level that sets
// only the kind therefore hides the snap, step and other options of the levels behind it.
AssetRender AssetDesc::render() const
{
    return cascade([](const AssetsSharedProperties& p) { return p.render; })
        .value_or(AssetRender(AssetRender::RENDER_VECTO));
}

// A negative count means unset, while 0 is a real value that ends the search: own -1, group 0 and
// root 5 give 0.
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

// An alpha of 0 is a set value, which hides the template, so only negative numbers let the cascade
// go on.
double AssetDesc::templateAlpha() const
{
    return cascade([](const AssetsSharedProperties& p) {
               return p.templateAlpha >= 0 ? std::optional<double>(p.templateAlpha) : std::nullopt;
           })
        .value_or(-1);
}

// An empty text is treated as missing, so an asset cannot blank out a value it inherits from a
// group.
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

// A loaded file is asked first, for its whole content or for the named class. When the source is
// absent or not loaded, a class name is looked up in the application domain instead, but
// EXPORT_TIMELINE has no such fallback and gives null.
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

// Bitmap rendering comes first: the clip is built under the asset's id, the same id under which
// mallocGenBmp() renders the frames. The descriptor must already be owned by a shared_ptr, because
// the instance is linked to it through shared_from_this().
std::shared_ptr<AssetInstance> AssetDesc::generateInstance()
{
    std::optional<pf::Matrix> transform = trans();
    pf::DisplayObjectPtr main;
    AssetRender options = render();
    if (options.isBitmap() && (export_ || isImage())) {
        auto clip = std::make_shared<BitmapMovieClip>(id, options.snap, options.smooth, options.stabil);
        // The transform is combined with the matrix the clip already has, whereas generateExport()
        // replaces the object's matrix.
        if (transform) {
            clip->setMatrix(clip->matrix().concat(*transform));
        }
        main = clip;
    } else if (export_) {
        main = generateExport(*export_, file(), transform);
        // A class that was not found is forgotten, so later instances skip the lookup and
        // hasExport() no longer counts it.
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
    return AssetInstance::create(shared_from_this(), std::move(main), std::move(templateObject), templateAlpha());
}

std::map<std::string, int>& AssetDesc::bmpCount()
{
    static std::map<std::string, int> counts;
    return counts;
}

// The set usedBmp makes an asset count once per frame set, however many nodes show it. If two
// assets use one set, its count is 2 even when the first shows it in three places. This matches
// free(), which takes off one per id.
void AssetDesc::markBitmap(const std::shared_ptr<BitmapMovieClip>& handle)
{
    if (!handle) {
        return;
    }
    if (handle->isAsyncGen()) {
        asyncGenBmps.push_back(handle);
    }
    if (usedBmp.insert(handle->bmpId()).second) {
        ++bmpCount()[handle->bmpId()];
    }
}

// Takes out one handle per call and ignores an unknown id. When the list becomes empty, the next
// malloc() can fill the pool.
void AssetDesc::onBitmapGenerateComplete(const std::string& bmpId)
{
    auto found = std::find_if(asyncGenBmps.begin(), asyncGenBmps.end(),
                              [&bmpId](const auto& handle) { return handle->bmpId() == bmpId; });
    if (found != asyncGenBmps.end()) {
        asyncGenBmps.erase(found);
    }
}

// Renders the node's frame set under the node's own bmpId, with 1 where a whole-asset rendering
// passes bmpStepParse. A set the manager already has, or any set under ignoreParseBmp, is not
// rendered but still marked, so that free() accounts for it.
bool AssetDesc::parseNode(BitmapMovieClip& node, const AssetRender& options,
                          const std::weak_ptr<INotifyBitmapGenerate>& callBack)
{
    if (!BitmapMovieClipMgr::isBmpInfos(node.bmpId()) && !options.ignoreParseBmp) {
        std::shared_ptr<BitmapMovieClip> handle = BitmapMovieClip::generateFromMovieClip(
            node.self(), node.bmpId(), options.snap, options.smooth, options.stabil, options.bmpTrans, callBack, 1);
        markBitmap(handle);
        return !handle->isAsyncGen();
    }
    markBitmap(std::static_pointer_cast<BitmapMovieClip>(node.self()));
    return true;
}

// Goes down through the containers as they stand, without moving any clip to another frame, and
// does not look inside a BitmapMovieClip once it is found.
bool AssetDesc::parseInDepth(pf::DisplayObject& node, const AssetRender& options,
                             const std::weak_ptr<INotifyBitmapGenerate>& callBack)
{
    if (auto* clip = dynamic_cast<BitmapMovieClip*>(&node)) {
        return parseNode(*clip, options, callBack);
    }
    auto* container = dynamic_cast<pf::DisplayObjectContainer*>(&node);
    if (!container) {
        return true;
    }
    // The loop goes on after an unfinished child, so that the remaining children are started in
    // the same pass.
    bool complete = true;
    for (int i = 0; i < container->numChildren(); ++i) {
        pf::DisplayObjectPtr child = container->getChildAt(i);
        if (child && !parseInDepth(*child, options, callBack)) {
            complete = false;
        }
    }
    return complete;
}

// Looks at direct children only, but over the frames from the current one to the last. The
// children are fetched again after each move, since a frame may show others. From frame 1 of 3 it
// scans 1, 2 and 3, then stops because 3 is the total; a container that is not a movie clip gets a
// single scan.
bool AssetDesc::parseInLength(pf::DisplayObject& model, const AssetRender& options,
                              const std::weak_ptr<INotifyBitmapGenerate>& callBack)
{
    auto* container = dynamic_cast<pf::DisplayObjectContainer*>(&model);
    if (!container) {
        return true;
    }
    auto* clip = dynamic_cast<pf::MovieClip*>(&model);
    bool complete = true;
    for (int frame = clip ? clip->mcCurrentFrame() : 1;; ++frame) {
        for (int i = 0; i < container->numChildren(); ++i) {
            pf::DisplayObjectPtr child = container->getChildAt(i);
            auto* nested = dynamic_cast<BitmapMovieClip*>(child.get());
            if (nested && !parseNode(*nested, options, callBack)) {
                complete = false;
            }
        }
        if (!clip || frame >= clip->mcTotalFrames()) {
            return complete;
        }
        clip->mcGotoAndStop(frame + 1);
    }
}

// True means that nothing is left to wait for, not that something was rendered: a missing image or
// class is traced and also gives true, so malloc() goes on.
bool AssetDesc::mallocGenBmp(bool allowSlices)
{
    if (!export_ && !isImage()) {
        return true;
    }
    AssetRender options = render();
    // The callback is weak, so a rendering in progress does not keep the asset alive through it.
    std::weak_ptr<INotifyBitmapGenerate> callBack;
    if (allowSlices) {
        callBack = std::static_pointer_cast<INotifyBitmapGenerate>(shared_from_this());
    }
    // An image file takes priority over an export name when the asset is rendered as bitmap.
    if (options.isBitmap() && isImage()) {
        pf::DisplayObjectPtr content = generateExport(EXPORT_TIMELINE, file(), std::nullopt);
        auto* image = dynamic_cast<pf::Bitmap*>(content.get());
        if (!image || !image->bitmapData()) {
            MySystem::traceDebug("ERROR : AssetDesc::mallocGenBmp : image absente pour l'asset " + id);
            return true;
        }
        markBitmap(
            BitmapMovieClip::generateFromBitmap(image->bitmapData(), id, options.snap, options.smooth, options.stabil));
        return true;
    }
    if (!export_ || (!options.isBitmap() && !options.bmpParseMode)) {
        return true;
    }
    // No transform is passed here because generateInstance() applies it to the clip; drawing it
    // into the frames as well would apply it twice.
    pf::DisplayObjectPtr model = generateExport(*export_, file(), std::nullopt);
    if (!model) {
        MySystem::traceDebug("ERROR : AssetDesc::mallocGenBmp : classe introuvable " + *export_ + " pour l'asset " +
                             id);
        export_.reset();
        return true;
    }
    if (options.isBitmap()) {
        std::shared_ptr<BitmapMovieClip> handle = BitmapMovieClip::generateFromMovieClip(
            model, id, options.snap, options.smooth, options.stabil, options.bmpTrans, callBack, options.bmpStepParse);
        markBitmap(handle);
        return !handle->isAsyncGen();
    }
    if (*options.bmpParseMode == AssetRender::PARSE_IN_DEPTH) {
        return parseInDepth(*model, options, callBack);
    }
    if (*options.bmpParseMode == AssetRender::PARSE_IN_LENGTH) {
        return parseInLength(*model, options, callBack);
    }
    // An unknown parse mode renders nothing and counts as complete.
    return true;
}

// The pool must be open. An unset count of -1 adds nothing, like 0.
void AssetDesc::mallocInstance()
{
    int count = instanceCount();
    for (int i = 0; i < count; ++i) {
        freeInstances->push_back(generateInstance());
    }
}

// With a count of 3 and a sliced rendering, the first call opens the pool and returns false, calls
// made while handles are pending return false, and the next one adds the 3 instances and returns
// true.
bool AssetDesc::malloc(bool allowSlices)
{
    if (isAsyncPending()) {
        return false;
    }
    if (!isMalloc()) {
        // The pool is opened before the rendering starts, because isMalloc() is what keeps the
        // next call from rendering again.
        freeInstances.emplace();
        usedInstances.clear();
        if (!mallocGenBmp(allowSlices)) {
            return false;
        }
    }
    mallocInstance();
    return true;
}

void AssetDesc::free()
{
    for (const std::string& bmpId : usedBmp) {
        auto count = bmpCount().find(bmpId);
        // A count of 2 drops to 1 and the set stays for the other asset; a count of 1 drops to 0
        // and the set is flushed.
        if (count != bmpCount().end() && --count->second <= 0) {
            bmpCount().erase(count);
            BitmapMovieClipMgr::flushByIndex(bmpId);
        }
    }
    usedBmp.clear();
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
        // A new instance of a locked asset is not recorded, so it never enters the pool when given
        // back.
        if (isLocked()) {
            return instance;
        }
    }
    if (isMalloc()) {
        usedInstances.insert(instance);
    }
    return instance;
}

// Matches by address. An instance that is not recorded as used, including one already given back,
// is ignored, so it cannot be pooled twice.
void AssetDesc::freeAssetInstance(AssetInstance& instance)
{
    auto found = std::find_if(usedInstances.begin(), usedInstances.end(),
                              [&instance](const auto& used) { return used.get() == &instance; });
    if (found == usedInstances.end() || !freeInstances) {
        return;
    }
    // The pointer is copied to the pool before the erase, which drops the set's reference and
    // invalidates the iterator.
    freeInstances->push_back(*found);
    usedInstances.erase(found);
}

std::size_t AssetDesc::instanceEffectiveCount() const
{
    return (freeInstances ? freeInstances->size() : 0) + usedInstances.size();
}
