/*
 * Throws the pictures out at random angles and speeds, then moves them all with drag and gravity
 * on each step while the container as a whole fades. A sparkle without an asset still gets a speed
 * but shows nothing.
 */
#include "app/screen/MySparkles.hpp"

#include "framework/assets/AssetInstance.hpp"
#include "framework/assets/AssetsMgr.hpp"
#include "framework/utils/UtilsMovieClip.hpp"
#include "platform/core/Runtime.hpp"

#include <cmath>
#include <numbers>
#include <string>

namespace {

// Without a current runtime each draw is 0, so all sparkles leave along the x axis at SPEED_MIN.
double uniform()
{
    pf::Runtime* runtime = pf::Runtime::current();
    return runtime ? runtime->random() : 0.0;
}

} // namespace

MySparkles::MySparkles(pf::Point position, std::string_view assetId)
{
    setX(position.x);
    setY(position.y);
    const std::string id(assetId);
    sparkles.reserve(NB_SPARKLES);
    for (int i = 0; i < NB_SPARKLES; ++i) {
        // Draws of 0.25 and 0.5 give a quarter turn and a speed of 5.5, so the sparkle starts at
        // about (0, 5.5).
        const double angle = uniform() * 2 * std::numbers::pi;
        const double speed = SPEED_MIN + uniform() * (SPEED_MAX - SPEED_MIN);
        Sparkle sparkle;
        if (AssetsMgr::hasInstance()) {
            sparkle.asset = AssetsMgr::getInstance().getAssetInstance(id);
        }
        if (sparkle.asset) {
            sparkle.asset->setX(0);
            sparkle.asset->setY(0);
            addChild(sparkle.asset);
        }
        sparkle.speed = {speed * std::cos(angle), speed * std::sin(angle)};
        sparkles.push_back(std::move(sparkle));
    }
}

MySparkles::~MySparkles() = default;

bool MySparkles::doSparkles()
{
    if (ctrStep > STEP_MAX) {
        return true;
    }
    for (auto& sparkle : sparkles) {
        // Drag takes 13% of the speed per step, so 5 becomes 4.35. Vertically, a start at 0 goes
        // to 0.2, then 0.374, and levels off near GRAV / FROT, about 1.54.
        sparkle.speed.x -= FROT * sparkle.speed.x;
        sparkle.speed.y += GRAV - FROT * sparkle.speed.y;
        if (sparkle.asset) {
            sparkle.asset->setX(sparkle.asset->x() + sparkle.speed.x);
            sparkle.asset->setY(sparkle.asset->y() + sparkle.speed.y);
        }
    }
    // A square root curve: alpha is 1 at step 0, about 0.45 at step 36 and 0 at step 45.
    setAlpha(std::pow(1.0 - static_cast<double>(ctrStep) / STEP_MAX, ALPHA_DEG));
    ++ctrStep;
    return ctrStep > STEP_MAX;
}

void MySparkles::destroy()
{
    // Emptied first, so a second call has no picture left to give back.
    auto list = std::move(sparkles);
    sparkles.clear();
    for (auto& sparkle : list) {
        if (sparkle.asset) {
            UtilsMovieClip::free(*sparkle.asset);
            sparkle.asset->free();
        }
    }
    UtilsMovieClip::clearFromParent(*this);
}
