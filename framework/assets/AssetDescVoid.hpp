#pragma once

#include "framework/assets/AssetDesc.hpp"

// The void asset "asset_vide": a new empty clip for every request, never pooled, in no table.
class AssetDescVoid : public AssetDesc {
public:
    explicit AssetDescVoid(std::shared_ptr<const AssetsSharedProperties> root);

    std::optional<pf::Matrix> trans() const override { return std::nullopt; }
    AssetRender render() const override { return AssetRender(AssetRender::RENDER_VECTO); }
    int instanceCount() const override { return 0; }
    std::string lockInstance() const override { return AssetsSharedProperties::LOCKER_LOCKED; }

protected:
    std::shared_ptr<AssetInstance> generateInstance() override;
};
