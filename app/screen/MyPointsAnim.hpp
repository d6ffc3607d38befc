#pragma once

#include "platform/display/Point.hpp"
#include "platform/display/Sprite.hpp"

#include <cstdint>
#include <memory>
#include <string_view>

class AssetInstance;

// A pooled picture that flies in a straight line from a start point to a target point (both in the coordinates of
// the container's parent) and fades out at the very end. Its owner steps it once per frame with doAnim and destroys
// it when doAnim answers true; it runs no tick of its own.
class MyPointsAnim : public pf::Sprite {
public:
    static constexpr double ALPHA_DEG = 0.05;
    static constexpr std::int32_t STEP_MAX = 90;

    MyPointsAnim(pf::Point from, pf::Point to, std::string_view assetId);
    ~MyPointsAnim() override;

    // One step; true once the flight is over (STEP_MAX + 1 calls), and on every call after that.
    bool doAnim();
    // Gives the picture back to its pool and leaves the parent. A second call does nothing.
    void destroy();

    std::int32_t getCtrStep() const { return ctrStep; }
    const std::shared_ptr<AssetInstance>& getAsset() const { return asset; }

private:
    std::int32_t ctrStep = 0;
    pf::Point fromXY;
    pf::Point toXY;
    std::shared_ptr<AssetInstance> asset;
};
