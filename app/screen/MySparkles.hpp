#pragma once

#include "platform/display/Point.hpp"
#include "platform/display/Sprite.hpp"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

class AssetInstance;

// A burst of NB_SPARKLES pooled pictures thrown from the container's origin in random directions; they slow down,
// fall and fade. Speeds in design units per step. Its owner steps it once per frame with doSparkles and destroys
// it when doSparkles answers true; it runs no tick of its own.
class MySparkles : public pf::Sprite {
public:
    static constexpr std::int32_t NB_SPARKLES = 15;
    static constexpr double SPEED_MIN = 3;
    static constexpr double SPEED_MAX = 8;
    static constexpr double FROT = 0.13;
    static constexpr double GRAV = 0.2;
    static constexpr double ALPHA_DEG = 0.5;
    static constexpr std::int32_t STEP_MAX = 45;

    struct Sparkle {
        std::shared_ptr<AssetInstance> asset;
        pf::Point speed;
    };

    // Directions and speeds come from the runtime's uniform generator.
    MySparkles(pf::Point position, std::string_view assetId);
    ~MySparkles() override;

    // One step; true once the burst is over (STEP_MAX + 1 calls), and on every call after that.
    bool doSparkles();
    // Gives every picture back to its pool and leaves the parent. A second call does nothing.
    void destroy();

    std::int32_t getCtrStep() const { return ctrStep; }
    const std::vector<Sparkle>& getSparkles() const { return sparkles; }

private:
    std::int32_t ctrStep = 0;
    std::vector<Sparkle> sparkles;
};
