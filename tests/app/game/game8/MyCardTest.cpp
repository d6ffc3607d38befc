/*
 * Checks what a memory card shows after it is tapped. The right card cross-fades into a pulsing
 * glow, a wrong one blinks an error sign and then keeps it, a pause holds both, and destroy puts
 * the pictures back to their neutral state. The fixture plays a game with fixed draws up to the
 * card choice. Each fixture test then taps through the stage pointer and measures on the runtime's
 * clock from just after the judging frame.
 */
#include "app/game/game8/MyCard.hpp"

#include "app/game/game8/GameMgrMemoire.hpp"
#include "framework/assets/AssetInstance.hpp"
#include "tests/app/game/game8/MemoireTestWorld.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>

namespace {

// Turn 0 with every pick on the first element: slot 0 holds the right card, slots 1 to 3 wrong ones.
class MyCardTest : public memoiretest::MemoireWorld {
protected:
    void SetUp() override
    {
        // Must come before the game starts, since the draws made on the way to the choice decide
        // which slot is right.
        fixRandom(0);
        game = startPlay();
        // A fatal failure here also keeps GoogleTest from running the test body, so no test reads
        // cards that were not dealt.
        ASSERT_TRUE(runUntilMode(*game, "WaitCardChoice"));
        right = game->getCards()[0];
        wrong = game->getCards()[1];
    }
    // Ticks until the runtime's clock has passed ms since `from`.
    void runUntil(std::int64_t from, std::int64_t ms)
    {
        // Only whole frames run, so the clock stops at or a little past the target; callers pick
        // times well away from a change.
        while (t.runtime().timerMs() < from + ms) {
            t.tick();
        }
    }

    std::shared_ptr<GameMgrMemoire> game;
    std::shared_ptr<game8::MyCard> right;
    std::shared_ptr<game8::MyCard> wrong;
};

TEST(MyCardBlink, ShownForPointFourHiddenForPointTwoThreeTimesThenForGood)
{
    // One period is 0.4 s shown and 0.2 s hidden. For example, 1.61 s is 0.41 s into the third
    // period, which began at 1.2, so the sign is hidden. Three periods end at 1.8 s, and a last
    // 0.4 s shown gives the duration of 2.2 s.
    const struct {
        double at;
        bool shown;
    } cases[] = {{0, true},     {0.39, true},  {0.41, false}, {0.59, false}, {0.61, true},
                 {0.99, true},  {1.01, false}, {1.19, false}, {1.21, true},  {1.59, true},
                 {1.61, false}, {1.79, false}, {1.81, true},  {2.2, true},   {10, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at);
        EXPECT_EQ(game8::MyCard::isErrorShownAt(c.at), c.shown);
    }
    EXPECT_DOUBLE_EQ(game8::MyCard::blinkDuration(), 2.2);
}

TEST_F(MyCardTest, TheRightCardCrossFadesToItsGlowThenPulses)
{
    tapCard(*right);
    const std::int64_t start = t.runtime().timerMs();
    const auto glow = right->getHighlightAsset();
    ASSERT_TRUE(glow);
    EXPECT_EQ(glow->parent(), right->picture()->parent());
    // A higher child index is drawn later, so the glow lies over the picture it replaces.
    EXPECT_GT(glow->parent()->getChildIndex(glow.get()), glow->parent()->getChildIndex(right->picture().get()));
    t.tick(2);
    EXPECT_GT(glow->alpha(), 0);
    EXPECT_LT(glow->alpha(), 1);
    EXPECT_NEAR(right->picture()->alpha() + glow->alpha(), 1, 1e-9);

    runUntil(start, 200);
    EXPECT_DOUBLE_EQ(glow->alpha(), 1);
    EXPECT_DOUBLE_EQ(right->picture()->alpha(), 0);
    // Both start at the opposite end of the expected range, so the samples have to move them.
    double low = 1;
    double high = 0;
    const std::int64_t pulse = t.runtime().timerMs();
    while (t.runtime().timerMs() < pulse + 800) {
        t.tick();
        low = std::min(low, glow->scaleX());
        high = std::max(high, glow->scaleX());
        ASSERT_DOUBLE_EQ(glow->scaleX(), glow->scaleY());
    }
    EXPECT_NEAR(low, 0.9, 0.01);
    EXPECT_NEAR(high, 1, 0.01);
    EXPECT_TRUE(right->isTweening()) << "the pulse runs until the card is destroyed";

    // A pause freezes the pulse; the resume goes on from there.
    game->switchPause(true);
    const double frozen = glow->scaleX();
    t.tick(20);
    EXPECT_DOUBLE_EQ(glow->scaleX(), frozen);
    game->switchPause(false);
    t.tick(2);
    EXPECT_NE(glow->scaleX(), frozen);
}

TEST_F(MyCardTest, AWrongCardBlinksItsErrorSignThenKeepsIt)
{
    tapCard(*wrong);
    const std::int64_t start = t.runtime().timerMs();
    const auto error = wrong->getErrorAsset();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->parent(), wrong->picture()->parent());
    const struct {
        std::int64_t at;
        bool shown;
    } samples[] = {{200, true}, {500, false}, {800, true}, {1100, false}, {1400, true}, {1700, false}, {2000, true}};
    // Each sample lies at least 100 ms before the next switch: 500 falls in the hidden span from
    // 400 to 600.
    for (const auto& s : samples) {
        SCOPED_TRACE(s.at);
        runUntil(start, s.at);
        EXPECT_EQ(error->visible(), s.shown);
    }
    runUntil(start, 2300);
    EXPECT_TRUE(error->visible());
    EXPECT_FALSE(wrong->isTweening());
}

TEST_F(MyCardTest, APauseFreezesTheBlink)
{
    tapCard(*wrong);
    const std::int64_t start = t.runtime().timerMs();
    const auto error = wrong->getErrorAsset();
    runUntil(start, 500);
    ASSERT_FALSE(error->visible());
    game->switchPause(true);
    const std::int64_t paused = t.runtime().timerMs();
    // Longer than the whole 2.2 s blink, so a blink that ignored the pause would have ended
    // visible.
    runUntil(paused, 3000);
    EXPECT_FALSE(error->visible());
    EXPECT_TRUE(wrong->isTweening());
    game->switchPause(false);
    const std::int64_t resumed = t.runtime().timerMs();
    // 500 ms before the pause plus 250 after it makes 750, inside the second shown span from 600
    // to 1000.
    runUntil(resumed, 250);
    EXPECT_TRUE(error->visible()) << "the blink goes on where it stood";
    runUntil(resumed, 2000);
    EXPECT_FALSE(wrong->isTweening());
}

TEST_F(MyCardTest, DestroyGivesEveryPictureBackAsItWasTaken)
{
    tapCard(*wrong);
    const std::int64_t start = t.runtime().timerMs();
    tapCard(*right);
    // Copies are taken now because the card drops its own picture pointer in destroy.
    const auto picture = right->picture();
    const auto glow = right->getHighlightAsset();
    const auto error = wrong->getErrorAsset();
    runUntil(start, 500);
    // These two conditions make sure the instances are really altered, so the neutral values below
    // can only come from destroy.
    ASSERT_FALSE(error->visible());
    ASSERT_LT(picture->alpha(), 1);

    right->destroy();
    wrong->destroy();
    for (const auto& instance : {picture, glow, error}) {
        EXPECT_FALSE(instance->parent());
        EXPECT_DOUBLE_EQ(instance->alpha(), 1);
        EXPECT_DOUBLE_EQ(instance->scaleX(), 1);
        EXPECT_DOUBLE_EQ(instance->scaleY(), 1);
        EXPECT_TRUE(instance->visible());
    }
    EXPECT_FALSE(right->isTweening());
    EXPECT_FALSE(right->picture());
    t.tick(30);
    EXPECT_DOUBLE_EQ(glow->scaleX(), 1) << "no tween runs on a given-back instance";
    right->destroy();
}

} // namespace
