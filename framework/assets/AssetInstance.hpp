#pragma once

#include "platform/display/Sprite.hpp"

#include <memory>

class AssetDesc;

// One instance of an asset: the main object as first child and the template above it, every clip in it stopped
// when built. Given back to the pool
// with free(), which neither detaches nor rewinds it.
class AssetInstance : public pf::Sprite {
    struct Passkey {};

public:
    // A template alpha of 0 hides the template at full alpha. The parts are added once the instance is owned, since
    // taking a part that is shown elsewhere (a movie's one root timeline) notifies the tree it leaves.
    static std::shared_ptr<AssetInstance> create(const std::shared_ptr<AssetDesc>& desc,
                                                 pf::DisplayObjectPtr exportObject, pf::DisplayObjectPtr templateObject,
                                                 double templateAlpha);
    AssetInstance(Passkey, const std::shared_ptr<AssetDesc>& desc, pf::DisplayObjectPtr exportObject,
                  pf::DisplayObjectPtr templateObject);

    // The main object, else the template.
    pf::DisplayObjectPtr content() const { return export_ ? export_ : template_; }
    // Null once the manager that made the asset is gone.
    std::shared_ptr<AssetDesc> desc() const { return _desc.lock(); }
    void free();

    pf::DisplayObjectPtr export_;
    pf::DisplayObjectPtr template_;

private:
    void attachParts(double templateAlpha);

    std::weak_ptr<AssetDesc> _desc;
};
