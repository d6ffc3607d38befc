/*
 * Exercises the static settings of the shell: the stage with its frame rate and quality, the path
 * tables and the debug trace. As these are shared by the whole process, the order of calls within
 * a test matters, and first values win for the stage and the tables.
 */
#include "framework/shell/MySystem.hpp"

#include "platform/core/Log.hpp"
#include "platform/display/Stage.hpp"
#include "tests/framework/FrameworkFixture.hpp"

using MySystemTest = FrameworkFixture;

TEST_F(MySystemTest, FirstStageIsKeptWithItsRateAndQuality)
{
    EXPECT_FALSE(MySystem::isHttp());
    t.stage().setQuality(pf::RenderQuality::Low);
    MySystem::setStage(t.runtime().stagePtr());
    pf::test::TestRuntime other;
    other.stage().setFrameRate(12);
    // The second stage is ignored, so its rate of 12 must not show up in the values below.
    MySystem::setStage(other.runtime().stagePtr());
    EXPECT_EQ(MySystem::stage(), &t.stage());
    EXPECT_EQ(MySystem::FPS(), 30);
    EXPECT_EQ(MySystem::initialQuality(), pf::RenderQuality::Low);
}

TEST_F(MySystemTest, ForcedRateHoldsUntilRestoredThenTheWantedRateApplies)
{
    MySystem::setStage(t.runtime().stagePtr());
    // With nothing forced, restoring leaves the rate as it was.
    MySystem::restaureFPS();
    EXPECT_EQ(t.stage().frameRate(), 30);
    MySystem::forceFPS(4);
    // A rate asked for while another is forced is only remembered: the stage stays at 4 and goes
    // to 24 on restoring.
    MySystem::setFPS(24);
    EXPECT_EQ(t.stage().frameRate(), 4);
    MySystem::restaureFPS();
    EXPECT_EQ(t.stage().frameRate(), 24);
    // This remains the rate the stage had when it was set, not the last one asked for.
    EXPECT_EQ(MySystem::FPS(), 30);
}

TEST_F(MySystemTest, TablesKeepTheFirstValueAndOnlyExtensionsIgnoreCase)
{
    MySystem::addExtPath("PNG", "img/");
    MySystem::addExtPath("png", "other/");
    MySystem::addTagPath("Tag", "t/");
    MySystem::setTagFileName("Logo", "logo2.png");
    MySystem::setMainPath("a/");
    MySystem::setMainPath("b/");
    EXPECT_EQ(MySystem::getExtPath("png"), "img/");
    EXPECT_EQ(MySystem::getTagPath("Tag"), "t/");
    // Tag names keep their case, unlike extensions, so the lookup with a small letter finds
    // nothing.
    EXPECT_EQ(MySystem::getTagPath("tag"), std::nullopt);
    EXPECT_EQ(MySystem::getTagFileName("logo"), std::nullopt);
    EXPECT_EQ(MySystem::mainPath(), "a/");
}

TEST_F(MySystemTest, TraceLinesReachTheLogOnlyAtDebugLevel)
{
    // The minimum level is global, so it is put back at the end for the tests that follow.
    const pf::Level previous = pf::minimumLevel();
    for (pf::Level level : {pf::Level::Info, pf::Level::Debug}) {
        SCOPED_TRACE(pf::toString(level));
        pf::setMinimumLevel(level);
        t.clearLog();
        MySystem::traceDebug("WARNING : Probe : line");
        EXPECT_EQ(t.logContains("debug trace: WARNING : Probe : line"), level == pf::Level::Debug);
    }
    pf::setMinimumLevel(previous);
}
