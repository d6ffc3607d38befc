/*
 * Assembles an asset's main object and template under one sprite and hands the sprite back to its
 * descriptor's pool on request. create() is the way in: it makes the shared owner first and only
 * then attaches the parts.
 */
#include "framework/assets/AssetInstance.hpp"

#include "framework/assets/AssetDesc.hpp"
#include "framework/utils/UtilsMovieClip.hpp"

std::shared_ptr<AssetInstance> AssetInstance::create(const std::shared_ptr<AssetDesc>& desc,
                                                     pf::DisplayObjectPtr exportObject,
                                                     pf::DisplayObjectPtr templateObject, double templateAlpha)
{
    auto instance =
        std::make_shared<AssetInstance>(Passkey{}, desc, std::move(exportObject), std::move(templateObject));
    instance->attachParts(templateAlpha);
    return instance;
}

AssetInstance::AssetInstance(Passkey, const std::shared_ptr<AssetDesc>& desc, pf::DisplayObjectPtr exportObject,
                             pf::DisplayObjectPtr templateObject)
    : export_(std::move(exportObject))
    , template_(std::move(templateObject))
    , _desc(desc)
{
}

void AssetInstance::attachParts(double templateAlpha)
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
    // Stopping comes last so that it reaches the clips of both parts.
    UtilsMovieClip::recursiveStop(*this);
}

void AssetInstance::free()
{
    // The link is weak because the descriptor's pool owns its instances; a strong one would form a
    // cycle.
    if (auto owner = _desc.lock()) {
        owner->freeAssetInstance(*this);
    }
}
