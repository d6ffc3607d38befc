/*
 * Checks the scheduler that decides when the next wave starts and which one it is. Time runs in
 * cycles that set the stage and the tension; these and a wave's number of tracks give the gap to
 * the next wave, while random draws pick the wave and its repeats. The tests fix or queue those
 * draws, and change a wave's data before the game is built, because the waves are read and checked
 * at that point.
 */
#include "app/game/game9/MyPatterns.hpp"

#include "framework/assets/AssetDesc.hpp"
#include "framework/assets/AssetsMgr.hpp"
#include "tests/app/game/frame/LogLines.hpp"
#include "tests/app/game/game9/BatailleTestWorld.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using batailletest::BatailleWorld;
using game9::MyPatterns;

class MyPatternsTest : public BatailleWorld {
protected:
    static std::string idOf(const std::shared_ptr<game9::MyPatternDesc>& desc)
    {
        return desc ? desc->getDesc()->id : "none";
    }
    // Gives a catalogue wave a data value of its own before the scheduler reads it.
    static void setData(int wave, const std::string& key, const std::string& value)
    {
        AssetsMgr::getInstance().getAssetDescById("game9_pattern" + std::to_string(wave))->sharedProperties.datas[key] =
            value;
    }

    // It exists before the test builds its game, so the messages written while the waves load are
    // caught too.
    gametest::LogLines log;
};

TEST(MyPatternsRules, TensionCyclesSetTheStageAndThePace)
{
    // A cycle lasts 30 s: the tension climbs from 0 to 1 over 27 s, then drops to 0 for the rest.
    // The stage goes up by 0.5 per cycle and stops at 1. For 3 tracks at stage 0 the gap is 3000 /
    // (0.3 + 2.7 x tension), so 10000 ms at rest and 1000 ms at the peak, plus r x 100 ms at
    // random.
    const struct {
        double time;
        double stage;
        double tension;
        double gapOf3;
    } cases[] = {
        {0, 0, 0, 10000},
        {13500, 0, 0.6776, 3000 / (0.3 + 2.7 * 0.6776)},
        {27000, 0, 1, 1000},
        {27001, 0, 0, 10000},
        {29999, 0, 0, 10000},
        {30000, 0.5, 0, 3000 / 0.35},
        {57000, 0.5, 1, 3000 / 3.5},
        {60000, 1, 0, 7500},
        {87000, 1, 1, 750},
        {150000, 1, 0, 7500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        EXPECT_DOUBLE_EQ(MyPatterns::getLinearTensionMaxCycle(c.time), c.stage);
        EXPECT_NEAR(MyPatterns::getTensionRate(c.time), c.tension, 1e-4);
        EXPECT_NEAR(MyPatterns::getNextTimePattern(3, c.time, 0), c.gapOf3, 0.5);
        EXPECT_NEAR(MyPatterns::getNextTimePattern(3, c.time, 0.5) - MyPatterns::getNextTimePattern(3, c.time, 0), 50,
                    1e-9);
    }
    EXPECT_DOUBLE_EQ(MyPatterns::getNextTimePattern(0, 0, 0.4), 40) << "no track: the random part alone";
}

TEST(MyPatternsRules, RepeatsAreTwoToSixByTheRandomPick)
{
    // The counts fit r x 4 rounded, plus 2: 0.124 gives 0.496 and so 2, 0.125 gives 0.5 and so 3.
    // The ends 2 and 6 therefore come half as often as the counts between them.
    const struct {
        double r;
        int repeats;
    } cases[] = {{0, 2}, {0.124, 2}, {0.125, 3}, {0.5, 4}, {0.874, 5}, {0.875, 6}, {0.999, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.r);
        EXPECT_EQ(MyPatterns::drawContiguousDelay(c.r), c.repeats);
    }
}

TEST_F(MyPatternsTest, AWaveRepeatsItsDrawnCountUnlessChaosOrTheStageChangesIt)
{
    auto game = readyGame();
    MyPatterns& patterns = *game->getPatterns();
    EXPECT_EQ(patterns.getCtrContiguous(), -1);
    // Each step: the draws it takes (chaos, then for a fresh pick the count and the pick), the time, the wave
    // chosen and the repeats left. Stage 0 offers the nine easy waves 0, 1, 2, 24 to 29 in that order.
    const struct {
        std::initializer_list<double> draws;
        double time;
        const char* wave;
        int left;
    } steps[] = {
        {{0.9, 0, 0}, 0, "game9_pattern0", 2},            // fresh: 2 repeats, first candidate
        {{0.9}, 5000, "game9_pattern0", 1},               // repeat
        {{0.9}, 9000, "game9_pattern0", 0},               // repeat
        {{0.9, 0.5, 0.999}, 10000, "game9_pattern29", 4}, // run out: fresh pick, last candidate
        {{0.2, 0.999, 0.5}, 12000, "game9_pattern25", 6}, // chaos: fresh pick in the middle
        {{0.9}, 40000, "game9_pattern25", 5},             // stage 0.5 still holds the easy waves
        {{0.9, 0, 0}, 60000, "game9_pattern3", 2},        // stage 1: medium and hard only
    };
    // The steps build on each other, as the last wave and its count carry over. The count is what
    // remains after the first showing, so a draw of 2 has wave 0 chosen three times. At 60000 wave
    // 25 has five repeats left but no longer fits the stage, which forces a fresh pick.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.time);
        queueRandom(s.draws);
        EXPECT_EQ(idOf(patterns.getPatternFromTension(s.time)), s.wave);
        EXPECT_EQ(idOf(patterns.getLastDesc()), s.wave);
        EXPECT_EQ(patterns.getCtrContiguous(), s.left);
    }
}

TEST_F(MyPatternsTest, AWaveOfNoFrameAtItsSpeedIsNeverChosenWithAWarning)
{
    // Waves 0, 1 and 2 lead the easy ones; wave 2's clip holds far fewer than 1000 records.
    setData(0, "coef", "0");
    setData(1, "coef", "-2");
    setData(2, "coef", "1000");
    auto game = readyGame();
    MyPatterns& patterns = *game->getPatterns();
    const auto warnings = log.at(pf::Level::Warning);
    ASSERT_EQ(warnings.size(), 3u);
    for (int wave = 0; wave < 3; ++wave) {
        // The space after the number keeps game9_pattern1 from also matching game9_pattern10 and
        // the like.
        EXPECT_NE(warnings[static_cast<std::size_t>(wave)].find("vague=game9_pattern" + std::to_string(wave) + " "),
                  std::string::npos);
        const auto& desc = *patterns.getDescs()[static_cast<std::size_t>(wave)];
        // A speed of zero or below gives no frames, and neither does 1000, since fewer than 1000
        // records divided by it round down to 0. Such a wave is refused even at a stage within its
        // limits.
        EXPECT_EQ(desc.totalFrames(), 0);
        EXPECT_FALSE(desc.isCandidate(0));
    }
    EXPECT_TRUE(log.at(pf::Level::Error).empty()) << "stage 0 keeps its other easy waves";
    // A fresh pick of the first candidate now takes the first easy wave that plays.
    queueRandom({0.9, 0, 0});
    EXPECT_EQ(idOf(patterns.getPatternFromTension(0)), "game9_pattern24");
}

TEST_F(MyPatternsTest, AStageWithoutAWaveIsReportedAtLoadAndStopsTheWavesWithOneError)
{
    for (int wave = 0; wave < 40; ++wave) {
        // With a maximum of 0.4 a wave can serve stage 0 at most, so stages 0.5 and 1 are left
        // empty and each gets its own error at load.
        setData(wave, "max", "0.4");
    }
    auto game = startPlay();
    EXPECT_EQ(log.at(pf::Level::Error), (std::vector<std::string>{
                                            "ERROR : MyPatterns::initDescs : pas de vague pour le niveau 0.5",
                                            "ERROR : MyPatterns::initDescs : pas de vague pour le niveau 1",
                                        }));
    log.clear();
    MyPatterns& patterns = *game->getPatterns();
    fixRandom(0.5);
    patterns.doFrame(0);
    ASSERT_EQ(patterns.getPatterns().size(), 1u);
    // The first wave due in the second cycle finds none: nothing more is scheduled, and that is said once.
    patterns.doFrame(100000);
    patterns.doFrame(100000);
    EXPECT_EQ(
        log.at(pf::Level::Error),
        (std::vector<std::string>{"ERROR : MyPatterns::doModeGame : pas de vague pour le niveau 0.5 ; plus de vague"}));
    // No clock value reaches an infinite due time, so no later frame looks for a wave and the
    // error is not repeated.
    EXPECT_TRUE(std::isinf(patterns.getNextTimeDrawItem()));
}

TEST_F(MyPatternsTest, TheFirstWaveStartsAtOnceAndTheNextAfterTheCalmGap)
{
    auto game = startPlay();
    fixRandom(0.5);
    MyPatterns& patterns = *game->getPatterns();
    patterns.doFrame(0);
    ASSERT_EQ(patterns.getPatterns().size(), 1u);
    const auto& first = patterns.getPatterns().front();
    EXPECT_EQ(idOf(first->getDesc()), "game9_pattern25");
    EXPECT_DOUBLE_EQ(first->getRate(), 0);
    // At stage 0 without tension the pace is 0.3 tracks per second, so even a single track gives
    // 1000 / 0.3 + 50 = 3383 ms. That is why the 1000 ms frame below starts no second wave.
    EXPECT_DOUBLE_EQ(patterns.getNextTimeDrawItem(), first->getDesc()->nbItems() * 1000 / 0.3 + 50);
    EXPECT_FALSE(first->getRunMap().empty()) << "its first frame ran";
    patterns.doFrame(1000);
    EXPECT_EQ(patterns.getPatterns().size(), 1u);
    EXPECT_EQ(patterns.getCurTime(), 1000);
}

TEST_F(MyPatternsTest, WavesDueInOneLongFrameAllStartEachSpacedByItsOwnTimeAndNoneRunsBehindTheGameOver)
{
    auto game = startPlay();
    fixRandom(0.5);
    MyPatterns& patterns = *game->getPatterns();
    patterns.doFrame(0);
    const std::int32_t n = patterns.getPatterns().front()->getDesc()->nbItems();
    double due = patterns.getNextTimeDrawItem();
    int expected = 0;
    // Works out the expected schedule by hand: each gap is taken at the time the wave was due, not
    // at the end of the long frame. A wave due at exactly 29000 still counts.
    while (due <= 29000) {
        due += MyPatterns::getNextTimePattern(n, due, 0.5);
        ++expected;
    }
    ASSERT_GE(expected, 2);
    patterns.doFrame(29000);
    EXPECT_DOUBLE_EQ(patterns.getNextTimeDrawItem(), due);
    // Each wave that runs the whole frame costs at least a life: the lives run out and the play ends in this frame.
    EXPECT_EQ(game->getLife(), 0);
    EXPECT_EQ(shell->gameovers, 1);
    ASSERT_FALSE(patterns.getPatterns().empty());
    for (const auto& wave : patterns.getPatterns()) {
        EXPECT_EQ(wave->getCurTime(), 0) << "a wave after the game over does nothing";
        EXPECT_TRUE(wave->getRunMap().empty());
    }
}

TEST_F(MyPatternsTest, HitQueriesTakeTheLargestCharacterOverEveryWave)
{
    auto game = startPlay();
    MyPatterns& patterns = *game->getPatterns();
    patterns.start();
    fixRandom(0.5);
    patterns.doFrame(0);
    ASSERT_EQ(patterns.getPatterns().size(), 1u);
    const auto& wave = patterns.getPatterns().front();
    const auto [name, character] = *wave->getRunMap().begin();
    const pf::Point point{character->x(), character->y()};
    EXPECT_EQ(patterns.getHighestTargetAt(point), character);
    EXPECT_FALSE(patterns.getHighestTargetAt({-80, 660}));
    // A miss returns false and scores nothing; the 20 points below come from the one hit, made at
    // an alive time of 0.
    EXPECT_FALSE(patterns.explodeHighestTargetAt({-80, 660}));
    EXPECT_TRUE(patterns.explodeHighestTargetAt(point));
    EXPECT_TRUE(wave->getOverMap().contains(name));
    EXPECT_EQ(game->getScoreValue(), 20);
}

TEST_F(MyPatternsTest, PausedTimeNeverCountsOnTheSchedulersClock)
{
    auto game = startPlay();
    t.tick(3);
    const std::int32_t clock = game->getPatterns()->getCurTime();
    EXPECT_GT(clock, 0);
    game->switchPause(true);
    t.advance(20000);
    EXPECT_EQ(game->getPatterns()->getCurTime(), clock);
    game->switchPause(false);
    t.tick();
    // The tick after resuming adds one frame, at most 40 ms. If the 20 s of pause counted, the
    // waves due in them would start together.
    EXPECT_LE(game->getPatterns()->getCurTime(), clock + 40);
}

} // namespace
