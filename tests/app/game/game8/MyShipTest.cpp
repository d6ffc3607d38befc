#include "app/game/game8/MyShip.hpp"

#include "app/game/game8/GameMgrMemoire.hpp"
#include "framework/assets/AssetDesc.hpp"
#include "framework/assets/AssetInstance.hpp"
#include "platform/movie/MovieClip.hpp"
#include "tests/app/game/game8/MemoireTestWorld.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

class MyShipTest : public memoiretest::MemoireWorld {};

// The fly-in step for a distance d left: 5 % of it, at most 20 units and at least 0.5 units a frame.
double expectedStep(double d)
{
    const double step = std::clamp(d * game8::MyShip::APPEAR_INERTIA, -20.0, 20.0);
    return std::abs(step) < 0.5 ? std::copysign(0.5, step) : step;
}

TEST_F(MyShipTest, ShipsWaitTheirTurnThenFlyInByTheStepRule)
{
    fixRandom(0);
    auto game = startPlay();
    const auto ships = game->getShips();
    ASSERT_EQ(ships.size(), 4u);
    const double left = device->mobileFullscreenRect().left();

    // Slot i is shown at the left edge on frame 30 i + 1 and moves from the frame after, each frame by the rule,
    // from the largest step down to the smallest, then snaps to its slot.
    std::vector<std::vector<double>> steps(ships.size());
    for (int frame = 1; frame <= 600 && game->modeName() == "ShipAppear"; ++frame) {
        std::vector<double> before;
        std::vector<bool> flying;
        for (const auto& ship : ships) {
            before.push_back(ship->x());
            flying.push_back(ship->modeName() == "Appear");
        }
        t.tick();
        for (std::size_t i = 0; i < ships.size(); ++i) {
            const auto& ship = ships[i];
            const int shownAt = 30 * static_cast<int>(i) + 1;
            ASSERT_EQ(ship->visible(), frame >= shownAt) << "slot " << i << " frame " << frame;
            if (frame == shownAt) {
                EXPECT_EQ(ship->modeName(), "Appear");
                EXPECT_DOUBLE_EQ(ship->x(), left - ship->picture()->width() / 2);
                EXPECT_DOUBLE_EQ(ship->y(), game->getShipModelPosition(static_cast<int>(i)).y);
            }
            if (flying[i] && ship->modeName() == "Appear") {
                const double d = game->getShipModelPosition(static_cast<int>(i)).x - before[i];
                ASSERT_NEAR(ship->x() - before[i], expectedStep(d), 1e-9) << "d = " << d;
                steps[i].push_back(ship->x() - before[i]);
            }
        }
    }
    for (std::size_t i = 0; i < ships.size(); ++i) {
        EXPECT_EQ(ships[i]->modeName(), "Wait");
        EXPECT_DOUBLE_EQ(ships[i]->x(), game->getShipModelPosition(static_cast<int>(i)).x);
        ASSERT_FALSE(steps[i].empty());
        EXPECT_DOUBLE_EQ(steps[i].back(), 0.5);
    }
    EXPECT_DOUBLE_EQ(steps[0].front(), 20) << "slot 0 starts far from its slot";
    EXPECT_EQ(game->modeName(), "WaitPlanet") << "the last arrival opens the wait for the planet";

    // A lower slot is drawn in front.
    const auto& zone = game->getZoneShips();
    for (std::size_t i = 0; i + 1 < ships.size(); ++i) {
        const auto a = zone->getChildIndex(ships[i].get());
        const auto b = zone->getChildIndex(ships[i + 1].get());
        EXPECT_EQ(a < b, ships[i]->y() < ships[i + 1]->y()) << i;
    }
}

TEST_F(MyShipTest, ShipsFloatOverAHundredFramesAndTheMysteryMarkStandsStill)
{
    fixRandom(0);
    auto game = startPlay();
    ASSERT_TRUE(runUntilMode(*game, "WaitPlanet"));
    const auto ships = game->getShips();
    const auto& picture = ships[1]->picture();
    const auto& first = ships[0]->picture();
    std::vector<double> heights;
    std::vector<double> firstHeights;
    for (int i = 0; i < 101; ++i) {
        heights.push_back(picture->y());
        firstHeights.push_back(first->y());
        t.tick();
    }
    EXPECT_NEAR(heights[0], heights[100], 1e-9);
    const auto [low, high] = std::minmax_element(heights.begin(), heights.end());
    EXPECT_NEAR(*low, -5, 0.01);
    EXPECT_NEAR(*high, 5, 0.01);
    // Each float starts with its own fly-in: slot 1 floats 30 frames behind slot 0.
    for (int i = 0; i + 30 <= 100; ++i) {
        ASSERT_NEAR(heights[static_cast<std::size_t>(i + 30)], firstHeights[static_cast<std::size_t>(i)], 1e-9) << i;
    }

    // After the planet: the picture keeps its height, the mark sits at the origin, plays and does not float.
    ASSERT_TRUE(runUntilMode(*game, "ShowCards"));
    ASSERT_TRUE(ships[0]->isMystery());
    EXPECT_EQ(ships[0]->numChildren(), 1);
    auto mark = std::dynamic_pointer_cast<pf::MovieClip>(ships[0]->picture()->content());
    ASSERT_TRUE(mark);
    EXPECT_TRUE(mark->isPlaying());
    const double markY = ships[0]->picture()->y();
    EXPECT_DOUBLE_EQ(markY, 0);
    t.tick(7);
    EXPECT_DOUBLE_EQ(ships[0]->picture()->y(), markY);

    // Only the mark's clips follow the pause.
    ships[0]->switchPause(true);
    EXPECT_FALSE(mark->isPlaying());
    ships[1]->switchPause(true);
    ships[0]->switchPause(false);
    EXPECT_TRUE(mark->isPlaying());
    EXPECT_EQ(ships[1]->picture()->desc()->id, "game8_ship2");
}

TEST_F(MyShipTest, DestroyGivesThePictureBackAndLeavesTheFormation)
{
    fixRandom(0);
    auto game = startPlay();
    ASSERT_TRUE(runUntilMode(*game, "WaitPlanet"));
    const auto ship = game->getShips()[2];
    const auto picture = ship->picture();
    ship->destroy();
    EXPECT_FALSE(ship->parent());
    EXPECT_FALSE(ship->picture());
    EXPECT_FALSE(picture->parent());
    EXPECT_EQ(game->getZoneShips()->numChildren(), 3);
    ship->destroy();
    ship->doFrame(33);
    EXPECT_EQ(ship->modeName(), "Void");
}

} // namespace
