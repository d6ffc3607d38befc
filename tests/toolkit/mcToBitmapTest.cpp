#include "toolkit/mcToBitmap.hpp"

#include "platform/graphics/BlurFilter.hpp"
#include "platform/graphics/GlowFilter.hpp"
#include "platform/movie/ClassSpace.hpp"
#include "platform/movie/Movie.hpp"
#include "platform/movie/MovieClip.hpp"
#include "platform/text/TextField.hpp"
#include "tests/support/TestRuntime.hpp"
#include "toolkit/mcToBitmapQueue.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Box: frames 1-3 one red square, frame 4 the same square 2 units right, frame 5 empty, frame 6 a 3000-unit bar.
// Frame 2 carries commands; frame 4 sets vTransparent.
constexpr const char* ConverterMovie = R"(<movie>
  <symbol name="Box" frames="6">
    <label name="anim" frame="2"/>
    <label name="anim_end" frame="4"/>
    <script frame="2"><set name="vAnims" text=" stop( ) ; arm.play(); gotoAndPlay('anim,anim_end');play()once"/></script>
    <place id="r" depth="1" frames="1-4">
      <shape><rect x="0" y="0" width="10" height="10" fill="#ff0000"/></shape>
      <key frame="4" x="2"/>
    </place>
    <place id="bar" depth="1" frames="6">
      <shape><rect x="0" y="0" width="3000" height="10" fill="#0000ff"/></shape>
    </place>
  </symbol>
  <symbol name="Dot" frames="3">
    <place id="d" depth="1" frames="1-3"><shape><rect x="0" y="0" width="4" height="4" fill="#00ff00"/></shape></place>
  </symbol>
  <symbol name="Glowing" frames="30">
    <place id="in" depth="1" frames="1-30" symbol="Dot">
      <filter kind="glow" color="#ffffff" alpha="1" blurX="4" blurY="4" strength="2" quality="1"/>
      <key frame="30" x="20" tween="true"/>
    </place>
  </symbol>
</movie>)";

class ConverterTest : public ::testing::Test {
protected:
    ConverterTest()
    {
        auto movie = Movie::fromText(ConverterMovie, "converter.movie", {}, space);
        EXPECT_TRUE(movie.ok());
        if (movie.ok()) {
            EXPECT_TRUE((*movie)->problems().empty());
            m_movie = *movie;
        }
    }
    std::shared_ptr<pf::MovieClip> make(std::string_view name)
    {
        return std::dynamic_pointer_cast<pf::MovieClip>(space->create(name));
    }
    using Movie = pf::Movie;

    pf::test::TestRuntime rt;
    std::shared_ptr<pf::ClassSpace> space = pf::ClassSpace::createApplication();
    std::shared_ptr<pf::Movie> m_movie;
};

TEST_F(ConverterTest, StoresCroppedDistinctBitmapsWithTheirOffsets)
{
    bool done = false;
    auto converter =
        mcToBitmap::create(make("Box"), 0, 1.0, true, nullptr, 0, mcToBitmap::Callback([&] { done = true; }));
    EXPECT_FALSE(done);
    rt.tick();
    ASSERT_TRUE(done);
    ASSERT_TRUE(converter->vConversion);
    EXPECT_EQ(converter->vNBFrames, 6);
    EXPECT_EQ(converter->vBitmapIndex, 4);
    // Frames 2 and 3 repeat frame 1; frame 4 repeats its pixels 2 units right, with its own record.
    EXPECT_EQ(converter->vOrderTab, (std::vector<int>{0, 0, 0, 1, 2, 3}));
    const auto& tab = converter->vBDTab;
    EXPECT_EQ(tab[0].vBD->width(), 10);
    EXPECT_EQ(tab[0].vBD->height(), 10);
    EXPECT_DOUBLE_EQ(tab[0].vX, 0.0);
    EXPECT_DOUBLE_EQ(tab[0].vY, 0.0);
    EXPECT_EQ(tab[1].vBD, tab[0].vBD);
    EXPECT_DOUBLE_EQ(tab[1].vX, 2.0);
    // The empty frame: 1 x 1 at the capture area's corner.
    EXPECT_EQ(tab[2].vBD->width(), 1);
    EXPECT_EQ(tab[2].vBD->height(), 1);
    EXPECT_EQ(tab[2].vBD->getPixel32(0, 0), 0u);
    EXPECT_DOUBLE_EQ(tab[2].vX, -1.0);
    EXPECT_DOUBLE_EQ(tab[2].vY, -1.0);
    // 3002 px capped at 2048.
    EXPECT_DOUBLE_EQ(tab[3].vScaleX, 1.0 / (2048.0 / 3002.0));
    EXPECT_DOUBLE_EQ(tab[3].vScaleY, 1.0);
    EXPECT_LE(tab[3].vBD->width(), 2048);

    // Commands: blanks gone, quotes turned, addressed and once-commands left out.
    ASSERT_TRUE(converter->vAnimsList[1]);
    EXPECT_EQ(*converter->vAnimsList[1], "stop();gotoAndPlay(\"anim,anim_end\");");
    EXPECT_FALSE(converter->vAnimsList[0]);
    ASSERT_TRUE(converter->vLabelsDictionary);
    EXPECT_EQ(converter->vLabelsDictionary->at("anim_end"), 3);
}

TEST_F(ConverterTest, FramesBeyondTheByteBudgetAreKeptEmptyWithOneWarning)
{
    // The square (400 bytes) and the empty frame fit; the 2048 px bar does not.
    mcToBitmap::setByteBudgetForTests(1000);
    rt.clearLog();
    bool done = false;
    auto converter =
        mcToBitmap::create(make("Box"), 0, 1.0, true, nullptr, 0, mcToBitmap::Callback([&] { done = true; }));
    rt.tick();
    mcToBitmap::setByteBudgetForTests(mcToBitmap::MAX_KEPT_BYTES);

    ASSERT_TRUE(done);
    ASSERT_EQ(converter->vBitmapIndex, 4);
    const auto& tab = converter->vBDTab;
    EXPECT_EQ(tab[0].vBD->width(), 10);
    EXPECT_EQ(tab[2].vBD->width(), 1);
    EXPECT_EQ(tab[3].vBD->width(), 1);
    EXPECT_EQ(tab[3].vBD->height(), 1);
    EXPECT_EQ(tab[3].vBD->getPixel32(0, 0), 0u);
    const auto& lines = rt.logLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("warning bitmap: ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("keeps its frames from 6 on empty"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("beyond their budget"), std::string::npos) << lines[0];
}

TEST_F(ConverterTest, FramesArgument)
{
    struct Case {
        mcToBitmap::Frames frames;
        int nbFrames;
        std::vector<int> order;
    } cases[] = {
        {0.0, 6, {0, 0, 0, 1, 2, 3}},
        {-3.0, 6, {0, 0, 0, 1, 2, 3}},
        {2.5, 6, {0, 0, 0, 1, 2, 3}},
        {2.0, 2, {0, 0}},
        {std::string("3,5"), 5, {0, 0, 0, 1, 2}},
        {std::string("4"), 4, {0, 0, 0, 0}},
        {std::string("anim,anim_end"), 4, {0, 0, 0, 1}},
        {std::string("5,99"), 6, {0, 0, 0, 0, 0, 1}},
        {std::string("nope"), 6, {0, 0, 0, 1, 2, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nbFrames);
        auto converter = mcToBitmap::create(make("Box"), c.frames, 1.0, true, nullptr, 0);
        rt.tick();
        ASSERT_TRUE(converter->vConversion);
        EXPECT_EQ(converter->vNBFrames, c.nbFrames);
        EXPECT_EQ(converter->vOrderTab, c.order);
    }
}

TEST_F(ConverterTest, SizeSnapping)
{
    struct Case {
        double pixels, slack;
        int side;
    } cases[] = {
        {70, 8, 64}, {73, 8, 73},     {65, 8, 64},     {72, 8, 64},     {16, 8, 8}, {5, 8, 4},   {4, 8, 4},
        {70, 0, 70}, {3000, 0, 2048}, {2048, 8, 2048}, {1030, 8, 1024}, {0, 8, 0},  {0.2, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.pixels) + " slack " + std::to_string(c.slack));
        auto [side, factor] = mcToBitmap::snapSize(c.pixels, c.slack);
        EXPECT_EQ(side, c.side);
        if (c.pixels > 0) {
            EXPECT_DOUBLE_EQ(factor, side / std::ceil(c.pixels));
        }
    }
}

TEST_F(ConverterTest, LimitIsRoundedInPlaceAndFiltersScaled)
{
    auto clip = make("Box");
    auto blur = std::make_shared<pf::BlurFilter>();
    blur->blurX = 4;
    blur->blurY = 3;
    clip->setFilters({blur});
    clip->setProperty("vResolution", 2.0);
    auto limit = std::make_shared<pf::Rectangle>(pf::Rectangle{-60.5, -60.5, 120.2, 120.2});
    auto converter = mcToBitmap::create(clip, 1.0, 1.0, true, limit, 0);
    EXPECT_DOUBLE_EQ(converter->vBitmapResolution, 2.0);
    auto scaled = std::dynamic_pointer_cast<pf::BlurFilter>(clip->filterList().at(0));
    ASSERT_TRUE(scaled);
    EXPECT_DOUBLE_EQ(scaled->blurX, 8);
    EXPECT_DOUBLE_EQ(scaled->blurY, 6);
    EXPECT_DOUBLE_EQ(blur->blurX, 4);
    rt.tick();
    EXPECT_EQ(*limit, (pf::Rectangle{-60, -60, 121, 121}));
    ASSERT_TRUE(converter->vConversion);
    EXPECT_EQ(converter->vBDTab[0].vBD->width(), 242);
    EXPECT_DOUBLE_EQ(converter->vBDTab[0].vX, -60);
}

TEST_F(ConverterTest, QueueRunsOneConverterPerFrameAndCallsBackOnce)
{
    // Each converted frame costs 400 ms of the clock: three frames fit in the budget of one display frame.
    std::vector<std::shared_ptr<pf::MovieClip>> clips;
    auto queue = std::make_shared<mcToBitmapQueue>();
    std::vector<std::shared_ptr<mcToBitmap>> converters;
    for (int i = 0; i < 3; ++i) {
        auto clip = make("Box");
        for (int f = 1; f <= 6; ++f) {
            clip->addFrameScript(f, [this] { rt.clock().advance(pf::fromMilliseconds(400)); });
        }
        converters.push_back(mcToBitmap::create(clip, 0.0, 1.0, true, nullptr, 0, queue));
    }
    rt.tick(3);
    EXPECT_EQ(converters[0]->vFrameStart, 1);
    int calls = 0;
    queue->startConversion([&] { ++calls; });
    std::vector<int> progress;
    for (int i = 0; i < 6; ++i) {
        rt.tick();
        progress.push_back(converters[0]->vConversion + converters[1]->vConversion + converters[2]->vConversion);
    }
    EXPECT_EQ(progress, (std::vector<int>{0, 1, 1, 2, 2, 3}));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(queue->vQueueList.empty());
    EXPECT_EQ(queue->getProgress(), 100);
    rt.tick(3);
    EXPECT_EQ(calls, 1);

    // An empty queue calls back at once.
    auto empty = std::make_shared<mcToBitmapQueue>();
    empty->startConversion([&] { ++calls; });
    EXPECT_EQ(calls, 2);
}

TEST_F(ConverterTest, EmptyQueueCallsBackBeforeItEndsAFinishedOneAfter)
{
    // A converter made inside the callback joins the queue only while the queue has not ended.
    std::shared_ptr<mcToBitmap> madeInside;
    auto empty = std::make_shared<mcToBitmapQueue>();
    empty->startConversion([&] { madeInside = mcToBitmap::create(make("Dot"), 0, 1.0, true, nullptr, 0, empty); });
    ASSERT_TRUE(madeInside);
    EXPECT_EQ(madeInside->vQueue, empty);

    auto queue = std::make_shared<mcToBitmapQueue>();
    auto only = mcToBitmap::create(make("Dot"), 0, 1.0, true, nullptr, 0, queue);
    madeInside.reset();
    queue->startConversion([&] { madeInside = mcToBitmap::create(make("Dot"), 0, 1.0, true, nullptr, 0, queue); });
    rt.tick(3);
    ASSERT_TRUE(madeInside);
    EXPECT_EQ(madeInside->vQueue, nullptr);
}

TEST_F(ConverterTest, TracesPrintTheEstimatedMemoryOfEachConverterAndOfTheQueue)
{
    auto queue = std::make_shared<mcToBitmapQueue>();
    queue->vTrace = true;
    std::vector<std::shared_ptr<mcToBitmap>> converters;
    for (const char* name : {"Dot", "Box"}) {
        auto clip = make(name);
        clip->setName(std::string("my") + name);
        converters.push_back(mcToBitmap::create(clip, 0, 1.0, true, nullptr, 0, queue));
        converters.back()->vTrace = true;
    }
    auto silent = mcToBitmap::create(make("Dot"), 0, 1.0, true, nullptr, 0, queue);
    bool called = false;
    queue->startConversion([&] { called = true; });
    for (int i = 0; i < 10 && !called; ++i) {
        rt.tick();
    }
    ASSERT_TRUE(called);
    // Dot: one 4 x 4 bitmap. Box: 10 x 10 raised to 16 x 16, the empty frame as 1 x 1 raised to 4 x 4, the bar
    // 2048 x 10 raised to 2048 x 16; the moved square shares the pixels. 4 bytes a pixel.
    const std::int64_t box = (16 * 16 + 4 * 4 + 2048 * 16) * 4;
    const std::vector<std::string> expected{"myDot 0.1 ko", "myBox " + mcToBitmap::kilobytes(box) + " ko",
                                            "total memory used " + mcToBitmap::kilobytes(box + 64) + " ko "};
    EXPECT_EQ(rt.debugLines(), expected);

    // On a loader clip the total also shows as a text field.
    auto loader = make("Box");
    auto dot = make("Dot");
    dot->setName("myDot");
    auto onLoader = mcToBitmap::create(dot, 0, 1.0, true, nullptr, 0, loader);
    onLoader->vTrace = true;
    rt.tick(5);
    ASSERT_TRUE(onLoader->vConversion);
    EXPECT_EQ(rt.debugLines().back(), "total memory used 0.1 ko ");
    auto shown = loader->findChild<pf::TextField>("vTotalMemoryText");
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->text(), "total memory used 0.1 ko ");
}

TEST_F(ConverterTest, DestroyAllStopsAndDisposesOnce)
{
    auto queue = std::make_shared<mcToBitmapQueue>();
    auto first = mcToBitmap::create(make("Box"), 0, 1.0, true, nullptr, 0, queue);
    auto second = mcToBitmap::create(make("Box"), 0, 1.0, true, nullptr, 0, queue);
    auto third = mcToBitmap::create(make("Box"), 0, 1.0, true, nullptr, 0, queue);
    bool called = false;
    // A destroyed converter still waiting is passed over.
    second->destroyAll();
    queue->startConversion([&] { called = true; });
    rt.tick(3);
    EXPECT_TRUE(called);
    EXPECT_TRUE(third->vConversion);
    EXPECT_FALSE(second->vConversion);

    auto bitmap = first->vBDTab[0].vBD;
    first->destroyAll();
    first->destroyAll();
    EXPECT_TRUE(bitmap->isDisposed());
    EXPECT_TRUE(first->vBDTab.empty());
    EXPECT_TRUE(first->vConversion);

    // destroyAll while converting: neither callback comes.
    called = false;
    auto running =
        mcToBitmap::create(make("Box"), 0, 1.0, true, nullptr, 0, mcToBitmap::Callback([&] { called = true; }));
    running->destroyAll();
    rt.tick(3);
    EXPECT_FALSE(called);
    EXPECT_FALSE(running->vConversion);
}

TEST_F(ConverterTest, DescendantFiltersGetAFreshInstancePerFrame)
{
    auto clip = make("Glowing");
    auto converter = mcToBitmap::create(clip, 0.0, 2.0, true, nullptr, 0);
    rt.tick();
    ASSERT_TRUE(converter->vConversion);
    // The caller's clip had its child's glow scaled once, for its first frame only.
    auto child = std::dynamic_pointer_cast<pf::MovieClip>(clip->getChildAt(0));
    ASSERT_TRUE(child);
    auto glow = std::dynamic_pointer_cast<pf::GlowFilter>(child->filterList().at(0));
    ASSERT_TRUE(glow);
    EXPECT_DOUBLE_EQ(glow->blurX, 8);
    // The glow widens every stored bitmap beyond the 8 px dot.
    EXPECT_GT(converter->vBDTab[0].vBD->width(), 8);
    EXPECT_EQ(converter->vBitmapIndex, 30);
}

TEST_F(ConverterTest, LoaderClipFollowsTheChain)
{
    auto loader = make("Box");
    auto first = mcToBitmap::create(make("Box"), std::string("3,5"), 1.0, true, nullptr, 0, loader);
    auto second = mcToBitmap::create(make("Dot"), 0.0, 1.0, true, nullptr, 0, loader);
    EXPECT_DOUBLE_EQ(loader->numberProperty("vNBFramesToConvert"), 6.0);
    rt.tick();
    EXPECT_TRUE(first->vConversion);
    EXPECT_EQ(loader->currentFrame(), 3);
    rt.tick(2);
    EXPECT_TRUE(second->vConversion);
    EXPECT_EQ(loader->currentFrame(), 6);
    EXPECT_FALSE(loader->isPropertySetAndNonZero("vNBFramesToConvert"));
    // A new chain on the same loader starts at once.
    auto third = mcToBitmap::create(make("Dot"), 0.0, 1.0, true, nullptr, 0, loader);
    rt.tick();
    EXPECT_TRUE(third->vConversion);
}

} // namespace
