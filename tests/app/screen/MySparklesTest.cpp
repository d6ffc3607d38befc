/*
 * Drives a burst of star pictures by hand: each call to doSparkles is one step, so the numbers do
 * not depend on a clock. The first test follows speed, position and fade through all 46 steps and
 * a little beyond. The second destroys the burst half way and compares the asset's count of used
 * instances with the count taken before.
 */
#include "app/screen/MySparkles.hpp"

#include "framework/assets/AssetDesc.hpp"
#include "framework/assets/AssetInstance.hpp"
#include "tests/app/screen/ScreenTestWorld.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

class MySparklesTest : public screentest::ScreenWorld {
protected:
    // Other code may hold stars too, so callers compare this count with an earlier one rather than
    // with 0.
    static std::size_t used()
    {
        return AssetsMgr::getInstance().getAssetDescById("main_FX_star")->usedInstances.size();
    }

    std::shared_ptr<MySparkles> make(pf::Point at)
    {
        auto burst = std::make_shared<MySparkles>(at, "main_FX_star");
        parent->addChild(burst);
        return burst;
    }

    pf::SpritePtr parent = std::make_shared<pf::Sprite>();
};

TEST_F(MySparklesTest, ThrowsFifteenSparklesThatSlowFallAndFade)
{
    auto burst = make({300, 200});
    EXPECT_EQ(burst->x(), 300);
    EXPECT_EQ(burst->y(), 200);
    ASSERT_EQ(burst->getSparkles().size(), 15u);
    EXPECT_EQ(burst->numChildren(), 15);
    std::vector<pf::Point> speeds;
    for (const auto& sparkle : burst->getSparkles()) {
        ASSERT_TRUE(sparkle.asset);
        EXPECT_EQ(sparkle.asset->parent(), burst.get());
        EXPECT_EQ(sparkle.asset->x(), 0);
        EXPECT_EQ(sparkle.asset->y(), 0);
        const double speed = std::hypot(sparkle.speed.x, sparkle.speed.y);
        EXPECT_GE(speed, 3.0 - 1e-9);
        EXPECT_LT(speed, 8.0);
        speeds.push_back(sparkle.speed);
    }

    // One step turns the speed v into v * 0.87, plus 0.2 downwards, and then moves by it: a start
    // speed of (4, -3) puts the picture at (3.48, -2.41).
    EXPECT_FALSE(burst->doSparkles());
    for (std::size_t i = 0; i < speeds.size(); ++i) {
        const auto& sparkle = burst->getSparkles()[i];
        EXPECT_NEAR(sparkle.asset->x(), speeds[i].x * 0.87, 1e-9);
        EXPECT_NEAR(sparkle.asset->y(), speeds[i].y * 0.87 + 0.2, 1e-9);
    }
    EXPECT_EQ(burst->alpha(), 1.0);

    struct Probe {
        int step;
        double alpha;
    };
    const Probe probes[] = {{9, 0.894}, {30, 0.577}, {44, 0.149}};
    // The call above was step 0, so the probe at 9 is read after ten calls.
    int step = 1;
    for (const Probe& probe : probes) {
        SCOPED_TRACE(probe.step);
        while (step <= probe.step) {
            EXPECT_FALSE(burst->doSparkles());
            ++step;
        }
        EXPECT_NEAR(burst->alpha(), probe.alpha, 5e-4);
    }
    // This is the 46th call, the first to answer true.
    EXPECT_TRUE(burst->doSparkles());
    EXPECT_EQ(burst->alpha(), 0.0);

    // The downward speed tends to GRAV / FROT, the horizontal one to 0.
    for (const auto& sparkle : burst->getSparkles()) {
        // The speed settles where v = v * 0.87 + 0.2, at about 1.54. After 46 steps 0.87^46 is
        // about 0.0017, so a start speed of 8 leaves about 0.013, inside the tolerance.
        EXPECT_NEAR(sparkle.speed.y, 0.2 / 0.13, 0.02);
        EXPECT_NEAR(sparkle.speed.x, 0.0, 0.02);
    }
    const pf::Point last{burst->getSparkles()[0].asset->x(), burst->getSparkles()[0].asset->y()};
    EXPECT_TRUE(burst->doSparkles());
    EXPECT_TRUE(burst->doSparkles());
    EXPECT_EQ(burst->getSparkles()[0].asset->x(), last.x);
    EXPECT_EQ(burst->getSparkles()[0].asset->y(), last.y);
    EXPECT_EQ(burst->getCtrStep(), 46);
}

TEST_F(MySparklesTest, DestroyHalfWayGivesEveryPictureBack)
{
    const std::size_t before = used();
    auto burst = make({0, 0});
    EXPECT_EQ(used(), before + 15);
    for (int i = 0; i < 20; ++i) {
        burst->doSparkles();
    }
    burst->destroy();
    EXPECT_EQ(used(), before);
    EXPECT_EQ(burst->numChildren(), 0);
    EXPECT_EQ(burst->parent(), nullptr);
    EXPECT_TRUE(burst->getSparkles().empty());
    // A late step and a second destroy must not give the pictures back twice.
    burst->doSparkles();
    burst->destroy();
    EXPECT_EQ(used(), before);
}

} // namespace
