#include "toolkit/bitmapClip.hpp"

#include "platform/display/Sprite.hpp"
#include "platform/display/Stage.hpp"
#include "platform/graphics/Bitmap.hpp"
#include "tests/support/TestRuntime.hpp"
#include "toolkit/mcToBitmap.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A finished conversion of `frames` frames, each its own 1 x 1 bitmap at x = its index. Labels (frame numbers):
// anim 3, fly 5, anim_end 7, hit 8, hit_end 10.
std::shared_ptr<mcToBitmap> conversion(int frames = 10)
{
    auto converter = std::make_shared<mcToBitmap>();
    for (int i = 0; i < frames; ++i) {
        bitmapObject record;
        record.vBD = std::make_shared<pf::BitmapData>(1, 1, true, 0xFF000000u + static_cast<std::uint32_t>(i));
        record.vX = i;
        record.vY = 2 * i;
        converter->vBDTab.push_back(record);
        converter->vOrderTab.push_back(i);
    }
    converter->vBitmapIndex = frames;
    converter->vNBFrames = frames;
    converter->vAnimsList.assign(static_cast<std::size_t>(frames), std::nullopt);
    converter->vLabelsDictionary = LabelMap{{"anim", 2}, {"fly", 4}, {"anim_end", 6}, {"hit", 7}, {"hit_end", 9}};
    converter->vVectoX = 100;
    converter->vVectoY = 50;
    converter->vConversion = true;
    return converter;
}

class PlayerTest : public ::testing::Test {
protected:
    // The frame number shown (0 before the first).
    static int shown(const bitmapClip& clip) { return clip.vCurrentIndex + 1; }

    pf::test::TestRuntime rt;
};

TEST_F(PlayerTest, GotoAndStopClampsAndReadsLabels)
{
    auto clip = bitmapClip::create(conversion());
    ASSERT_TRUE(clip->isReady());
    EXPECT_EQ(shown(*clip), 1);
    EXPECT_EQ(clip->totalFrames, 10);
    EXPECT_EQ(clip->x(), 100);
    struct Case {
        bitmapClip::Frame frame;
        int expected;
    } cases[] = {
        {3.0, 3},
        {99.0, 10},
        {0.0, 1},
        {std::string("2"), 2},
        {std::string("fly"), 5},
        {std::string("nope"), 5},
        {std::string("anim_end,whatever"), 7},
        {2.5, 7},
        {std::string("-4"), 1},
    };
    for (const auto& c : cases) {
        clip->gotoAndStop(c.frame);
        EXPECT_EQ(shown(*clip), c.expected);
        EXPECT_EQ(clip->currentFrame(), c.expected);
    }
    // Whole numbers as callers write them.
    clip->gotoAndStop(4);
    EXPECT_EQ(shown(*clip), 4);
    EXPECT_EQ(clip->bitmap()->x(), 3);
    EXPECT_EQ(clip->bitmap()->y(), 6);
}

TEST_F(PlayerTest, RangesFrameByFrame)
{
    struct Case {
        const char* name;
        bitmapClip::Frame frame;
        std::vector<int> frames;
        int callbackTick;
    } cases[] = {
        {"stop range", std::string("hit,hit_end,stop"), {8, 8, 9, 10, 10, 10}, 3},
        {"loop range", std::string("anim,anim_end,loop"), {3, 3, 4, 5, 6, 3, 4, 5, 6, 3}, 4},
        {"label alone", std::string("fly"), {5, 5, 6, 7, 8, 9, 10, 1, 2}, 6},
        {"whole number", 8.0, {8, 8, 9, 10, 1, 2}, 3},
        {"numbers, 4 parts", std::string("2,3,loop,x"), {2, 2, 3, 3, 3}, 2},
        {"end before start", std::string("4,2,stop"), {4, 4, 4}, 1},
        {"missing label", std::string("nope,hit_end"), {1, 1, 1}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto clip = bitmapClip::create(conversion());
        std::vector<int> frames;
        int calledAt = -1;
        int tick = 0;
        clip->gotoAndPlay(c.frame, [&](const bitmapClip::Params&) {
            EXPECT_EQ(calledAt, -1);
            calledAt = tick;
        });
        frames.push_back(shown(*clip));
        for (tick = 1; tick < static_cast<int>(c.frames.size()); ++tick) {
            rt.tick();
            frames.push_back(shown(*clip));
        }
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(calledAt, c.callbackTick);
    }
}

TEST_F(PlayerTest, OneFrameConversionPlaysNothingAndCallsBackNextFrame)
{
    auto clip = bitmapClip::create(conversion(1));
    int calls = 0;
    clip->gotoAndPlay(std::string("hit,hit_end"), [&](const bitmapClip::Params&) { ++calls; });
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(clip->isPlaying());
    rt.tick(3);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(shown(*clip), 1);
    // A later operation drops the late callback.
    clip->gotoAndPlay(std::string("x"), [&](const bitmapClip::Params&) { ++calls; });
    clip->stop();
    rt.tick(2);
    EXPECT_EQ(calls, 1);
}

TEST_F(PlayerTest, CallbackParameters)
{
    auto clip = bitmapClip::create(conversion());
    std::vector<bitmapClip::Params> got;
    auto record = [&](const bitmapClip::Params& p) { got.push_back(p); };
    clip->gotoAndPlay(std::string("9,10"), record, bitmapClip::Params{pf::Value(1.0), pf::Value(std::string("b"))});
    rt.tick(3);
    std::shared_ptr<pf::Object> self = clip;
    clip->gotoAndPlay(std::string("9,10"), record, pf::Value(self));
    rt.tick(3);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], (bitmapClip::Params{pf::Value(1.0), pf::Value(std::string("b"))}));
    ASSERT_EQ(got[1].size(), 1u);
    EXPECT_EQ(std::get<std::shared_ptr<pf::Object>>(got[1][0]), self);
}

TEST_F(PlayerTest, FrameCommands)
{
    struct Case {
        const char* name;
        int frame;
        std::string commands;
        std::vector<int> frames;
        bool called;
    } cases[] = {
        {"stop mid-range drops the callback", 4, "stop();", {2, 2, 3, 4, 4, 4}, false},
        {"bare play stops", 4, "play;", {2, 2, 3, 4, 4, 4}, false},
        {"gotoandstop", 4, "gotoAndStop(\"hit\");", {2, 2, 3, 8, 8, 8}, false},
        {"gotoandplay shows its frame at once", 3, "gotoAndPlay(\"9,10\");", {2, 2, 9, 10, 10, 10}, false},
        {"nextframe", 3, "nextFrame();", {2, 2, 4, 4, 4, 4}, false},
        // A stop on the start frame is overridden, but the callback it dropped stays dropped.
        {"start frame stop", 2, "stop();", {2, 2, 3, 4, 5, 6}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto converter = conversion();
        converter->vAnimsList[static_cast<std::size_t>(c.frame - 1)] = c.commands;
        auto clip = bitmapClip::create(converter);
        bool called = false;
        clip->gotoAndPlay(std::string("2,6"), [&](const bitmapClip::Params&) { called = true; });
        std::vector<int> frames{shown(*clip)};
        for (std::size_t i = 1; i < c.frames.size(); ++i) {
            rt.tick();
            frames.push_back(shown(*clip));
        }
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(called, c.called);
    }
}

TEST_F(PlayerTest, CommandsThatFanOutStopAfterABoundedAmountOfWork)
{
    auto converter = conversion();
    // Each frame sends the clip both ways: without a bound on the total, 2^32 frame changes.
    converter->vAnimsList[2] = "nextFrame();prevFrame();nextFrame();";
    converter->vAnimsList[3] = "prevFrame();nextFrame();prevFrame();";
    auto clip = bitmapClip::create(converter);
    clip->gotoAndStop(3.0);
    EXPECT_TRUE(rt.logContains("nested too deep"));
    EXPECT_TRUE(shown(*clip) == 3 || shown(*clip) == 4);
}

TEST_F(PlayerTest, CommandsRunOnlyWhenTheFrameChangesAndLoopsEnd)
{
    auto converter = conversion();
    converter->vAnimsList[2] = "gotoAndStop(4);";
    converter->vAnimsList[3] = "gotoAndStop(3);";
    converter->vAnimsList[6] = "nextFrame();";
    auto clip = bitmapClip::create(converter);
    // Frames 3 and 4 send each other back and forth: the nesting ends, with a trace.
    clip->gotoAndStop(3.0);
    EXPECT_TRUE(rt.logContains("nested too deep"));
    EXPECT_TRUE(shown(*clip) == 3 || shown(*clip) == 4);
    // Going to the frame already shown runs nothing.
    clip->gotoAndStop(7.0);
    EXPECT_EQ(shown(*clip), 8);
    clip->gotoAndStop(8.0);
    EXPECT_EQ(shown(*clip), 8);
}

TEST_F(PlayerTest, RandomPlayCountsRangesAndWaits)
{
    rt.runtime().randomSource().setSource([] { return 0.5; });
    auto clip = bitmapClip::create(conversion());
    clip->gotoAndPlayRandom({"1,2", "9,10"}, "3", 1, 2);
    // r = 0.5 picks "9,10"; each wait is 1000 + trunc(0.5 * 2000) ms.
    EXPECT_EQ(shown(*clip), 9);
    std::vector<std::int64_t> starts;
    int previous = shown(*clip);
    const std::int64_t t0 = rt.runtime().timerMs();
    for (int i = 0; i < 400; ++i) {
        rt.tick();
        if (shown(*clip) == 9 && previous == 10) {
            starts.push_back(rt.runtime().timerMs() - t0);
        }
        previous = shown(*clip);
    }
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_GE(starts[1] - starts[0], 2000);
    EXPECT_LT(starts[1] - starts[0], 2100);
    EXPECT_FALSE(clip->isPlaying());
    EXPECT_EQ(shown(*clip), 10);

    // A one-part range needs a "random" label: without it random play ends.
    clip->gotoAndPlayRandom({"hit"}, "loop", 0, 0);
    rt.tick(10);
    EXPECT_FALSE(clip->isPlaying());
}

TEST_F(PlayerTest, AutoCleanOnRemovalAndReparent)
{
    auto holder = std::make_shared<pf::Sprite>();
    auto other = std::make_shared<pf::Sprite>();
    rt.stage().addChild(holder);
    rt.stage().addChild(other);
    auto removed = bitmapClip::create(conversion());
    auto moved = bitmapClip::create(conversion());
    auto kept = bitmapClip::create(conversion(), "stop", false);
    holder->addChild(removed);
    holder->addChild(moved);
    holder->addChild(kept);
    holder->removeChild(removed);
    other->addChild(moved);
    holder->removeChild(kept);
    EXPECT_TRUE(removed->isDestroyed());
    EXPECT_TRUE(moved->isDestroyed());
    EXPECT_FALSE(kept->isDestroyed());
    holder->addChild(removed);
    removed->gotoAndStop(5.0);
    EXPECT_EQ(removed->numChildren(), 0);
}

TEST_F(PlayerTest, LateReadinessPivotPauseAndDestroyedConverter)
{
    auto converter = conversion();
    converter->vConversion = false;
    auto clip = bitmapClip::create(converter, "anim,anim_end,loop");
    rt.tick(2);
    EXPECT_FALSE(clip->isReady());
    EXPECT_EQ(clip->numChildren(), 0);
    EXPECT_EQ(clip->totalFrames, 0);
    converter->vConversion = true;
    rt.tick();
    EXPECT_TRUE(clip->isReady());
    EXPECT_EQ(clip->numChildren(), 1);
    EXPECT_TRUE(clip->isPlaying());
    EXPECT_EQ(shown(*clip), 3);

    clip->changePivotXY(10, 5);
    EXPECT_EQ(clip->bitmap()->x(), 2 - 10);
    EXPECT_EQ(clip->bitmap()->y(), 4 - 5);
    EXPECT_EQ(shown(*clip), 3);

    rt.tick(2);
    const int at = shown(*clip);
    clip->pause();
    rt.tick(3);
    EXPECT_EQ(shown(*clip), at);
    clip->resume();
    rt.tick();
    EXPECT_EQ(shown(*clip), at + 1);

    converter->destroyAll();
    rt.tick();
    EXPECT_FALSE(clip->isPlaying());
    clip->gotoAndStop(2.0);
    EXPECT_EQ(shown(*clip), at + 1);
}

TEST_F(PlayerTest, WithoutConverterItWarnsAndStaysEmpty)
{
    auto clip = bitmapClip::create();
    EXPECT_EQ(rt.debugLines(), std::vector<std::string>{"Attention bitmapClip vide!"});
    clip->gotoAndPlay(std::string("a,b"));
    clip->play();
    rt.tick(2);
    EXPECT_EQ(clip->numChildren(), 0);
    EXPECT_FALSE(clip->isPlaying());
}

} // namespace
