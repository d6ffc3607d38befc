#pragma once

#include "framework/assets/AssetGroupDesc.hpp"
#include "framework/assets/AssetsSharedProperties.hpp"
#include "framework/bitmap/INotifyBitmapGenerate.hpp"
#include "platform/core/Fwd.hpp"

#include <pugixml.hpp>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class AssetInstance;
class BitmapMovieClip;

// One asset of the catalogue: its id, export names, own properties and groups, the cascade of properties, and
// its pool of instances with the frame sets it uses.
class AssetDesc : public std::enable_shared_from_this<AssetDesc>, public INotifyBitmapGenerate {
public:
    static constexpr const char* EXPORT_TIMELINE = "TIMELINE";

    // `groupFor` gives the group of an <add_group> id, made when absent. The element must have an <id>.
    AssetDesc(const pugi::xml_node& element, std::shared_ptr<AssetGroupDesc> group,
              std::shared_ptr<const AssetsSharedProperties> root,
              const std::function<std::shared_ptr<AssetGroupDesc>(const std::string&)>& groupFor);
    ~AssetDesc() override;

    std::string id;
    std::optional<std::string> export_;
    std::optional<std::string> exportTemplate;
    AssetsSharedProperties sharedProperties;
    std::vector<std::shared_ptr<AssetGroupDesc>> groups;

    // The cascade: own value, then each group and its ancestors in joining order, then the root.
    virtual std::optional<pf::Matrix> trans() const;
    std::shared_ptr<const MyFile> file() const;
    std::shared_ptr<const MyFile> templateFile() const;
    virtual AssetRender render() const;
    virtual int instanceCount() const;
    virtual std::string lockInstance() const;
    double templateAlpha() const;
    std::optional<std::string> getData(const std::string& key) const;

    // One allocation step: true when the asset is done. The first step of an asset renders its bitmaps ahead;
    // with allowSlices a long rendering goes on in slices over the frame ticks (false until they end), without
    // it the rendering completes in the call.
    bool malloc(bool allowSlices = true);
    bool isMalloc() const { return freeInstances.has_value(); }
    // Drops the pool and the asset's counts of the frame sets it used (a set no asset counts is flushed);
    // instances still out are no longer taken back, renderings still pending finish on their own.
    void free();
    // A pooled instance (the one given back last), or a new one.
    std::shared_ptr<AssetInstance> getAssetInstance();
    void freeAssetInstance(AssetInstance& instance);

    std::size_t instanceEffectiveCount() const;
    bool hasExport() const { return export_.has_value() || exportTemplate.has_value(); }
    bool isAsyncPending() const { return !asyncGenBmps.empty(); }
    void onBitmapGenerateComplete(const std::string& bmpId) override;

    // How many allocated assets use each frame set, by bitmap id.
    static std::map<std::string, int>& bmpCount();

    std::optional<std::vector<std::shared_ptr<AssetInstance>>> freeInstances;
    std::set<std::shared_ptr<AssetInstance>> usedInstances;
    std::set<std::string> usedBmp;
    std::vector<std::shared_ptr<BitmapMovieClip>> asyncGenBmps;

protected:
    // For the void asset.
    AssetDesc(std::string id, std::shared_ptr<const AssetsSharedProperties> root);
    virtual std::shared_ptr<AssetInstance> generateInstance();
    std::shared_ptr<const AssetsSharedProperties> m_root;

private:
    // Renders the asset's frame sets ahead; true when complete.
    bool mallocGenBmp(bool allowSlices);
    bool parseInDepth(pf::DisplayObject& node, const AssetRender& options,
                      const std::weak_ptr<INotifyBitmapGenerate>& callBack);
    bool parseInLength(pf::DisplayObject& model, const AssetRender& options,
                       const std::weak_ptr<INotifyBitmapGenerate>& callBack);
    bool parseNode(BitmapMovieClip& node, const AssetRender& options,
                   const std::weak_ptr<INotifyBitmapGenerate>& callBack);
    void markBitmap(const std::shared_ptr<BitmapMovieClip>& handle);
    void mallocInstance();
    bool isLocked() const { return lockInstance() == AssetsSharedProperties::LOCKER_LOCKED; }
    bool isImage() const;
    // The object of a class of the asset's file (or template file), with the transform when given; null when the
    // class is not found.
    pf::DisplayObjectPtr generateExport(const std::string& name, const std::shared_ptr<const MyFile>& file,
                                        const std::optional<pf::Matrix>& transform) const;
    void joinGroup(const std::shared_ptr<AssetGroupDesc>& group);

    template <typename Pick>
    auto cascade(Pick pick) const -> decltype(pick(sharedProperties));
};
