/*
 * Follows a thumbnail button that fetches its picture over HTTP and takes clicks once the picture
 * is there. Each test sets the server's page, makes a thumbnail in the corner of the stage, turns
 * the runtime until the fetch is traced as finished and then taps at stage positions. The tests
 * cover a picture that arrives, answers that cannot be shown, and a thumbnail destroyed before its
 * answer comes.
 */
#include "app/ui/MyBtVignette.hpp"

#include "platform/graphics/Bitmap.hpp"
#include "tests/app/game/frame/LogLines.hpp"
#include "tests/app/screen/ScreenTestWorld.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// A file that once crashed, drained or fooled the image decoder.
std::string hostileImage(const char* name)
{
    // Read in binary mode, so no byte of the image is translated. A file that cannot be opened
    // gives an empty string, not an error.
    std::ifstream in(std::string(PELMO_FIXTURES) + "/../fuzz/regressions/image_decoder_fuzz/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The click counter belongs to the test and not to one thumbnail, so taps on successive thumbnails
// add up in it.
class Thumbnail : public screentest::ScreenWorld {
protected:
    // A thumbnail at the bottom-right corner of the stage, counting its clicks.
    std::shared_ptr<MyBtVignette> make()
    {
        auto thumb = std::make_shared<MyBtVignette>();
        // The picture extends left and up from this point. With 120x80 pixels it covers x from 840
        // to 960 and y from 560 to 640.
        thumb->setX(960);
        thumb->setY(640);
        t.stage().addChild(thumb);
        thumb->init(pf::EventType::Click, [this](pf::Event&) { ++clicks; });
        return thumb;
    }
    // Turns until the thumbnail traced the end of its fetch.
    bool fetchEnds()
    {
        // Success and failure both leave such a trace, so this ends either way. The trace lines
        // must be cleared before a second fetch, or an older line would end the wait at once.
        return apptest::turnUntil(t.runtime(), [&] { return traces.count("MyBtVignette::") > 0; });
    }

    int clicks = 0;
};

} // namespace

TEST_F(Thumbnail, AnArrivedPictureSitsAboveLeftOfTheOriginAndTakesTaps)
{
    server.setPage(ThumbnailPath, screentest::pngBytes(120, 80), "image/png");
    auto thumb = make();
    // This point will lie inside the picture, but until the picture has arrived a tap there must
    // not count.
    tapAt({900, 600});
    EXPECT_EQ(clicks, 0);
    ASSERT_TRUE(fetchEnds());
    ASSERT_TRUE(thumb->isShown());
    ASSERT_EQ(thumb->numChildren(), 1);
    auto picture = std::dynamic_pointer_cast<pf::Bitmap>(thumb->getChildAt(0));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->x(), -120);
    EXPECT_EQ(picture->y(), -80);
    EXPECT_TRUE(picture->smoothing());
    EXPECT_EQ(traces.count("INFO : MyBtVignette::onLoadComplete"), 1);
    tapAt({900, 600});
    EXPECT_EQ(clicks, 1);
    // x = 800 is left of the picture's edge at 840, so only the picture takes taps and not the
    // area around it.
    tapAt({800, 600});
    EXPECT_EQ(clicks, 1);
    thumb->destroy();
    EXPECT_EQ(thumb->numChildren(), 0);
    tapAt({900, 600});
    EXPECT_EQ(clicks, 1);
    // The next thumbnail fetches the picture again.
    t.stage().removeChild(thumb.get());
    traces.lines.clear();
    auto next = make();
    ASSERT_TRUE(fetchEnds());
    EXPECT_TRUE(next->isShown());
    EXPECT_EQ(server.requests().size(), 2u);
    next->destroy();
}

TEST_F(Thumbnail, AFailedFetchShowsNothingAndNeverTakesTaps)
{
    struct Case {
        const char* label;
        std::string body;
        const char* type;
        const char* why;
    };
    // A null type sets no page. That row has to come first, because a page stays on the server for
    // the rows after it. Its empty reason matches whatever the warning says. The cut PNG keeps its
    // 8-byte signature and 25-byte header chunk, 33 bytes in all, and breaks off 7 bytes into the
    // next chunk.
    const std::vector<Case> cases{
        {"missing page", "", nullptr, ""},
        {"not a picture", "<html>no picture here</html>", "text/html", "not a PNG, JPEG or GIF"},
        {"broken picture", screentest::pngBytes(10, 10).substr(0, 40), "image/png", "truncated"},
        {"truncated JPEG", hostileImage("truncated-quad.jpg"), "image/jpeg", "Premature end of JPEG file"},
        {"GIF frame far larger than its screen", hostileImage("gif-huge-frame-in-tiny-screen.gif"), "image/gif",
         "frame size 65535x65535 outside the limits"},
        {"GIF that a former decoder freed badly", hostileImage("gif-bad-free.gif"), "image/gif", "GIF: "},
    };
    gametest::LogLines logs;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        traces.lines.clear();
        logs.clear();
        if (c.type) {
            server.setPage(ThumbnailPath, c.body, c.type);
        }
        auto thumb = make();
        ASSERT_TRUE(fetchEnds());
        EXPECT_FALSE(thumb->isShown());
        EXPECT_EQ(thumb->numChildren(), 0);
        EXPECT_EQ(traces.count("WARNING : MyBtVignette::onLoadError : " + server.url(ThumbnailPath)), 1);
        EXPECT_EQ(traces.count("INFO : MyBtVignette::onLoadComplete"), 0);
        const auto warnings = logs.at(pf::Level::Warning);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find(server.url(ThumbnailPath)), std::string::npos) << warnings[0];
        EXPECT_NE(warnings[0].find(c.why), std::string::npos) << warnings[0];
        // Five pixels from the corner, where even a 10x10 picture would lie, so a half-shown
        // picture could not escape this tap.
        tapAt({955, 635});
        EXPECT_EQ(clicks, 0);
        thumb->destroy();
        t.stage().removeChild(thumb.get());
    }
    // A later thumbnail tries again.
    traces.lines.clear();
    server.setPage(ThumbnailPath, screentest::pngBytes(30, 20), "image/png");
    auto thumb = make();
    ASSERT_TRUE(fetchEnds());
    EXPECT_TRUE(thumb->isShown());
    thumb->destroy();
}

TEST_F(Thumbnail, DestroyedWhileFetchingIgnoresTheLateAnswer)
{
    server.setPage(ThumbnailPath, screentest::pngBytes(120, 80), "image/png");
    auto thumb = make();
    // The weak pointer tells whether the pending request keeps the thumbnail alive after the test
    // has dropped its own references.
    std::weak_ptr<MyBtVignette> weak = thumb;
    thumb->destroy();
    t.stage().removeChild(thumb.get());
    thumb.reset();
    t.tick(3);
    auto& http = t.runtime().service<pf::HttpClient>(t.runtime());
    ASSERT_TRUE(apptest::turnUntil(t.runtime(), [&] { return http.inFlight() == 0; }));
    t.tick(3);
    // Releases can be held back by the runtime, so they are flushed before the thumbnail is
    // expected to be gone.
    t.runtime().flushReleases();
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(traces.count("MyBtVignette::"), 0);
    tapAt({900, 600});
    EXPECT_EQ(clicks, 0);
}
