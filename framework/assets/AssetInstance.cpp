#include "framework/assets/AssetInstance.hpp"

#include "framework/assets/AssetDesc.hpp"
#include "framework/utils/UtilsMovieClip.hpp"

AssetInstance::AssetInstance(const std::shared_ptr<AssetDesc>& desc, pf::DisplayObjectPtr exportObject,
                             pf::DisplayObjectPtr templateObject, double templateAlpha)
    : export_(std::move(exportObject))
    , template_(std::move(templateObject))
    , _desc(desc)
{
    if (export_) {
        addChild(export_);
    }
    if (template_) {
        addChild(template_);
        if (templateAlpha == 0) {
            template_->setVisible(false);
        } else {
            template_->setAlpha(templateAlpha);
        }
    }
    UtilsMovieClip::recursiveStop(*this);
}

void AssetInstance::free()
{
    if (auto owner = _desc.lock()) {
        owner->freeAssetInstance(*this);
    }
}
