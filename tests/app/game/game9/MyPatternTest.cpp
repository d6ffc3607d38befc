/*
 * Checks how a single wave of characters plays: sampling its records over time, counting lives and
 * points, and clearing up at its end. Most tests that play a wave build it by hand from a few
 * records, give it a first frame of 0 ms to place its characters, then move its time on in chosen
 * steps. The outcome is read from the wave's run, over and explosion collections and from the
 * game's lives, score and level zone, which is back to its four layers once the wave has gone.
 */
#include "app/game/game9/MyPattern.hpp"

#include "framework/display/DepthMgr.hpp"
#include "tests/app/game/game9/BatailleTestWorld.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace {

using batailletest::BatailleWorld;
using game9::FrameDatas;
using game9::MyPattern;
using game9::MyPatternDesc;

class MyPatternTest : public BatailleWorld {
protected:
    // A wave of frames records lasts frames x 1000 / 30 ms (the stage runs at 30 frames per second).
    static std::int32_t duration(int frames) { return frames * 1000 / 30; }
};

TEST(MyPatternRules, HitsScoreByAliveTimeInStepsOfFive)
{
    // The upper end of each step belongs to it: 2000 ms still scores 20 and 2001 scores 15. Past
    // 4000 ms the score stays at 10.
    const struct {
        std::int32_t alive;
        int points;
    } cases[] = {{0, 20},    {1000, 20}, {2000, 20}, {2001, 15}, {3000, 15},
                 {4000, 15}, {4001, 10}, {5000, 10}, {60000, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alive);
        EXPECT_EQ(MyPattern::getItemScore(c.alive), c.points);
    }
}

TEST(MyPatternRules, CharacterKindsFollowTheStageWithTheMiddleKindTwiceAsOften)
{
    // Stage 0 draws kinds 1 to 3, stage 0.5 kinds 2 to 4 and stage 1 kinds 4 to 6. At stage 0 the
    // middle kind takes r from 0.25 up to, but not including, 0.75, which is half of the range.
    const struct {
        double stage;
        double r;
        int kind;
    } cases[] = {
        {0, 0, 1},   {0, 0.249, 1}, {0, 0.25, 2},    {0, 0.749, 2}, {0, 0.75, 3}, {0, 0.999, 3},
        {0.5, 0, 2}, {0.5, 0.5, 3}, {0.5, 0.999, 4}, {1, 0, 4},     {1, 0.5, 5},  {1, 0.999, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stage << " " << c.r);
        EXPECT_EQ(MyPattern::drawAssetFromRate(c.stage, c.r), c.kind);
    }
}

TEST(MyPatternDescRules, SamplesBlendTowardTheNextRecordForTheTracksItHolds)
{
    const MyPatternDesc desc(nullptr, {{{"a", {0, 0, 0.2, 0.2, 170}}, {"b", {10, 10, 1, 1, 0}}},
                                       {{"a", {100, 50, 0.6, 0.4, -170}}, {"c", {5, 5, 1, 1, 0}}},
                                       {{"a", {200, 50, 1, 1, 0}}}});
    // Tracks are counted by name over all the records, here a, b and c. Without an asset
    // description the speed is 1 and both level limits are NaN.
    EXPECT_EQ(desc.nbItems(), 3);
    EXPECT_EQ(desc.totalFrames(), 3);
    EXPECT_DOUBLE_EQ(desc.coef(), 1);
    EXPECT_TRUE(std::isnan(desc.minLvlRate()));
    EXPECT_TRUE(std::isnan(desc.maxLvlRate()));

    const FrameDatas half = desc.getFrameDatas(0, 0.5);
    ASSERT_EQ(half.size(), 2u) << "c, only in the next record, is left out";
    EXPECT_DOUBLE_EQ(half.at("a").x, 50);
    EXPECT_DOUBLE_EQ(half.at("a").y, 25);
    EXPECT_DOUBLE_EQ(half.at("a").scaleX, 0.4);
    EXPECT_DOUBLE_EQ(half.at("a").scaleY, 0.3);
    EXPECT_DOUBLE_EQ(half.at("a").rotation, 0) << "a straight blend from 170 to -170";
    EXPECT_DOUBLE_EQ(half.at("b").x, 10) << "b is missing from the next record: kept as it is";

    EXPECT_EQ(desc.getFrameDatas(1, 0).size(), 2u);
    EXPECT_DOUBLE_EQ(desc.getFrameDatas(2, 0).at("a").x, 200);
    // The last record has no next one to blend with, so it is held as it is; an index beyond it
    // gives an empty sample.
    EXPECT_DOUBLE_EQ(desc.getFrameDatas(2, 0.5).at("a").x, 200);
    EXPECT_TRUE(desc.getFrameDatas(3, 0).empty());
}

TEST_F(MyPatternTest, CatalogueWavesAreSampledWithTheirDataValues)
{
    auto game = readyGame();
    const auto& descs = game->getPatterns()->getDescs();
    ASSERT_EQ(descs.size(), 40u);
    const struct {
        int n;
        double min;
        double max;
        double coef;
    } cases[] = {{0, 0, 0.5, 1},     {24, 0, 0.5, 1}, {3, 0.5, 1, 1.25},
                 {33, 0.5, 1, 1.25}, {17, 1, 1, 1.5}, {39, 1, 1, 1.5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        const auto& desc = *descs[c.n];
        EXPECT_EQ(desc.getDesc()->id, "game9_pattern" + std::to_string(c.n));
        EXPECT_DOUBLE_EQ(desc.minLvlRate(), c.min);
        EXPECT_DOUBLE_EQ(desc.maxLvlRate(), c.max);
        EXPECT_DOUBLE_EQ(desc.coef(), c.coef);
        // A fraction of a frame is dropped: 100 records at a speed of 1.5 make 66.67 and so 66
        // frames.
        EXPECT_EQ(desc.totalFrames(), static_cast<int>(std::floor(desc.frames().size() / c.coef)));
    }
    for (const auto& desc : descs) {
        EXPECT_GE(desc->nbItems(), 1);
        EXPECT_GE(desc->frames().size(), 60u);
        // An empty first sample would end the wave as soon as it starts, so each catalogue wave
        // has to begin with a track.
        EXPECT_TRUE(desc->frames().front().contains("t0")) << desc->getDesc()->id << " starts with a track";
        for (const auto& [name, state] : desc->frames().front()) {
            EXPECT_GT(state.scaleX, 0.1);
            EXPECT_LE(state.scaleX, 1);
        }
    }
}

TEST_F(MyPatternTest, WithCoefTheWavePlaysFasterOverFewerFrames)
{
    auto game = readyGame();
    std::vector<FrameDatas> records;
    for (int i = 0; i < 10; ++i) {
        records.push_back({{"a", at(i * 10, 0)}});
    }
    // The asset description lends its speed of 1.25 while the records replace its own. Frame n
    // with blend f is read at (n + f) x 1.25, so 1.5 becomes 1.875 and x is 18.75; the ten records
    // last 10 / 1.25 = 8 frames.
    const MyPatternDesc desc(AssetsMgr::getInstance().getAssetDescById("game9_pattern3"), records);
    EXPECT_EQ(desc.totalFrames(), 8);
    EXPECT_DOUBLE_EQ(desc.getFrameDatas(1, 0.5).at("a").x, 18.75);
    EXPECT_DOUBLE_EQ(desc.getFrameDatas(7, 0).at("a").x, 87.5) << "read at 8.75";
    EXPECT_TRUE(desc.getFrameDatas(8, 0).empty()) << "read at 10, beyond the last record";
}

TEST_F(MyPatternTest, EscapesCostALifeEachAndTheWavesEndOneMore)
{
    auto game = startPlay();
    // b stops after the second record; a flies to the end.
    auto wave = makeWave(*game, {{{"a", at(100, 300)}, {"b", at(600, 300)}},
                                 {{"a", at(200, 300)}, {"b", at(600, 320)}},
                                 {{"a", at(300, 300)}}});
    ASSERT_EQ(wave->getDuration(), duration(3));
    traces.lines.clear();
    wave->doFrame(0);
    ASSERT_EQ(wave->getRunMap().size(), 2u);
    EXPECT_EQ(game->getLevelZone()->numChildren(), 6);
    // The 100 ms span the two steps between three records, so 50 ms is right on the second record
    // and 80 ms is 1.6 steps, which puts a at 200 + 0.6 x 100 = 260.
    wave->doFrame(50);
    EXPECT_DOUBLE_EQ(wave->getRunMap().at("a")->x(), 200);
    wave->doFrame(30);
    EXPECT_DOUBLE_EQ(wave->getRunMap().at("a")->x(), 260);
    EXPECT_DOUBLE_EQ(wave->getRunMap().at("b")->y(), 320);
    EXPECT_EQ(game->getLife(), 5);
    EXPECT_EQ(wave->getAliveCtrMap().at("a"), 80);
    // At 100 ms the third record is reached. It lacks b, which costs one life, and the end of the
    // wave costs another; a, still flying, goes with the wave at no cost of its own.
    wave->doFrame(20);
    EXPECT_EQ(std::count(traces.lines.begin(), traces.lines.end(), "1"), 1);
    EXPECT_EQ(std::count(traces.lines.begin(), traces.lines.end(), "2"), 1);
    EXPECT_EQ(game->getLife(), 3) << "b escaped, then the wave's time came up";
    EXPECT_FALSE(wave->isRunning());
    EXPECT_TRUE(wave->getRunMap().empty());
    EXPECT_EQ(game->getLevelZone()->numChildren(), 4);
    EXPECT_EQ(game->getDepthMgr()->items().size(), 4u);
    wave->doFrame(100);
    EXPECT_EQ(game->getLife(), 3);
}

TEST_F(MyPatternTest, AHitExplodesAndTheWaveLingersWithoutCostUntilTheExplosionEnds)
{
    auto game = startPlay();
    auto wave = makeWave(*game, {{{"a", at(300, 300, 0.6)}, {"b", at(700, 300, 0.4)}},
                                 {{"a", at(320, 300, 0.6)}, {"b", at(720, 300, 0.4)}}});
    wave->doFrame(0);
    const auto a = wave->getRunMap().at("a");
    EXPECT_EQ(wave->getHighestTargetAt({300, 300}), a);
    EXPECT_FALSE(wave->getHighestTargetAt({20, 600}));
    ASSERT_TRUE(wave->explode(a));
    // Only a running character can be exploded, so a second hit on the same one adds no points.
    EXPECT_FALSE(wave->explode(a)) << "a is no longer running";
    EXPECT_EQ(game->getScoreValue(), 20);
    ASSERT_EQ(wave->getExplodes().size(), 1u);
    const auto boom = wave->getExplodes().front();
    EXPECT_DOUBLE_EQ(boom->x(), 300);
    EXPECT_DOUBLE_EQ(boom->scaleX(), 0.6);
    EXPECT_EQ(game->getDepthMgr()->items().size(), 6u) << "four layers, b and the explosion";
    EXPECT_TRUE(wave->getOverMap().contains("a"));

    // The wave lasts 66 ms, so its time is long past. While the explosion plays, b goes on
    // counting its alive time and can still be hit.
    wave->doFrame(3000);
    EXPECT_TRUE(wave->isRunning()) << "its time is up but the explosion plays";
    EXPECT_EQ(game->getLife(), 5);
    EXPECT_FALSE(wave->getRunMap().contains("a"));
    const auto b = wave->getRunMap().at("b");
    EXPECT_DOUBLE_EQ(b->x(), 720) << "held at the last sample";
    EXPECT_EQ(wave->getAliveCtrMap().at("b"), 3000);
    EXPECT_DOUBLE_EQ(boom->x(), 300) << "the explosion stays where the character was hit";
    EXPECT_EQ(wave->getHighestTargetAt({720, 300}), b);

    finishClip(boom);
    // The wave ends here with b still in flight and yet takes no life, unlike the wave without a
    // hit in the test before.
    wave->doFrame(10);
    EXPECT_FALSE(wave->isRunning());
    EXPECT_EQ(game->getLife(), 5);
    EXPECT_EQ(game->getLevelZone()->numChildren(), 4);
}

TEST_F(MyPatternTest, UnderOnePointTheLargestCharacterIsTheTarget)
{
    auto game = startPlay();
    auto wave =
        makeWave(*game, {{{"far", at(400, 300, 0.3)}, {"near", at(410, 300, 0.8)}, {"mid", at(395, 300, 0.5)}},
                         {{"far", at(400, 300, 0.3)}, {"near", at(410, 300, 0.8)}, {"mid", at(395, 300, 0.5)}}});
    wave->doFrame(0);
    // All three lie under the point and far is exactly on it, so the choice goes by scale and not
    // by nearness: 0.8 wins, then 0.5 once near has gone.
    EXPECT_EQ(wave->getHighestTargetAt({400, 300}), wave->getRunMap().at("near"));
    ASSERT_TRUE(wave->explode(wave->getRunMap().at("near")));
    EXPECT_EQ(wave->getHighestTargetAt({400, 300}), wave->getRunMap().at("mid"));
    // Ordered back to front by depth: the far one, the layer at 30, mid, the two layers at 70, the explosion.
    const auto& items = game->getDepthMgr()->items();
    // The seven items are the four layers, far, mid and the explosion of near; the layer at depth
    // 5 comes before the characters.
    ASSERT_EQ(items.size(), 7u);
    EXPECT_EQ(items[0].depth, 5);
    EXPECT_EQ(items[1].mc, wave->getRunMap().at("far"));
    EXPECT_EQ(items[3].mc, wave->getRunMap().at("mid"));
    EXPECT_EQ(items[6].mc, wave->getExplodes().front());
}

TEST_F(MyPatternTest, TracksStartLateAndNeverFlyAgainOnceOver)
{
    auto game = startPlay();
    // c comes in the second record; a leaves after the first and comes back in the third; b flies throughout.
    auto wave = makeWave(*game, {{{"a", at(100, 300)}, {"b", at(400, 300)}},
                                 {{"b", at(400, 300)}, {"c", at(800, 300)}},
                                 {{"a", at(100, 300)}, {"b", at(400, 300)}, {"c", at(800, 300)}},
                                 {{"b", at(400, 300)}, {"c", at(800, 300)}}});
    const std::int32_t d = wave->getDuration();
    ASSERT_EQ(d, duration(4));
    wave->doFrame(0);
    EXPECT_FALSE(wave->getRunMap().contains("c"));
    // The 133 ms cover three steps between records. 44 ms is 0.99 of a step and still reads the
    // first record, while 45 ms is 1.02 and reads the second, hence the + 1.
    wave->doFrame(d / 3 + 1);
    EXPECT_TRUE(wave->getRunMap().contains("c"));
    EXPECT_EQ(wave->getAliveCtrMap().at("c"), d / 3 + 1);
    EXPECT_EQ(game->getLife(), 4) << "a escaped";
    // At 89 ms the wave is 2.01 steps in, at the third record, which holds a again; a neither
    // returns nor costs a second life.
    wave->doFrame(d / 3);
    EXPECT_FALSE(wave->getRunMap().contains("a")) << "a's track is over for this wave";
    EXPECT_EQ(game->getLife(), 4);
}

TEST_F(MyPatternTest, AWaveWhoseFirstSampleIsEmptyEndsAtOnce)
{
    // The first frame's length, and the lives lost: one only when the whole duration passed in that frame.
    const struct {
        std::int32_t dt;
        int lost;
    } cases[] = {{0, 0}, {20, 0}, {duration(2), 1}};
    auto game = startPlay();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dt);
        // The cases share one game, so the lives lost are measured from the count before each
        // wave.
        const int before = game->getLife();
        auto wave = makeWave(*game, {{}, {{"a", at(100, 300)}}});
        wave->doFrame(c.dt);
        EXPECT_FALSE(wave->isRunning());
        EXPECT_TRUE(wave->getRunMap().empty());
        EXPECT_EQ(before - game->getLife(), c.lost);
        EXPECT_EQ(game->getLevelZone()->numChildren(), 4);
    }
}

TEST_F(MyPatternTest, PauseStopsAndResumePlaysTheCharacters)
{
    auto game = startPlay();
    auto wave = makeWave(*game, {{{"a", at(300, 300)}}, {{"a", at(300, 300)}}});
    wave->doFrame(0);
    const auto a = wave->getRunMap().at("a");
    // This is false as well when the content is not a clip, so it is the true result after
    // resuming that shows there is one to play.
    auto playing = [&a] {
        auto clip = std::dynamic_pointer_cast<pf::MovieClip>(a->content());
        return clip && clip->isPlaying();
    };
    wave->switchPause(true);
    EXPECT_FALSE(playing());
    wave->switchPause(false);
    EXPECT_TRUE(playing());
    // Destroying a wave takes its flying characters out of the zone without costing a life.
    wave->destroy();
    EXPECT_EQ(game->getLevelZone()->numChildren(), 4);
    EXPECT_EQ(game->getLife(), 5);
}

} // namespace
