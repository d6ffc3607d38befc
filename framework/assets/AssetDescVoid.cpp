/*
 * Supplies an instance holding an empty clip and no template, so the alpha of 0 given at creation
 * is not applied to anything.
 */
#include "framework/assets/AssetDescVoid.hpp"

#include "framework/assets/AssetInstance.hpp"
#include "platform/movie/MovieClip.hpp"

AssetDescVoid::AssetDescVoid(std::shared_ptr<const AssetsSharedProperties> root)
    : AssetDesc("asset_vide", std::move(root))
{
}

std::shared_ptr<AssetInstance> AssetDescVoid::generateInstance()
{
    return AssetInstance::create(shared_from_this(), std::make_shared<pf::MovieClip>(), nullptr, 0.0);
}
