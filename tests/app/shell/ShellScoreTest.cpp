/*
 * Checks how the end of a play turns the HUD's counters into points and stars, and when these
 * reach the stored record of mission "6". The first test stores a record, feeds the HUD, asks the
 * shell for the score and hands that score to manageEndGameSavedDatas together with a record. It
 * then compares the returned flag, the changed record and the store. The second test passes
 * hand-made scores whose points cannot be used.
 */
#include "app/shell/score/MyScorePelmo.hpp"
#include "tests/app/shell/ShellGameWorld.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using shellgame::GameWorld;

TEST(ShellScore, EndOfPlayScoresStarsAndRecords)
{
    // With the life gauge, each life left adds 100 points: 1200 with 3 lives gives 1500, but a
    // score of 0 stays 0 even with 5 lives. newBest needs a stored best above 0 that is beaten
    // without gaining a star, so going from 1500 to 2000 with a second star gives false.
    const struct {
        const char* name;
        const char* stored;
        std::string_view hud;
        int score;
        int lives;
        int points;
        int stars;
        bool newBest;
        bool written;
        int bestAfter;
        int starsAfter;
    } cases[] = {
        {"no points, lives left", "", MyPelmoHUD::TYPE_SCORE_TIME_LIFE, 0, 5, 0, 0, false, false, 0, 0},
        {"first play: capped at one star", "", MyPelmoHUD::TYPE_SCORE_TIME_LIFE, 1200, 3, 1500, 1, false, true, 1500,
         1},
        {"a new star is no new best", "stars=1#bestScore=1500", MyPelmoHUD::TYPE_SCORE_TIME_LIFE, 2000, 0, 2000, 2,
         false, true, 2000, 2},
        {"best beaten at the most stars", "stars=3#bestScore=2700", MyPelmoHUD::TYPE_SCORE_TIME_LIFE, 3000, 0, 3000, 3,
         true, true, 3000, 3},
        {"below the best: nothing written", "stars=3#bestScore=3000", MyPelmoHUD::TYPE_SCORE_TIME_LIFE, 2700, 0, 2700,
         3, false, false, 3000, 3},
        {"fewer stars than stored", "stars=2#bestScore=0", MyPelmoHUD::TYPE_SCORE_TIME_LIFE, 1, 0, 1, 1, false, true, 1,
         2},
        {"best beaten without a new star", "stars=1#bestScore=1000", MyPelmoHUD::TYPE_SCORE_TIME_LIFE, 1200, 3, 1500, 1,
         true, true, 1500, 1},
        {"no life gauge: the score alone", "", MyPelmoHUD::TYPE_SCORE_TIME, 1200, 3, 1200, 1, false, true, 1200, 1},
    };
    GameWorld w;
    w.shell->chooseMission("6");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The record has to be in place before getDefaultScore, because the stars already stored
        // limit what this play can earn.
        w.shell->setGameSavedDatas("6", SavedDatasPelmoGame(c.stored));
        const auto hud = std::dynamic_pointer_cast<MyPelmoHUD>(w.shell->enableGameHUD(c.hud));
        ASSERT_TRUE(hud);
        hud->updateScoreCtr(c.score);
        hud->updateLifeCtr(c.lives, false, false, false);

        const auto score = w.shell->getDefaultScore(nullptr);
        EXPECT_EQ(score->score(), c.points);
        EXPECT_EQ(score->getScoreStars(), c.stars);
        EXPECT_EQ(score->step1(), 1);
        EXPECT_EQ(score->step2(), 1600);
        EXPECT_EQ(score->step3(), 2500);

        // The record as the game holds it, with a key the store lacks: it shows whether the record was written.
        SavedDatasPelmoGame record(c.stored);
        record.setKeyValue("probe", "1");
        EXPECT_EQ(w.shell->manageEndGameSavedDatas(*score, record), c.newBest);
        EXPECT_EQ(record.getBestScore(), c.bestAfter);
        EXPECT_EQ(record.getNbStars(), c.starsAfter);
        const auto stored = w.shell->getGameSavedDatas("6");
        EXPECT_EQ(stored.getKeyValue("probe").has_value(), c.written);
        if (c.written) {
            EXPECT_EQ(stored.getBestScore(), c.bestAfter);
            EXPECT_EQ(stored.getNbStars(), c.starsAfter);
        }
        w.shell->killGame();
    }
}

TEST(ShellScore, PointsThatAreNoNumberCountAsNone)
{
    GameWorld w;
    w.shell->chooseMission("6");
    // NaN compares false with every number, so a range test that stops -50 can let it through.
    // Both must leave the best of 100 and the single star alone.
    for (const double points : {std::nan(""), -50.0}) {
        SCOPED_TRACE(points);
        SavedDatasPelmoGame record("stars=1#bestScore=100");
        const MyScorePelmo score(points, 1, 1600, 2500, 2);
        EXPECT_FALSE(w.shell->manageEndGameSavedDatas(score, record));
        EXPECT_EQ(record.getBestScore(), 100);
        EXPECT_EQ(record.getNbStars(), 1);
    }
}

} // namespace
