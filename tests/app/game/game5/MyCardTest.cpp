/*
 * Checks a single card of the difference game: which areas it makes active, how it answers a tap
 * on an inactive one, and what it undoes when destroyed. The cards come from a real game made
 * ready with all draws at 0, so area numbers can be written out. Some tests change or destroy the
 * cards behind the manager's back, which then shows what the manager learns from them.
 */
#include "app/game/game5/MyCard.hpp"

#include "tests/app/game/frame/LogLines.hpp"
#include "tests/app/game/game5/DifferenceTestWorld.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using differencetest::DifferenceWorld;

// Card 1 of the real data has nine difference areas; with every draw at 0 it comes first and its areas 0 to 6 are
// the active ones.
class DifferenceCardTest : public DifferenceWorld {
protected:
    // The draws are fixed first because both the card order and the active areas depend on them.
    std::shared_ptr<GameMgrDifference> readyCardOne()
    {
        fixRandom(0.0);
        auto game = readyGame();
        EXPECT_EQ(game->getCurCardId(), 1);
        return game;
    }
};

TEST_F(DifferenceCardTest, ACardOfNineAreasUsesSevenAndATapOnAnInactiveAreaIsAnError)
{
    auto game = readyCardOne();
    const auto left = game->getLeftCard();
    const auto right = game->getRightCard();
    ASSERT_EQ(right->getDisabledMasks().size(), 2u);
    EXPECT_EQ(right->getDiffs(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    // The two inactive masks, 7 and 8, are taken out of the container, so picture B does not show
    // through there. Their tap shapes stay, which is why all nine are still counted.
    EXPECT_EQ(right->countParts("mcMasks"), 7);
    EXPECT_EQ(right->countParts("mcHits"), 9);
    EXPECT_EQ(right->part("mcImageB")->mask(), right->part("mcMasks"));
    EXPECT_FALSE(right->part("mcMasks")->visible());
    EXPECT_FALSE(right->part("mcHits")->visible());
    EXPECT_TRUE(right->part("mcImageB")->visible());
    EXPECT_FALSE(left->part("mcImageB")->visible()) << "the left card shows picture A alone";
    EXPECT_FALSE(left->part("mcImageB")->mask());
    for (const char* circles : {"mcCirclesA", "mcCirclesB"}) {
        for (int i = 0; i < 9; ++i) {
            EXPECT_FALSE(circleShown(*right, circles, i)) << circles << i;
        }
    }

    play(*game);
    tap(diffPoint(*left, 8));
    EXPECT_EQ(game->getLife(), 4);
    EXPECT_EQ(left->modeName(), "ClickedError");
    ASSERT_TRUE(left->getErrorAsset());
    EXPECT_EQ(left->getErrorAsset()->parent(), left.get());
    const pf::Point at = diffPoint(*left, 8);
    const pf::Point shown = left->getErrorAsset()->localToGlobal({0, 0});
    EXPECT_NEAR(shown.x, at.x, 1e-6) << "the error shows where the tap landed";
    EXPECT_NEAR(shown.y, at.y, 1e-6);
    EXPECT_FALSE(circleShown(*left, "mcCirclesA", 8));
}

TEST_F(DifferenceCardTest, ACardOfFewerThanThreeAreasAsksForWhatItHasWithAWarning)
{
    auto game = readyCardOne();
    const auto left = game->getLeftCard();
    const auto masks = left->part("mcMasks");
    // Without its area 2 the card counts two areas.
    const auto third = masks->getChildByName("mc2");
    ASSERT_TRUE(third);
    // Counting stops at the first missing name, so only mc0 and mc1 remain although later masks
    // are still there. The pointer held in third keeps the mask alive until it is put back.
    masks->removeChild(third);
    const gametest::LogLines log;
    EXPECT_EQ(left->drawDiffs(1), (std::vector<int>{0, 1}));
    masks->addChild(third);
    // The goal was stored by drawDiffs, so putting the mask back does not change it.
    EXPECT_EQ(left->goalNbDiffs(), 2);
    const auto warnings = log.at(pf::Level::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("game5_card1"), std::string::npos);
    EXPECT_NE(warnings[0].find("zones=2"), std::string::npos);
}

TEST_F(DifferenceCardTest, DestroyGivesThePooledPictureBackAsItWas)
{
    auto game = readyCardOne();
    play(*game);
    const auto left = game->getLeftCard();
    const auto right = game->getRightCard();
    tap(diffPoint(*right, 0));
    tap(diffPoint(*right, 1));
    tap(diffPoint(*right, 2));
    ASSERT_EQ(right->modeName(), "FinalPulse");
    // The pulse takes 90 ticks, so the card is destroyed five ticks into its exit, with its
    // picture already in use by the animation.
    t.tick(95);
    ASSERT_EQ(right->modeName(), "FinalLeave");

    // These are fetched now because the card no longer gives its picture once destroyed.
    const auto rightPicture = right->picture();
    const auto leftPicture = left->picture();
    const auto masks = right->part("mcMasks");
    const auto imageB = right->part("mcImageB");
    const auto leftImageB = left->part("mcImageB");
    right->destroy();
    left->destroy();
    // A second destroy must change nothing.
    left->destroy();
    EXPECT_FALSE(right->picture());
    EXPECT_FALSE(rightPicture->parent());
    EXPECT_FALSE(imageB->mask());
    EXPECT_TRUE(leftImageB->visible());
    EXPECT_DOUBLE_EQ(rightPicture->y(), 0);
    EXPECT_DOUBLE_EQ(rightPicture->scaleX(), 1);
    EXPECT_DOUBLE_EQ(rightPicture->scaleY(), 1);
    // All nine masks are back, including the two inactive ones, so the next user of the picture
    // can draw its areas from the full set.
    EXPECT_EQ(masks->numChildren(), 9);
    for (int i = 0; i < 9; ++i) {
        EXPECT_TRUE(masks->getChildByName("mc" + std::to_string(i))) << i;
    }
    EXPECT_TRUE(right->isIDLE());
    // Longer than the rest of the exit, so a card still running would have reported its end and
    // moved the manager out of InterWait.
    t.tick(40);
    EXPECT_EQ(game->modeName(), "InterWait") << "destroyed cards report nothing";
}

} // namespace
