/*
 * Steps a flying points picture by hand and checks its path, its fade and the return of its
 * picture to the pool. doAnim() makes one step per call and answers true once the flight is over;
 * destroy() may come at any step. Positions follow a straight line in 90 equal steps while the
 * fade comes mostly at the end.
 */
#include "app/screen/MyPointsAnim.hpp"

#include "framework/assets/AssetDesc.hpp"
#include "framework/assets/AssetInstance.hpp"
#include "tests/app/screen/ScreenTestWorld.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace {

class MyPointsAnimTest : public screentest::ScreenWorld {
protected:
    static std::size_t used() { return AssetsMgr::getInstance().getAssetDescById("main_FX_100")->usedInstances.size(); }

    std::shared_ptr<MyPointsAnim> make(pf::Point from, pf::Point to)
    {
        auto anim = std::make_shared<MyPointsAnim>(from, to, "main_FX_100");
        parent->addChild(anim);
        return anim;
    }

    pf::SpritePtr parent = std::make_shared<pf::Sprite>();
};

TEST_F(MyPointsAnimTest, FliesStraightToTheTargetAndFadesAtTheEnd)
{
    auto anim = make({100, 200}, {400, -70});
    ASSERT_TRUE(anim->getAsset());
    EXPECT_EQ(anim->getAsset()->parent(), anim.get());
    EXPECT_EQ(anim->x(), 100);
    EXPECT_EQ(anim->y(), 200);

    // Call k (from 1) shows step k - 1 of 90.
    struct Probe {
        int call;
        double alpha;
    };
    // Call 46 shows step 45, half of the way: x = 250 and y = 65, with the picture still almost
    // opaque.
    const Probe probes[] = {{1, 1.0}, {46, 0.966}, {81, 0.896}, {90, 0.799}};
    int call = 0;
    for (const Probe& probe : probes) {
        SCOPED_TRACE(probe.call);
        while (call < probe.call) {
            EXPECT_FALSE(anim->doAnim());
            ++call;
        }
        const double t = (probe.call - 1) / 90.0;
        EXPECT_NEAR(anim->x(), 100 + 300 * t, 1e-9);
        EXPECT_NEAR(anim->y(), 200 - 270 * t, 1e-9);
        EXPECT_NEAR(anim->alpha(), probe.alpha, 5e-4);
    }
    // Call 91 shows step 90 and lands exactly on the target, without a rounding remainder.
    EXPECT_TRUE(anim->doAnim());
    EXPECT_EQ(anim->x(), 400);
    EXPECT_EQ(anim->y(), -70);
    EXPECT_EQ(anim->alpha(), 0.0);

    // Moved by hand to show that calls after the end neither write the position nor advance the
    // step counter.
    anim->setX(7);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(anim->doAnim());
    }
    EXPECT_EQ(anim->x(), 7);
    EXPECT_EQ(anim->getCtrStep(), 91);
}

TEST_F(MyPointsAnimTest, EqualStartAndTargetStaysAndFades)
{
    auto anim = make({50, 60}, {50, 60});
    int calls = 0;
    while (!anim->doAnim()) {
        ++calls;
        EXPECT_EQ(anim->x(), 50);
        EXPECT_EQ(anim->y(), 60);
    }
    // The loop does not count the last call, the one that answers true, hence the 1 added.
    EXPECT_EQ(calls + 1, 91);
    EXPECT_EQ(anim->alpha(), 0.0);
}

TEST_F(MyPointsAnimTest, DestroyHalfWayGivesThePictureBackAndLeavesTheParent)
{
    const std::size_t before = used();
    auto anim = make({0, 0}, {100, 100});
    EXPECT_EQ(used(), before + 1);
    for (int i = 0; i < 40; ++i) {
        anim->doAnim();
    }
    // Kept here because getAsset() is null after destroy().
    auto picture = anim->getAsset();
    anim->destroy();
    EXPECT_EQ(used(), before);
    EXPECT_EQ(anim->parent(), nullptr);
    EXPECT_EQ(parent->numChildren(), 0);
    EXPECT_EQ(picture->parent(), nullptr);
    EXPECT_EQ(anim->getAsset(), nullptr);
    // A second destroy() must not give the picture back again.
    anim->destroy();
    EXPECT_EQ(used(), before);
}

} // namespace
