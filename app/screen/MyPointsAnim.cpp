/*
 * Moves and fades a picture by a step counter: step 0 draws it at the start point, step 90 at the
 * target, and each position is computed afresh from the two ends, so no rounding error builds up.
 * Without an asset the steps still count.
 */
#include "app/screen/MyPointsAnim.hpp"

#include "framework/assets/AssetInstance.hpp"
#include "framework/assets/AssetsMgr.hpp"
#include "framework/utils/UtilsMovieClip.hpp"

#include <cmath>
#include <string>

MyPointsAnim::MyPointsAnim(pf::Point from, pf::Point to, std::string_view assetId)
    : fromXY(from)
    , toXY(to)
{
    setX(from.x);
    setY(from.y);
    if (AssetsMgr::hasInstance()) {
        asset = AssetsMgr::getInstance().getAssetInstance(std::string(assetId));
    }
    if (asset) {
        asset->setX(0);
        asset->setY(0);
        addChild(asset);
    }
}

MyPointsAnim::~MyPointsAnim() = default;

bool MyPointsAnim::doAnim()
{
    if (ctrStep > STEP_MAX) {
        return true;
    }
    const double t = static_cast<double>(ctrStep) / STEP_MAX;
    setX(fromXY.x + (toXY.x - fromXY.x) * t);
    setY(fromXY.y + (toXY.y - fromXY.y) * t);
    // The tiny exponent holds the fade back: halfway alpha is about 0.97, at step 89 still about
    // 0.80, and at step 90 it is 0.
    setAlpha(std::pow(1.0 - t, ALPHA_DEG));
    ++ctrStep;
    return ctrStep > STEP_MAX;
}

void MyPointsAnim::destroy()
{
    if (asset) {
        auto instance = std::move(asset);
        UtilsMovieClip::free(*instance);
        instance->free();
    }
    UtilsMovieClip::clearFromParent(*this);
}
