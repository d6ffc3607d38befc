#pragma once

#include "framework/assets/AssetDesc.hpp"
#include "framework/assets/AssetGroupDesc.hpp"
#include "framework/assets/AssetSelector.hpp"
#include "framework/assets/AssetVarDesc.hpp"
#include "framework/assets/INotifyMallocAssets.hpp"
#include "platform/core/Connection.hpp"

#include <pugixml.hpp>

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

class AssetInstance;
class RundelLoader;

// The one asset manager: the assets, groups and variables of the catalogue, and the life cycle of asset groups
// (load, allocate over frame ticks, hand out, free, unload). Selector arguments: see AssetSelector.
class AssetsMgr {
public:
    static constexpr const char* VOID_ASSET = "asset_vide";
    // The time budget of one frame's allocation pass, in ms.
    static constexpr int mallocLimitTime = 500;
    // The most assets one asset element may expand into.
    static constexpr std::int64_t MAX_COMBINATIONS = 100000;

    // The first call builds the manager from the catalogue (a document or its root element) and throws
    // std::logic_error when none is given; later calls ignore the argument.
    static AssetsMgr& getInstance(const pugi::xml_node* catalogue = nullptr);
    static bool hasInstance();
    static void resetForTests();
    // Parses catalogue text; text that is not XML is traced and gives an empty document.
    static std::unique_ptr<pugi::xml_document> parseCatalogue(std::string_view text);

    // Bad entries are traced and skipped; the rest of the catalogue is read.
    explicit AssetsMgr(const pugi::xml_node& catalogue);
    ~AssetsMgr();
    AssetsMgr(const AssetsMgr&) = delete;
    AssetsMgr& operator=(const AssetsMgr&) = delete;

    std::shared_ptr<const AssetsSharedProperties> sharedProperties;

    std::shared_ptr<AssetDesc> getAssetDescById(const std::string& id) const;
    std::shared_ptr<AssetVarDesc> getVar(const std::string& id) const;
    std::shared_ptr<AssetGroupDesc> getGroup(const std::string& id) const;
    std::shared_ptr<AssetGroupDesc> addGroup(const std::string& id);
    // Every asset in table order.
    const std::vector<std::shared_ptr<AssetDesc>>& assets() const { return m_assetList; }
    const std::shared_ptr<AssetDesc>& voidAsset() const { return m_voidAsset; }

    // With no selector the list is empty.
    std::vector<std::shared_ptr<AssetDesc>> getAssetDescs(const AssetSelectors& selectors) const;
    template <typename... S>
    requires(std::is_constructible_v<AssetSelector, S>&&...) std::vector<std::shared_ptr<AssetDesc>> getAssetDescs(
        S&&... selectors)
    const { return getAssetDescs(AssetSelectors{AssetSelector(selectors)...}); }

    // Null for an unknown id, an asset not allocated, or one whose sliced renderings are pending.
    std::shared_ptr<AssetInstance> getAssetInstance(const std::string& id);

    // Queues the files and template files of the selected assets, each once, and returns the loader.
    RundelLoader& loadAssets(RundelLoader& loader, const AssetSelectors& selectors);
    template <typename... S>
    requires(std::is_constructible_v<AssetSelector, S>&&...) RundelLoader& loadAssets(RundelLoader& loader,
                                                                                      S&&... selectors)
    {
        return loadAssets(loader, AssetSelectors{AssetSelector(selectors)...});
    }

    // With a notifier: one pass per frame tick from the next tick on, progress before every step, then the end.
    // A call while one runs waits for its end (a trace says so). Without a notifier: all of it before returning.
    void mallocAssets(std::shared_ptr<INotifyMallocAssets> notify, const AssetSelectors& selectors);
    template <typename... S>
    requires(std::is_constructible_v<AssetSelector, S>&&...) void mallocAssets(
        std::shared_ptr<INotifyMallocAssets> notify, S&&... selectors)
    {
        mallocAssets(std::move(notify), AssetSelectors{AssetSelector(selectors)...});
    }
    bool isMallocRunning() const { return m_running != nullptr; }

    void freeAssets(const AssetSelectors& selectors);
    template <typename... S>
    requires(std::is_constructible_v<AssetSelector, S>&&...) void freeAssets(S&&... selectors)
    {
        freeAssets(AssetSelectors{AssetSelector(selectors)...});
    }

    using FilesToKeep = std::map<std::string, std::shared_ptr<const MyFile>>;
    using DomainsToKeep = std::map<std::string, std::string>;
    // Releases the files and class spaces of the selected assets that are not allocated; the tables are filled.
    void unloadAssets(FilesToKeep* filesToKeep, DomainsToKeep* domainsToKeep, const AssetSelectors& selectors);
    template <typename... S>
    requires(std::is_constructible_v<AssetSelector, S>&&...) void unloadAssets(FilesToKeep* filesToKeep,
                                                                               DomainsToKeep* domainsToKeep,
                                                                               S&&... selectors)
    {
        unloadAssets(filesToKeep, domainsToKeep, AssetSelectors{AssetSelector(selectors)...});
    }

    // Why the catalogue was rejected whole when it was built; none when it was accepted.
    const std::optional<std::string>& rejection() const { return m_rejection; }

private:
    struct MallocRun {
        std::shared_ptr<INotifyMallocAssets> notify;
        std::deque<std::shared_ptr<AssetDesc>> stack;
        int total = 0;
    };

    // False when a variable holds a range whose end lies below its start: the catalogue is then rejected whole.
    bool readVars(const pugi::xml_node& root);
    void readTree(const pugi::xml_node& element, const std::shared_ptr<AssetGroupDesc>& group);
    void readAsset(const pugi::xml_node& element, const std::shared_ptr<AssetGroupDesc>& group);
    void enterAsset(const pugi::xml_node& element, const std::shared_ptr<AssetGroupDesc>& group);
    // The union of the selectors, each asset once, selector by selector in table order.
    std::vector<std::shared_ptr<AssetDesc>> select(const AssetSelectors& selectors) const;
    void startRun();
    void mallocPass();

    std::vector<std::shared_ptr<AssetDesc>> m_assetList;
    std::unordered_map<std::string, std::size_t> m_assetIndex;
    std::unordered_map<std::string, std::shared_ptr<AssetGroupDesc>> m_groups;
    std::vector<std::shared_ptr<AssetVarDesc>> m_varList;
    std::shared_ptr<AssetDesc> m_voidAsset;
    std::optional<std::string> m_rejection;

    std::unique_ptr<MallocRun> m_running;
    std::deque<std::unique_ptr<MallocRun>> m_waiting;
    pf::Connection m_mallocIterator;
};
