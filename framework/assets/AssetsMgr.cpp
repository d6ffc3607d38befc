/*
 * Builds the tables of assets, groups and variables from the catalogue, then serves lookups and
 * the load, allocate, free and unload steps on them. Construction reads the variables first,
 * because asset elements are expanded with them, and then walks the group tree down to enterAsset.
 * Allocation with a notifier works as a queue: m_running holds the current run, m_waiting the
 * later ones, and mallocPass advances the current one at each frame tick. Unloading skips assets
 * that are still allocated, so freeAssets has to come before unloadAssets for their files to go.
 */
#include "framework/assets/AssetsMgr.hpp"

#include "framework/assets/AssetDescVoid.hpp"
#include "framework/assets/AssetInstance.hpp"
#include "framework/assets/VarPool.hpp"
#include "framework/assets/detail/CatalogueXml.hpp"
#include "framework/bitmap/BitmapMovieClipMgr.hpp"
#include "framework/loading/ApplicationDomainMgr.hpp"
#include "framework/loading/RundelLoader.hpp"
#include "framework/loading/RundelLoaderMgr.hpp"
#include "framework/shell/MySystem.hpp"
#include "platform/core/Check.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Runtime.hpp"

#include <set>
#include <stdexcept>

namespace {

// The function-local static is created on first use; resetForTests can empty it, after which the
// next getInstance needs a catalogue again.
std::unique_ptr<AssetsMgr>& instanceSlot()
{
    static std::unique_ptr<AssetsMgr> instance;
    return instance;
}

// Visits every list with the given name, so a catalogue may spread its entries over several
// sibling lists. A missing list is a null node and leads to no call.
template <typename Fn>
void forEachChild(const pugi::xml_node& element, const char* listName, const char* itemName, Fn&& fn)
{
    for (pugi::xml_node list = element.child(listName); list; list = list.next_sibling(listName)) {
        for (pugi::xml_node item = list.child(itemName); item; item = item.next_sibling(itemName)) {
            fn(item);
        }
    }
}

} // namespace

AssetsMgr& AssetsMgr::getInstance(const pugi::xml_node* catalogue)
{
    if (!instanceSlot()) {
        if (!catalogue) {
            throw std::logic_error("ERROR : AssetsMgr::getInstance : le premier appel doit recevoir le catalogue");
        }
        // The slot is filled only after the constructor returns, so code running during
        // construction must not call getInstance; if the constructor throws, the slot stays empty.
        instanceSlot() = std::make_unique<AssetsMgr>(*catalogue);
    }
    return *instanceSlot();
}

bool AssetsMgr::hasInstance()
{
    return instanceSlot() != nullptr;
}

void AssetsMgr::resetForTests()
{
    instanceSlot().reset();
    // These counts are reached through the class, not the instance, so destroying the manager does
    // not clear them.
    AssetDesc::bmpCount().clear();
    BitmapMovieClipMgr::resetForTests();
}

std::unique_ptr<pugi::xml_document> AssetsMgr::parseCatalogue(std::string_view text)
{
    auto document = std::make_unique<pugi::xml_document>();
    pugi::xml_parse_result result =
        document->load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!result) {
        MySystem::traceDebug(std::string("ERROR : AssetsMgr::parseCatalogue : XML invalide à l'octet ") +
                             std::to_string(result.offset) + " : " + result.description());
        // A failed parse can leave the nodes read before the error in the document; the reset
        // keeps callers from seeing half a catalogue.
        document->reset();
    }
    return document;
}

AssetsMgr::AssetsMgr(const pugi::xml_node& catalogue)
{
    pugi::xml_node root = catalogue;
    // A document node can hold other nodes before its root, so the first element is looked up; a
    // node that is already an element is used as it is.
    if (catalogue.type() == pugi::node_document) {
        root = catalogue.find_child([](const pugi::xml_node& n) { return n.type() == pugi::node_element; });
    }
    auto properties = std::make_shared<AssetsSharedProperties>(root);
    // The root has to end up with a definite value for these four properties, so their unset marks
    // are replaced before the object is shared as const. An instance count of 0 is kept, since
    // only negative numbers mean unset.
    if (!properties->render) {
        properties->render.emplace(AssetRender::RENDER_VECTO);
    }
    if (properties->instanceCount < 0) {
        properties->instanceCount = 1;
    }
    if (properties->templateAlpha < 0) {
        properties->templateAlpha = 0;
    }
    if (properties->lockInstance == AssetsSharedProperties::LOCKER_UNDEFINED) {
        properties->lockInstance = AssetsSharedProperties::LOCKER_UNLOCKED;
    }
    sharedProperties = properties;
    m_voidAsset = std::make_shared<AssetDescVoid>(sharedProperties);

    // A rejected catalogue leaves no variables, groups or assets. The void asset is still
    // allocated on both paths, because getAssetInstance hands it out without checking isMalloc.
    if (!readVars(root)) {
        m_varList.clear();
        m_voidAsset->malloc();
        return;
    }
    readTree(root, nullptr);
    m_voidAsset->malloc();
}

bool AssetsMgr::readVars(const pugi::xml_node& root)
{
    bool accepted = true;
    forEachChild(root, "vars", "var", [this, &accepted](const pugi::xml_node& var) {
        // forEachChild cannot be stopped early, so once the catalogue is rejected the remaining
        // variables are passed over here.
        if (!accepted) {
            return;
        }
        std::optional<std::string> id = catalogue_xml::childText(var, "id");
        std::optional<std::string> value = catalogue_xml::childText(var, "value");
        if (!id || id->empty() || !value) {
            MySystem::traceDebug("ERROR : AssetsMgr::AssetsMgr : <var> sans <id> ou <value>");
            return;
        }
        pf::Result<std::shared_ptr<AssetVarDesc>> parsed = AssetVarDesc::parse(*id, *value);
        if (!parsed) {
            MySystem::traceDebug("ERROR : AssetsMgr::AssetsMgr : variable " + *id + " rejetée : " + parsed.error());
            return;
        }
        // Unlike the faulty entries above, which are skipped one by one, a reversed range ends the
        // whole reading; the reason is kept for rejection().
        if (std::optional<std::string> reversed = (*parsed)->reversedRange()) {
            m_rejection = "variable " + *id + " has the range '" + *reversed + "' whose end lies below its start";
            pf::log(pf::Level::Error, "assets", "catalogue rejected: " + *m_rejection + "; no asset is loaded");
            accepted = false;
            return;
        }
        // A later variable with a known id replaces the earlier one in its place, so ids stay
        // unique in the list and getVar can stop at the first match.
        for (auto& known : m_varList) {
            if (known->id == *id) {
                known = *parsed;
                return;
            }
        }
        m_varList.push_back(*parsed);
    });
    return accepted;
}

AssetsMgr::~AssetsMgr() = default;

// Enters the assets of this level first, then descends into its groups, passing each group down as
// the parent of what it contains. At the root the group is null.
void AssetsMgr::readTree(const pugi::xml_node& element, const std::shared_ptr<AssetGroupDesc>& group)
{
    forEachChild(element, "assets", "asset", [&](const pugi::xml_node& asset) { readAsset(asset, group); });
    forEachChild(element, "groups", "group", [&](const pugi::xml_node& groupElement) {
        std::optional<std::string> id = AssetGroupDesc::getId(groupElement);
        if (!id) {
            MySystem::traceDebug("ERROR : AssetsMgr::AssetsMgr : <group> sans <id>");
            return;
        }
        std::shared_ptr<AssetGroupDesc> child = getGroup(*id);
        // The group can exist already, from an earlier element with the same id or from addGroup
        // when an asset named it. Configuring that same object keeps the pointers handed out
        // before valid.
        if (child) {
            child->setConfig(groupElement, group);
        } else {
            child = std::make_shared<AssetGroupDesc>(groupElement, group);
            m_groups.emplace(*id, child);
        }
        readTree(groupElement, child);
    });
}

void AssetsMgr::readAsset(const pugi::xml_node& element, const std::shared_ptr<AssetGroupDesc>& group)
{
    VarPool pool(element, m_varList);
    // The limit is tested before the loop, so an element is either expanded in full or skipped
    // whole.
    if (pool.length() > MAX_COMBINATIONS) {
        MySystem::traceDebug("ERROR : AssetsMgr::AssetsMgr : trop de combinaisons pour l'asset " +
                             catalogue_xml::childText(element, "id").value_or("?"));
        return;
    }
    if (pool.vars().empty()) {
        enterAsset(element, group);
        return;
    }
    // One document receives each combination in turn, so nothing may hold on to its nodes after
    // enterAsset returns.
    pugi::xml_document expanded;
    for (std::int64_t k = 0; k < pool.length(); ++k) {
        pool.substituteVars(element, k, expanded);
        enterAsset(expanded.first_child(), group);
    }
}

void AssetsMgr::enterAsset(const pugi::xml_node& element, const std::shared_ptr<AssetGroupDesc>& group)
{
    if (!catalogue_xml::childText(element, "id")) {
        MySystem::traceDebug("ERROR : AssetsMgr::AssetsMgr : <asset> sans <id>");
        return;
    }
    // The callback lets the descriptor ask for groups by id, including ones whose <group> element
    // has not been read yet.
    auto desc = std::make_shared<AssetDesc>(element, group, sharedProperties,
                                            [this](const std::string& id) { return addGroup(id); });
    // Offers the index the asset would get at the end of the list. With 3 assets stored, a new id
    // gets index 3 and is appended; a known id keeps its old index, and the new descriptor takes
    // over that place without changing the table order.
    auto [it, added] = m_assetIndex.emplace(desc->id, m_assetList.size());
    if (added) {
        m_assetList.push_back(desc);
    } else {
        m_assetList[it->second] = desc;
    }
}

std::shared_ptr<AssetDesc> AssetsMgr::getAssetDescById(const std::string& id) const
{
    auto it = m_assetIndex.find(id);
    return it == m_assetIndex.end() ? nullptr : m_assetList[it->second];
}

std::shared_ptr<AssetVarDesc> AssetsMgr::getVar(const std::string& id) const
{
    for (const auto& var : m_varList) {
        if (var->id == id) {
            return var;
        }
    }
    return nullptr;
}

std::shared_ptr<AssetGroupDesc> AssetsMgr::getGroup(const std::string& id) const
{
    auto it = m_groups.find(id);
    return it == m_groups.end() ? nullptr : it->second;
}

// Makes a bare group, with no parent, when the id is unknown; readTree configures the same object
// if its element comes later.
std::shared_ptr<AssetGroupDesc> AssetsMgr::addGroup(const std::string& id)
{
    if (auto known = getGroup(id)) {
        return known;
    }
    auto group = std::make_shared<AssetGroupDesc>(pugi::xml_node(), nullptr);
    group->id = id;
    m_groups.emplace(id, group);
    return group;
}

std::vector<std::shared_ptr<AssetDesc>> AssetsMgr::select(const AssetSelectors& selectors) const
{
    // Here an empty list means the whole table, which the callers below rely on or guard against.
    if (selectors.empty()) {
        return m_assetList;
    }
    std::vector<std::shared_ptr<AssetDesc>> result;
    std::set<const AssetDesc*> seen;
    for (const AssetSelector& selector : selectors) {
        for (const auto& asset : m_assetList) {
            // Selectors form the outer loop, so their order decides the result. With assets A, B,
            // C, a first selector matching C and a second matching A and C give C, A.
            if (selector.match(*asset) && seen.insert(asset.get()).second) {
                result.push_back(asset);
            }
        }
    }
    return result;
}

std::vector<std::shared_ptr<AssetDesc>> AssetsMgr::getAssetDescs(const AssetSelectors& selectors) const
{
    // Keeps select from reading an empty list as the whole table.
    return selectors.empty() ? std::vector<std::shared_ptr<AssetDesc>>{} : select(selectors);
}

std::shared_ptr<AssetInstance> AssetsMgr::getAssetInstance(const std::string& id)
{
    if (id == VOID_ASSET) {
        return m_voidAsset->getAssetInstance();
    }
    std::shared_ptr<AssetDesc> desc = getAssetDescById(id);
    if (!desc || !desc->isMalloc()) {
        return nullptr;
    }
    return desc->getAssetInstance();
}

RundelLoader& AssetsMgr::loadAssets(RundelLoader& loader, const AssetSelectors& selectors)
{
    // One set of ids covers both roles, so a file that is the main file of one asset and the
    // template of another is queued once.
    std::set<std::string> queued;
    for (const auto& asset : select(selectors)) {
        for (const auto& file : {asset->file(), asset->templateFile()}) {
            if (file && queued.insert(file->id()).second) {
                loader.addDisplayFile(file);
            }
        }
    }
    return loader;
}

void AssetsMgr::mallocAssets(std::shared_ptr<INotifyMallocAssets> notify, const AssetSelectors& selectors)
{
    std::vector<std::shared_ptr<AssetDesc>> selected = select(selectors);
    if (!notify) {
        for (const auto& asset : selected) {
            // Repeats malloc until it succeeds, but moves on when the asset waits for asynchronous
            // work, so that this loop does not spin on it.
            while (!asset->malloc(false) && !asset->isAsyncPending()) {
            }
        }
        return;
    }
    auto run = std::make_unique<MallocRun>();
    run->notify = std::move(notify);
    // The selection is fixed at the time of the call, even for a run that has to wait; the stack
    // shares ownership of its assets.
    run->stack.assign(selected.begin(), selected.end());
    run->total = static_cast<int>(selected.size());
    if (m_running) {
        MySystem::traceDebug(
            "WARNING : AssetsMgr::mallocAssets : une allocation est en cours, celle-ci attendra sa fin");
        m_waiting.push_back(std::move(run));
        return;
    }
    m_running = std::move(run);
    startRun();
}

void AssetsMgr::startRun()
{
    pf::Runtime* runtime = pf::Runtime::current();
    if (!pf::check(runtime != nullptr, "AssetsMgr::mallocAssets needs a running runtime")) {
        return;
    }
    m_mallocIterator = runtime->onEnterFrame([this] { mallocPass(); }, this);
}

// Handles one frame's share of the current run: report progress, finish if the stack is empty,
// otherwise work on the front asset, and repeat until time is up. An empty selection still reports
// 0 of 0 and then the end.
void AssetsMgr::mallocPass()
{
    pf::Runtime* runtime = pf::Runtime::current();
    std::int64_t start = runtime ? runtime->timerMs() : 0;
    while (true) {
        MallocRun& run = *m_running;
        // With 5 assets selected and 2 left on the stack, this reports 3 of 5. The callback is
        // outside code, so m_running is tested again afterwards and the local reference is not
        // used any more.
        run.notify->onMallocAssetsProgress(run.total - static_cast<int>(run.stack.size()), run.total);
        if (!m_running) {
            return;
        }
        if (m_running->stack.empty()) {
            // The old tick is disconnected before startRun connects a new one, and the notifier is
            // moved out before the reset destroys the run. The end is announced last, so a
            // callback that calls mallocAssets meets a settled queue: its run starts at once, or
            // waits if another has taken over.
            m_mallocIterator.disconnect();
            std::shared_ptr<INotifyMallocAssets> notify = std::move(m_running->notify);
            m_running.reset();
            if (!m_waiting.empty()) {
                m_running = std::move(m_waiting.front());
                m_waiting.pop_front();
                startRun();
            }
            notify->onMallocAssetsEnd();
            return;
        }
        std::shared_ptr<AssetDesc> head = m_running->stack.front();
        if (head->malloc()) {
            // Pops the asset only if it is still in front, so that a run changed during malloc()
            // does not lose an entry that was not processed.
            if (m_running && !m_running->stack.empty() && m_running->stack.front() == head) {
                m_running->stack.pop_front();
            }
        } else if (head->isAsyncPending()) {
            // The asset stays in front and is tried again at the next tick, holding back those
            // behind it.
            return;
        }
        // The clock is read after a step, so a pass does at least one step and may overrun the
        // limit. With steps of 200 ms it stops after the third, at 600 ms.
        if (!m_running || (runtime && runtime->timerMs() - start >= mallocLimitTime)) {
            return;
        }
    }
}

void AssetsMgr::freeAssets(const AssetSelectors& selectors)
{
    // An empty list would make the loop below do nothing, so one selector built from nullptr takes
    // its place.
    AssetSelectors each = selectors.empty() ? AssetSelectors{AssetSelector(nullptr)} : selectors;
    for (const AssetSelector& selector : each) {
        for (const auto& asset : select({selector})) {
            asset->free();
        }
    }
    MySystem::gc();
}

void AssetsMgr::unloadAssets(FilesToKeep* filesToKeep, DomainsToKeep* domainsToKeep, const AssetSelectors& selectors)
{
    FilesToKeep localFiles;
    DomainsToKeep localDomains;
    FilesToKeep& files = filesToKeep ? *filesToKeep : localFiles;
    DomainsToKeep& domains = domainsToKeep ? *domainsToKeep : localDomains;
    // A file the caller wants kept also keeps its domain.
    for (const auto& [id, file] : files) {
        if (file && file->applicationDomainId) {
            domains.emplace(*file->applicationDomainId, *file->applicationDomainId);
        }
    }
    // Every allocated asset, selected or not, protects its file and domain, since an unallocated
    // one may share them. This pass must be complete before the first release.
    for (const auto& asset : m_assetList) {
        if (!asset->isMalloc()) {
            continue;
        }
        if (std::shared_ptr<const MyFile> file = asset->file()) {
            files.emplace(file->id(), file);
            if (file->applicationDomainId) {
                domains.emplace(*file->applicationDomainId, *file->applicationDomainId);
            }
        }
    }
    AssetSelectors each = selectors.empty() ? AssetSelectors{AssetSelector(nullptr)} : selectors;
    for (const AssetSelector& selector : each) {
        for (const auto& asset : select({selector})) {
            std::shared_ptr<const MyFile> file = asset->file();
            if (asset->isMalloc() || !file) {
                continue;
            }
            // The insertion succeeds only for a file that is neither kept nor already released, so
            // two assets sharing a file release it once. The tables end up holding released
            // entries too, and reusing them in another call makes those count as kept.
            if (files.emplace(file->id(), file).second) {
                RundelLoaderMgr::getInstance().freeLoadedFileMem(*file);
            }
            if (file->applicationDomainId &&
                domains.emplace(*file->applicationDomainId, *file->applicationDomainId).second) {
                ApplicationDomainMgr::getInstance().destroyDomain(*file->applicationDomainId);
            }
        }
        MySystem::gc();
    }
    MySystem::gc();
}
