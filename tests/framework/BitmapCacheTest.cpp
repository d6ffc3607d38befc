/*
 * Renders movie clips frame by frame into sets of bitmaps kept under an id, and checks what the
 * clips playing those sets show. Sets are made directly from a clip or an image, by allocating an
 * asset, or by a clip placed in the art when it first reaches the stage. The sets, the base scale
 * and the byte budget are shared by all clips, so a test that changes them affects what is
 * rendered after it. Long renderings are spread over ticks, and clips too large for a bitmap keep
 * their vectors and play all the same.
 */
#include "framework/assets/AssetInstance.hpp"
#include "framework/assets/NotifyMallocAssets.hpp"
#include "framework/bitmap/BitmapMovieClip.hpp"
#include "framework/bitmap/BitmapMovieClipMgr.hpp"
#include "framework/utils/UtilsMovieClip.hpp"
#include "platform/core/Log.hpp"
#include "platform/display/Shape.hpp"
#include "platform/graphics/Bitmap.hpp"
#include "tests/framework/FrameworkFixture.hpp"
#include "tests/framework/MovieFixture.hpp"

#include <set>

namespace {

// Keeps the id of each finished rendering in order, so a test can tell both that the callback came
// and that it came once.
struct GenerateCounter : INotifyBitmapGenerate {
    void onBitmapGenerateComplete(const std::string& id) override { ids.push_back(id); }
    std::vector<std::string> ids;
};

// Makes a clip of one frame holding a red box. The matrix is set on the clip itself and not on the
// shape, so the renderer has to take account of the transform of the very clip it is given.
pf::DisplayObjectPtr boxClip(pf::Rectangle box, pf::Matrix matrix = {})
{
    auto clip = std::make_shared<pf::MovieClip>();
    auto shape = std::make_shared<pf::Shape>();
    shape->graphics().beginFill(0xFF0000);
    shape->graphics().drawRect(box.x, box.y, box.width, box.height);
    shape->graphics().endFill();
    clip->addChild(shape);
    clip->setMatrix(matrix);
    return clip;
}

// The warnings of the bitmap cache while it lives.
struct CacheWarnings {
    std::vector<std::string> lines;
    // Declared after lines, so that the capture ends before the vector it writes to is destroyed.
    // The lambda keeps the address of this object, which therefore must stay where it was made.
    pf::LogCapture capture{[this](pf::Level level, std::string_view tag, std::string_view message) {
                               if (level == pf::Level::Warning && tag == "bitmap") {
                                   lines.emplace_back(message);
                               }
                           },
                           [](std::string_view) {}};
};

} // namespace

class BitmapCacheTest : public FrameworkFixture {
protected:
    BitmapCacheTest()
    {
        // The callback given to the movie moves the test clock by 400 ms whenever it is called, so
        // a rendering can use up its time without real waiting.
        movie = loadFrameworkMovie(t.runtime(),
                                   [this] { t.clock().advance(pf::Duration(std::chrono::milliseconds(400))); });
    }

    pf::DisplayObjectPtr create(const std::string& name) { return movie->create(name); }

    std::shared_ptr<pf::Movie> movie;
};

TEST_F(BitmapCacheTest, FrameGeometryFollowsBoundsMarginScaleAndMirroring)
{
    // The size is that of the surface in pixels, x and y where its top left corner lies. Stabil
    // adds 2 pixels on each side: 10 + 2 + 2 = 14, placed at -2. Base scale 2 turns 100 x 50 into
    // 200 x 100. The corner (-2.5, 0.5) is floored to (-3, 0). Mirroring moves the span 0 to 10 to
    // -10 to 0, hence x = -10.
    struct Row {
        const char* name;
        pf::Rectangle box;
        pf::Matrix matrix;
        bool stabil;
        std::optional<double> baseScale;
        int width, height;
        double x, y;
    } rows[] = {
        {"plain", {0, 0, 10, 10}, {}, false, {}, 10, 10, 0, 0},
        {"stabil margin", {0, 0, 10, 10}, {}, true, {}, 14, 14, -2, -2},
        {"base scale 2", {0, 0, 100, 50}, {}, false, 2.0, 200, 100, 0, 0},
        {"fractional bounds floored", {-2.5, 0.5, 3, 3}, {}, false, {}, 3, 3, -3, 0},
        {"mirrored stays on the surface", {0, 0, 10, 6}, pf::Matrix::scaling(-1, 1), false, {}, 10, 6, -10, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows share one id and some change the base scale, so without the reset a row would
        // see the set or the scale of the row before.
        BitmapMovieClipMgr::resetForTests();
        if (row.baseScale) {
            BitmapMovieClipMgr::setBaseScale(*row.baseScale);
        }
        BitmapMovieClip::generateFromMovieClip(boxClip(row.box, row.matrix), "id", "never", false, row.stabil);
        auto set = BitmapMovieClipMgr::getBmpInfos("id");
        ASSERT_TRUE(set);
        ASSERT_EQ(set->totalFrames(), 1);
        auto frame = set->getFrameInfos(1);
        ASSERT_TRUE(frame && frame->bmp());
        EXPECT_EQ(frame->bmp()->width(), row.width);
        EXPECT_EQ(frame->bmp()->height(), row.height);
        EXPECT_DOUBLE_EQ(frame->x(), row.x);
        EXPECT_DOUBLE_EQ(frame->y(), row.y);
        // Masking the alpha and looking for pixels that differ from 0 gives the bounds of what was
        // drawn. A picture that fell outside its surface, as a mirrored box can, would have the
        // right size but leave these bounds empty.
        pf::Rectangle drawn = frame->bmp()->getColorBoundsRect(0xFF000000, 0, false);
        EXPECT_GT(drawn.width * drawn.height, 0.5 * row.box.width * row.box.height);
    }
}

TEST_F(BitmapCacheTest, StepSharesFrameObjectsAndEqualFramesShareOneSurfaceReleasedOnFlush)
{
    // The last argument is the step: with 3, one rendered frame serves three in a row. Ten frames
    // make the groups 1 to 3, 4 to 6, 7 to 9 and 10 alone, hence four objects.
    BitmapMovieClip::generateFromMovieClip(create("Piece10"), "steps", "never", false, false, std::nullopt, {}, 3);
    auto set = BitmapMovieClipMgr::getBmpInfos("steps");
    ASSERT_TRUE(set);
    EXPECT_EQ(set->totalFrames(), 10);
    std::set<BmpFrameInfos*> objects;
    for (int n = 1; n <= 10; ++n) {
        objects.insert(set->getFrameInfos(n).get());
    }
    EXPECT_EQ(objects.size(), 4u);
    EXPECT_EQ(set->getFrameInfos(1), set->getFrameInfos(3));
    EXPECT_NE(set->getFrameInfos(3), set->getFrameInfos(4));
    EXPECT_EQ(set->getFrameInfos(7), set->getFrameInfos(9));
    EXPECT_NE(set->getFrameInfos(9), set->getFrameInfos(10));

    BitmapMovieClip::generateFromMovieClip(create("Still3"), "still");
    BitmapMovieClip::generateFromMovieClip(create("Empty4"), "empty");
    // Weak pointers, so that the list does not itself keep alive the surfaces whose release is
    // checked at the end.
    std::vector<std::weak_ptr<pf::BitmapData>> surfaces;
    for (const char* id : {"still", "empty"}) {
        SCOPED_TRACE(id);
        auto shared = BitmapMovieClipMgr::getBmpInfos(id);
        ASSERT_TRUE(shared);
        auto first = shared->getFrameInfos(1);
        for (int n = 2; n <= shared->totalFrames(); ++n) {
            // Unlike frames joined by a step, these have an object each and share just the
            // surface, because their pixels are equal.
            EXPECT_NE(shared->getFrameInfos(n), first);
            EXPECT_EQ(shared->getFrameInfos(n)->bmp(), first->bmp());
        }
        surfaces.push_back(first->bmp());
    }
    auto empty = BitmapMovieClipMgr::getBmpInfos("empty")->getFrameInfos(1);
    // A clip that draws nothing still gets a surface, of one pixel, so callers find a bitmap in
    // its frames too.
    EXPECT_EQ(empty->bmp()->width(), 1);
    EXPECT_EQ(empty->bmp()->height(), 1);
    EXPECT_EQ(empty->x(), 0);

    // This local frame holds the surface of the empty clip; unless it is dropped first, the
    // surface would outlive the flush and the check below would fail.
    empty.reset();
    BitmapMovieClipMgr::flushByIndex("still");
    BitmapMovieClipMgr::flushByIndex("empty");
    // Flushing an id that has no set must do nothing.
    BitmapMovieClipMgr::flushByIndex("never-made");
    EXPECT_FALSE(BitmapMovieClipMgr::isBmpInfos("still"));
    for (const auto& surface : surfaces) {
        EXPECT_TRUE(surface.expired());
    }
}

TEST_F(BitmapCacheTest, SlicedRenderingRestoresQualityAndCallsBackOnceAfterTheLastFrame)
{
    // Set to a value the rendering has to put back: it is checked after the call and after each
    // tick, so a slice may not leave its own quality on the stage until the next one.
    t.stage().setQuality(pf::RenderQuality::Low);
    auto clip = create("Slow10");
    ASSERT_TRUE(clip);
    auto counter = std::make_shared<GenerateCounter>();
    auto handle =
        BitmapMovieClip::generateFromMovieClip(clip, "sliced", "never", false, false, std::nullopt, counter, 1);
    EXPECT_TRUE(handle->isAsyncGen());
    EXPECT_EQ(t.stage().quality(), pf::RenderQuality::Low);
    // The set is registered as soon as the rendering starts, so its presence does not mean that it
    // is complete; isAsyncGen tells that.
    EXPECT_TRUE(BitmapMovieClipMgr::isBmpInfos("sliced"));
    int ticks = 0;
    // The limit of 20 ticks turns a rendering that never ends into a failed test instead of an
    // endless loop.
    while (handle->isAsyncGen() && ticks < 20) {
        EXPECT_TRUE(counter->ids.empty());
        t.tick();
        ++ticks;
        EXPECT_EQ(t.stage().quality(), pf::RenderQuality::Low);
    }
    EXPECT_GT(ticks, 1);
    EXPECT_EQ(counter->ids, std::vector<std::string>{"sliced"});
    EXPECT_EQ(BitmapMovieClipMgr::getBmpInfos("sliced")->totalFrames(), 10);
    // Further ticks show that the finished rendering has left nothing behind that would call back
    // again.
    t.tick(3);
    EXPECT_EQ(counter->ids.size(), 1u);
}

TEST_F(BitmapCacheTest, PooledBitmapAssetShowsAtDesignSizeAndPlaysOnlyOnFirstArrival)
{
    // Surfaces are rendered at twice the design size. The clip has to undo this when shown: its
    // bitmap is 200 pixels wide while its bounds on the stage stay 100 x 50.
    BitmapMovieClipMgr::setBaseScale(2);
    AssetsMgr& assets = build(R"(<xml><bitmap/><assets>
        <asset><id>piece</id><export>Piece10</export></asset>
        <asset><id>twin</id><export>Piece10</export></asset></assets></xml>)");
    assets.mallocAssets(nullptr, PatternAsset("piece", PatternAsset::FIND_ON_ID, PatternAsset::MATCH_ALL));
    auto instance = assets.getAssetInstance("piece");
    ASSERT_TRUE(instance);
    auto clip = std::dynamic_pointer_cast<BitmapMovieClip>(instance->content());
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->totalFrames(), 10);
    // Being allocated does not start the clip; arriving on the stage does, and two ticks then take
    // it from frame 1 to frame 3.
    EXPECT_FALSE(clip->isPlaying());

    t.stage().addChild(instance);
    ASSERT_TRUE(clip->bitmap());
    EXPECT_EQ(clip->bitmap()->bitmapData()->width(), 200);
    EXPECT_NEAR(instance->getBounds(&t.stage()).width, 100, 0.01);
    EXPECT_NEAR(instance->getBounds(&t.stage()).height, 50, 0.01);
    t.tick(2);
    EXPECT_EQ(clip->currentFrame(), 3);

    // Giving the instance back rewinds its clip to frame 1. The pool hands out the same instance
    // again, and this second arrival on the stage no longer starts it, so it is still on frame 1
    // after two ticks.
    UtilsMovieClip::free(*instance);
    instance->free();
    EXPECT_EQ(clip->currentFrame(), 1);
    auto again = assets.getAssetInstance("piece");
    EXPECT_EQ(again, instance);
    t.stage().addChild(again);
    t.tick(2);
    EXPECT_EQ(clip->currentFrame(), 1);

    // The cases run in order on one clip, each from the frame the last one left: 1, then 10, where
    // nextFrame has nowhere to go and an unknown label changes nothing. A text made of digits is
    // taken as a frame number.
    struct Case {
        const char* name;
        std::function<void()> act;
        int frame;
    } cases[] = {
        {"prevFrame on the first", [&] { clip->prevFrame(); }, 1},
        {"gotoAndStop numeric text", [&] { clip->gotoAndStop(std::string_view("10")); }, 10},
        {"nextFrame on the last", [&] { clip->nextFrame(); }, 10},
        {"label ignored", [&] { clip->gotoAndStop(std::string_view("Run")); }, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.act();
        EXPECT_EQ(clip->currentFrame(), c.frame);
        EXPECT_FALSE(clip->isPlaying());
    }

    // The asset owns the set rendered for it, so freeing the asset removes the set as well.
    assets.freeAssets(PatternAsset("piece", PatternAsset::FIND_ON_ID, PatternAsset::MATCH_ALL));
    EXPECT_FALSE(BitmapMovieClipMgr::isBmpInfos("piece"));
}

TEST_F(BitmapCacheTest, EditorClipRendersItselfOnceAndKeepsItsPlaceAndSize)
{
    BitmapMovieClipMgr::setBaseScale(2);
    auto holder = std::dynamic_pointer_cast<pf::DisplayObjectContainer>(create("Holder"));
    ASSERT_TRUE(holder);
    auto badge = holder->findChild<BitmapMovieClip>("mcBadge");
    ASSERT_TRUE(badge);
    EXPECT_EQ(badge->bmpId(), "pkg::Badge");
    EXPECT_EQ(badge->totalFrames(), 0);
    // The clip has no frames yet, so the frame asked for has to be remembered until the set is
    // there.
    badge->gotoAndStop(2);
    // Measured while the clip still shows its vectors, to compare with the bounds once the bitmap
    // has replaced them.
    pf::Rectangle before = badge->getBounds(holder.get());

    t.stage().addChild(holder);
    EXPECT_TRUE(BitmapMovieClipMgr::isBmpInfos("pkg::Badge"));
    EXPECT_EQ(badge->totalFrames(), 2);
    EXPECT_EQ(badge->currentFrame(), 2);
    // Arrival starts the clip even though gotoAndStop was called before; the chosen frame is kept
    // as the one it starts from.
    EXPECT_TRUE(badge->isPlaying());
    // The bitmap is now the single child: the vectors it was rendered from are gone.
    ASSERT_EQ(badge->numChildren(), 1);
    EXPECT_EQ(badge->bitmap()->bitmapData()->width(), 40);
    pf::Rectangle after = badge->getBounds(holder.get());
    EXPECT_NEAR(after.x, before.x, 0.01);
    EXPECT_NEAR(after.width, before.width, 0.01);

    t.stage().removeChild(holder);
    EXPECT_FALSE(badge->isPlaying());
    // Leaving the stage stops the clip, and coming back does not start it a second time.
    t.stage().addChild(holder);
    EXPECT_FALSE(badge->isPlaying());

    // A class name written with a dot leads to the same id as one with two colons, so both
    // spellings find one set.
    auto dotted = std::make_shared<BitmapMovieClip>("pkg.Badge");
    EXPECT_EQ(dotted->bmpId(), "pkg::Badge");
}

TEST_F(BitmapCacheTest, SlicedAllocationHandsOutNothingUntilItEndsAndSharedSetsAreCounted)
{
    AssetsMgr& assets = build(R"(<xml><assets>
        <asset><id>slow</id><export>Slow10</export><bitmap/></asset>
        <asset><id>hudA</id><export>Holder</export><vecto parse_mode="in-depth"/></asset>
        <asset><id>hudB</id><export>Holder</export><vecto parse_mode="in-depth"/></asset></assets></xml>)");
    int ends = 0;
    // A null pattern selects the whole catalogue.
    assets.mallocAssets(std::make_shared<NotifyMallocAssets>([&] { ++ends; }), nullptr);
    auto slow = assets.getAssetDescById("slow");
    t.tick();
    // The asset already counts as allocated while its frames are still being rendered, so isMalloc
    // alone does not promise an instance: as long as the rendering is pending, the request yields
    // null.
    EXPECT_TRUE(slow->isMalloc());
    EXPECT_TRUE(slow->isAsyncPending());
    EXPECT_FALSE(assets.getAssetInstance("slow"));
    for (int i = 0; i < 20 && ends == 0; ++i) {
        t.tick();
    }
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(assets.getAssetInstance("slow"));
    // Both Holder assets contain the same badge. One set is rendered for them and counted twice,
    // so freeing hudA brings the count to 1 and keeps the set, and freeing hudB brings it to 0 and
    // flushes it.
    EXPECT_EQ(AssetDesc::bmpCount()["pkg::Badge"], 2);
    EXPECT_EQ(BitmapMovieClipMgr::getBmpInfos("pkg::Badge")->totalFrames(), 2);

    assets.freeAssets(PatternAsset("hudA", PatternAsset::FIND_ON_ID, PatternAsset::MATCH_ALL));
    EXPECT_TRUE(BitmapMovieClipMgr::isBmpInfos("pkg::Badge"));
    assets.freeAssets(PatternAsset("hudB", PatternAsset::FIND_ON_ID, PatternAsset::MATCH_ALL));
    EXPECT_FALSE(BitmapMovieClipMgr::isBmpInfos("pkg::Badge"));
    // Sets under other ids are left alone.
    EXPECT_TRUE(BitmapMovieClipMgr::isBmpInfos("slow"));
}

TEST_F(BitmapCacheTest, ParseModesChooseTheNestedBitmapClipsAndIgnoreParseBmpOnlyCountsThem)
{
    // For one kind of vecto tag, rendered holds the ids that must have a set after allocation,
    // counted the ids whose use must be recorded. They differ when ignoreParseBmp is given: the
    // clips are counted but left unrendered. Without a parse mode neither happens.
    struct Case {
        const char* vecto;
        std::set<std::string> rendered;
        std::set<std::string> counted;
    };
    const Case cases[] = {
        // In depth: the whole tree of the first frame; in length: the direct children of every frame.
        {R"(<vecto parse_mode="in-depth"/>)", {"pkg::Badge"}, {"pkg::Badge"}},
        {R"(<vecto parse_mode="in-length"/>)", {"pkg::Star"}, {"pkg::Star"}},
        {R"(<vecto parse_mode="in-depth" ignoreParseBmp="true"/>)", {}, {"pkg::Badge"}},
        {R"(<vecto parse_mode="in-length" ignoreParseBmp="true"/>)", {}, {"pkg::Star"}},
        {R"(<vecto ignoreParseBmp="true"/>)", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vecto);
        // The cases build the same asset with other options, so sets and counts left by one would
        // falsify the next.
        resetAll();
        AssetsMgr& assets = build(std::string("<xml><assets><asset><id>strip</id><export>Strip</export>") + c.vecto +
                                  "</asset></assets></xml>");
        assets.mallocAssets(nullptr, nullptr);
        std::set<std::string> rendered;
        std::set<std::string> counted;
        for (const char* id : {"pkg::Badge", "pkg::Star"}) {
            if (BitmapMovieClipMgr::isBmpInfos(id)) {
                rendered.insert(id);
            }
            if (AssetDesc::bmpCount()[id] > 0) {
                counted.insert(id);
            }
        }
        EXPECT_EQ(rendered, c.rendered);
        EXPECT_EQ(counted, c.counted);
        // Whatever the mode, the asset itself must still be usable.
        EXPECT_TRUE(assets.getAssetInstance("strip"));
    }
}

TEST_F(BitmapCacheTest, ImageSetsShareTheLoadedPixelsAndFlushingOneLeavesTheImageWhole)
{
    auto image = std::make_shared<pf::BitmapData>(4, 3, true, 0xFF00FF00);
    // The set takes the image itself and makes no copy, so two sets made from one image share its
    // pixels.
    BitmapMovieClip::generateFromBitmap(image, "first", "always", true);
    BitmapMovieClip::generateFromBitmap(image, "second");
    auto first = BitmapMovieClipMgr::getBmpInfos("first");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->getFrameInfos(1)->bmp(), image);
    EXPECT_EQ(first->snap(), "always");
    EXPECT_FALSE(first->transMtrx());

    BitmapMovieClipMgr::flushByIndex("first");
    // The second flush finds no set any more and must not reach the image, which the other set
    // still uses.
    BitmapMovieClipMgr::flushByIndex("first");
    EXPECT_FALSE(image->isDisposed());
    // Reads the last pixel of the 4 x 3 image, to show that the pixels are still there and not
    // just the object.
    EXPECT_EQ(BitmapMovieClipMgr::getBmpInfos("second")->getFrameInfos(1)->bmp()->getPixel32(3, 2), 0xFF00FF00u);
}

TEST_F(BitmapCacheTest, PooledClipBeyondTheSideCapShowsAndPlaysVectorsWarnedOnceWhileOneWithinStaysBitmap)
{
    BitmapMovieClipMgr::setBaseScale(2);
    CacheWarnings warnings;
    AssetsMgr& assets = build(R"(<xml><bitmap/><assets>
        <asset><id>wide</id><export>Wide3</export></asset>
        <asset><id>piece</id><export>Piece10</export></asset></assets></xml>)");
    assets.mallocAssets(nullptr, nullptr);
    // The warning comes from the allocation. It is counted again after two instances were shown
    // and played, and must still be the only one.
    ASSERT_EQ(warnings.lines.size(), 1u);
    EXPECT_NE(warnings.lines[0].find("\"wide\""), std::string::npos) << warnings.lines[0];
    // At base scale 2 a clip 30000 wide and 10 high would need 60000 x 20 pixels, and its width is
    // what goes beyond the largest side allowed.
    EXPECT_NE(warnings.lines[0].find("60000 x 20 pixels"), std::string::npos) << warnings.lines[0];
    auto set = BitmapMovieClipMgr::getBmpInfos("wide");
    ASSERT_TRUE(set);
    // The set exists but is marked as vectors: it has no frames and takes no bytes, so the total
    // is that of the piece alone. Code that reads a set must expect a null frame here.
    EXPECT_TRUE(set->isVectors());
    EXPECT_EQ(set->getFrameInfos(1), nullptr);
    EXPECT_EQ(set->bytes(), 0u);
    EXPECT_EQ(BitmapMovieClipMgr::totalBytes(), BitmapMovieClipMgr::getBmpInfos("piece")->bytes());

    auto first = assets.getAssetInstance("wide");
    auto second = assets.getAssetInstance("wide");
    ASSERT_TRUE(first && second);
    auto clip = std::dynamic_pointer_cast<BitmapMovieClip>(first->content());
    ASSERT_TRUE(clip);
    // The number of frames comes from the vectors, so the clip can be driven like one made of
    // bitmaps.
    EXPECT_EQ(clip->totalFrames(), 3);
    EXPECT_FALSE(clip->isPlaying());
    t.stage().addChild(first);
    t.stage().addChild(second);
    // No bitmap is a valid state of a clip on the stage; callers have to test for it before they
    // use bitmapData.
    EXPECT_FALSE(clip->bitmap());
    EXPECT_TRUE(clip->isPlaying());
    EXPECT_NEAR(first->getBounds(&t.stage()).width, 30000, 1);
    t.tick();
    EXPECT_EQ(clip->currentFrame(), 2);
    clip->gotoAndStop(3);
    EXPECT_EQ(clip->currentFrame(), 3);
    EXPECT_FALSE(clip->isPlaying());
    // The left edge at 6 belongs to the art of frame 3, so the vectors really moved along with the
    // frame number.
    EXPECT_NEAR(first->getBounds(&t.stage()).x, 6, 0.01);
    EXPECT_EQ(warnings.lines.size(), 1u);

    auto piece = assets.getAssetInstance("piece");
    t.stage().addChild(piece);
    auto pieceClip = std::dynamic_pointer_cast<BitmapMovieClip>(piece->content());
    ASSERT_TRUE(pieceClip && pieceClip->bitmap());
    // One clip beyond the limit must not turn the others into vectors: this one still has its 200
    // pixels for a width of 100.
    EXPECT_EQ(pieceClip->bitmap()->bitmapData()->width(), 200);

    assets.freeAssets(PatternAsset("wide", PatternAsset::FIND_ON_ID, PatternAsset::MATCH_ALL));
    EXPECT_FALSE(BitmapMovieClipMgr::isBmpInfos("wide"));
}

TEST_F(BitmapCacheTest, EditorClipBeyondTheSideCapKeepsItsOwnVectorsInPlace)
{
    BitmapMovieClipMgr::setBaseScale(2);
    CacheWarnings warnings;
    auto holder = std::dynamic_pointer_cast<pf::DisplayObjectContainer>(create("BannerHolder"));
    // A second holder with the same banner shows that the decision is kept under the id: it
    // arrives later, causes no second warning and still plays.
    auto other = std::dynamic_pointer_cast<pf::DisplayObjectContainer>(create("BannerHolder"));
    ASSERT_TRUE(holder && other);
    auto banner = holder->findChild<BitmapMovieClip>("mcBanner");
    ASSERT_TRUE(banner);
    pf::Rectangle before = banner->getBounds(holder.get());

    t.stage().addChild(holder);
    t.stage().addChild(other);
    ASSERT_EQ(warnings.lines.size(), 1u);
    EXPECT_NE(warnings.lines[0].find("\"pkg::Banner\""), std::string::npos) << warnings.lines[0];
    EXPECT_TRUE(BitmapMovieClipMgr::getBmpInfos("pkg::Banner")->isVectors());
    EXPECT_FALSE(banner->bitmap());
    EXPECT_EQ(banner->totalFrames(), 2);
    EXPECT_EQ(banner->currentFrame(), 1);
    EXPECT_TRUE(banner->isPlaying());
    // The base scale applies to bitmaps and not to vectors, so neither place nor width may change
    // when the clip settles for its own art.
    pf::Rectangle after = banner->getBounds(holder.get());
    EXPECT_NEAR(after.x, before.x, 0.01);
    EXPECT_NEAR(after.width, before.width, 0.01);
    t.tick();
    EXPECT_EQ(banner->currentFrame(), 2);
    // The art of frame 2 lies 6 to the right of that of frame 1.
    EXPECT_NEAR(banner->getBounds(holder.get()).x, before.x + 6, 0.01);
    EXPECT_TRUE(other->findChild<BitmapMovieClip>("mcBanner")->isPlaying());

    t.stage().removeChild(holder);
    EXPECT_FALSE(banner->isPlaying());
}

TEST_F(BitmapCacheTest, ClipsThatWouldPassTheTotalBudgetShowVectorsUntilRoomIsFreed)
{
    BitmapMovieClip::generateFromMovieClip(create("Piece10"), "first");
    // The size of one rendered clip is measured here and the budgets are given as multiples of it,
    // so the test does not depend on the dimensions of the art.
    const std::size_t oneClip = BitmapMovieClipMgr::totalBytes();
    ASSERT_GT(oneClip, 0u);
    // Room for one and a half clips: the first fits, while the second would bring the total to two
    // and is therefore kept as vectors.
    BitmapMovieClipMgr::setByteBudgetForTests(oneClip + oneClip / 2);
    CacheWarnings warnings;

    BitmapMovieClip::generateFromMovieClip(create("Piece10"), "second");
    EXPECT_TRUE(BitmapMovieClipMgr::getBmpInfos("second")->isVectors());
    EXPECT_EQ(BitmapMovieClipMgr::totalBytes(), oneClip);
    ASSERT_EQ(warnings.lines.size(), 1u);
    EXPECT_NE(warnings.lines[0].find("budget"), std::string::npos) << warnings.lines[0];

    // A sliced rendering that runs out of room (here, the budget shrinks) ends there and still calls back once.
    BitmapMovieClipMgr::setByteBudgetForTests(3 * oneClip);
    // With room for three clips the sliced rendering can start; the budget is cut to one and a
    // half while it is under way.
    auto counter = std::make_shared<GenerateCounter>();
    auto handle = BitmapMovieClip::generateFromMovieClip(create("Slow10"), "sliced", "never", false, false,
                                                         std::nullopt, counter);
    ASSERT_TRUE(handle->isAsyncGen());
    BitmapMovieClipMgr::setByteBudgetForTests(oneClip + oneClip / 2);
    for (int ticks = 0; handle->isAsyncGen() && ticks < 20; ++ticks) {
        t.tick();
    }
    EXPECT_EQ(counter->ids, std::vector<std::string>{"sliced"});
    EXPECT_TRUE(BitmapMovieClipMgr::getBmpInfos("sliced")->isVectors());
    // The frames rendered before the room ran out must be given back too, or the total would stay
    // above that of the first clip.
    EXPECT_EQ(BitmapMovieClipMgr::totalBytes(), oneClip);
    EXPECT_EQ(warnings.lines.size(), 2u);

    // Flushing returns the bytes of the first set to the budget, so a clip of the same size
    // becomes bitmaps again without a warning. The second one had been refused just for lack of
    // this room.
    BitmapMovieClipMgr::flushByIndex("first");
    BitmapMovieClip::generateFromMovieClip(create("Piece10"), "third");
    EXPECT_FALSE(BitmapMovieClipMgr::getBmpInfos("third")->isVectors());
    EXPECT_EQ(BitmapMovieClipMgr::getBmpInfos("third")->totalFrames(), 10);
    EXPECT_EQ(BitmapMovieClipMgr::totalBytes(), oneClip);
    EXPECT_EQ(warnings.lines.size(), 2u);
}
