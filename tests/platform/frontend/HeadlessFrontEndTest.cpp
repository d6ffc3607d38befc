/*
 * Runs short text scripts through HeadlessFrontEnd and checks what reaches the stage, the
 * application, the log and the disk. Each script is parsed first, then run() carries out its
 * commands on the runtime's virtual clock, which jumps over waits instead of sleeping, so a wait
 * of 300 seconds costs little real time. Frames come every 1000/30 ms starting at 0, and the
 * expected times and frame counts follow from that. Listeners and handlers must be in place before
 * run(), which returns only when the script, a limit or stop() ends the loop.
 */
#include "platform/frontend/headless/HeadlessFrontEnd.hpp"

#include "platform/core/RealClock.hpp"
#include "platform/display/Graphics.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/display/Stage.hpp"
#include "platform/events/KeyEvent.hpp"
#include "platform/events/PointerEvent.hpp"
#include "platform/render/RenderContext.hpp"
#include "tests/support/TestRuntime.hpp"

#include <cairo.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace pf {
namespace {

using Entries = std::vector<std::string>;

// Reports a parse error as a failure of the calling test and goes on with an empty script.
// ASSERT_TRUE cannot be used here, because it returns without a value and this function must
// return one.
HeadlessScript scriptOf(const char* text)
{
    auto script = HeadlessScript::parse(text);
    EXPECT_TRUE(script.ok()) << script.error();
    return script.ok() ? *script : HeadlessScript{};
}

// The square is drawn from the sprite's own origin, so a pointer at (110, 110) on the stage over a
// button placed at (100, 100) has the local position (10, 10).
SpritePtr squareButton(double x, double y, double size)
{
    auto sprite = std::make_shared<Sprite>();
    sprite->setName("button");
    sprite->setX(x);
    sprite->setY(y);
    sprite->graphics().beginFill(0xFF0000);
    sprite->graphics().drawRect(0, 0, size, size);
    return sprite;
}

// A fresh folder under the system's temporary folder, removed at the end of the test.
class TempFolder {
public:
    // Clears the path but does not create the folder, so a test can check that the front end makes
    // it. The process id and the test name keep runs at the same time apart.
    TempFolder()
        : m_path(std::filesystem::temp_directory_path() /
                 ("pelmo-frontend-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name()))
    {
        std::filesystem::remove_all(m_path);
    }
    ~TempFolder() { std::filesystem::remove_all(m_path); }
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

TEST(HeadlessFrontEnd, ScriptedTapsReachTheSpriteInOrderOnTheVirtualClock)
{
    test::TestRuntime t;
    auto button = squareButton(100, 100, 50);
    t.stage().addChild(button);
    Entries entries;
    std::vector<Connection> connections;
    for (EventType type : {EventType::PointerDown, EventType::PointerUp, EventType::Click}) {
        connections.push_back(button->addEventListener(type, [&t, &entries](Event& event) {
            auto& pointer = static_cast<PointerEvent&>(event);
            entries.push_back(event.typeName() + "@" + std::to_string(t.runtime().timerMs()) + " " +
                              std::to_string(static_cast<int>(pointer.localX())) + "," +
                              std::to_string(static_cast<int>(pointer.localY())));
        }));
    }
    // No design size is given, so script points are stage points. The wait of two frames ends at
    // the second frame, at 33.3 ms, and 40 ms more make 73.3, which timerMs() gives as 73. A
    // release over the pressed button also yields a click, after the up event.
    HeadlessFrontEnd frontEnd(
        t.runtime(), {.script = scriptOf("tap 110 110\nwait 2 frames\npress 120 130\nwait 40 ms\nrelease 121 131\n")});
    EXPECT_EQ(frontEnd.run(), 0);
    const std::string down = toString(EventType::PointerDown);
    const std::string up = toString(EventType::PointerUp);
    const std::string click = toString(EventType::Click);
    EXPECT_EQ(entries, (Entries{down + "@0 10,10", up + "@0 10,10", click + "@0 10,10", down + "@33 20,30",
                                up + "@73 21,31", click + "@73 21,31"}));
    EXPECT_FALSE(t.stage().pointer().isPressed());
}

TEST(HeadlessFrontEnd, PressAndReleaseOfATapAreSeparateDispatchesWithAReleaseSweepBetween)
{
    test::TestRuntime t;
    auto button = squareButton(0, 0, 50);
    std::weak_ptr<Sprite> weakButton = button;
    t.stage().addChild(button);
    // The button removes itself on the press; the runtime holds it only until the end of that dispatch.
    auto pressed = button->addEventListener(EventType::PointerDown, [&t, weakButton](Event&) {
        auto self = weakButton.lock();
        t.runtime().releaseLater(self);
        t.stage().removeChild(self);
    });
    pressed.detach();
    // With the test's own pointer gone, the stage is the button's remaining owner, so after the
    // press and its pending release nothing keeps it alive. The listener captures a weak pointer
    // for the same reason.
    button.reset();
    bool freedBeforeRelease = false;
    auto released =
        t.stage().addEventListener(EventType::PointerUp, [&](Event&) { freedBeforeRelease = weakButton.expired(); });
    HeadlessFrontEnd frontEnd(t.runtime(), {.script = scriptOf("tap 10 10")});
    frontEnd.run();
    EXPECT_TRUE(freedBeforeRelease);
}

TEST(HeadlessFrontEnd, WaitsJumpToTimersThatFireAtTheirExactTime)
{
    test::TestRuntime t;
    std::vector<std::int64_t> fired;
    // 250 ms lies between the frames at 233.3 and 266.7 ms, so firing at exactly 250 shows that
    // the clock stops at timers as well as at frames.
    auto once = t.runtime().callLater(fromMilliseconds(250), [&] { fired.push_back(t.runtime().timerMs()); });
    auto exitTimer = t.runtime().callLater(fromMilliseconds(300000), [&] { fired.push_back(t.runtime().timerMs()); });
    HeadlessFrontEnd frontEnd(t.runtime(), {.script = scriptOf("wait 300000 ms")});
    frontEnd.run();
    EXPECT_EQ(fired, (std::vector<std::int64_t>{250, 300000}));
    EXPECT_EQ(t.runtime().timerMs(), 300000);
    // Each frame advanced 1000/30 ms: 9000 frames in 300 s, the one at 300000 ms included.
    EXPECT_EQ(t.runtime().frameCount(), 9001u);
}

TEST(HeadlessFrontEnd, StopsAtTheLimitOrAtTheEndOfTheScript)
{
    struct Case {
        const char* name;
        FrontEnd::Limits limits;
        const char* script;
        std::int64_t endMs;
        std::uint64_t frames;
    };
    // Five frames fall at 0, 33, 67, 100 and 133 ms, hence the end at 133. A time limit of 1000 ms
    // stops before the frame due at that moment and leaves 30 frames, while a script wait of 100
    // ms includes the frame at its end and makes 4.
    const Case cases[] = {
        {"frame limit", {.frames = 5}, "", 133, 5},
        {"time limit stops at the exact time", {.time = fromMilliseconds(1000)}, "", 1000, 30},
        {"a limit cuts the script short", {.frames = 2}, "wait 10 frames\nshot never", 33, 2},
        {"without limits the script's end stops", {}, "wait 100 ms", 100, 4},
        {"nothing to do: one turn", {}, "", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestRuntime t;
        HeadlessFrontEnd frontEnd(t.runtime(), {.limits = c.limits, .script = scriptOf(c.script)});
        frontEnd.run();
        EXPECT_EQ(t.runtime().timerMs(), c.endMs);
        EXPECT_EQ(t.runtime().frameCount(), c.frames);
        // No shots folder is set, so a shot that ran would be logged by name as skipped. The
        // name's absence shows that the script was cut before that command.
        EXPECT_FALSE(t.logContains("never"));
    }
}

TEST(HeadlessFrontEnd, ShotWritesAPngOfTheStage)
{
    TempFolder folder;
    test::TestRuntime t({.stageWidth = 64, .stageHeight = 48});
    t.stage().addChild(squareButton(8, 8, 16));
    HeadlessFrontEnd frontEnd(
        t.runtime(), {.script = scriptOf("wait 1 frames\nshot menu\n"), .shotsFolder = folder.path() / "shots"});
    frontEnd.run();
    const auto path = folder.path() / "shots" / "menu.png";
    ASSERT_TRUE(std::filesystem::exists(path));
    cairo_surface_t* image = cairo_image_surface_create_from_png(path.c_str());
    ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(image), 64);
    EXPECT_EQ(cairo_image_surface_get_height(image), 48);
    auto pixel = [image](int x, int y) {
        // The stride is in bytes, so the row is found before the cast to 32-bit pixels. Setting
        // the top byte lets colours be compared even if the PNG loads in cairo's format without
        // alpha, where that byte is unused.
        const unsigned char* row = cairo_image_surface_get_data(image) + y * cairo_image_surface_get_stride(image);
        return reinterpret_cast<const std::uint32_t*>(row)[x] | 0xFF000000u;
    };
    // The square covers 8 to 24 on both axes, so (16, 16) lies inside it and (40, 40) shows the
    // white background.
    EXPECT_EQ(pixel(16, 16), 0xFFFF0000u);
    EXPECT_EQ(pixel(40, 40), 0xFFFFFFFFu);
    cairo_surface_destroy(image);
}

TEST(HeadlessFrontEnd, ShotsWithoutAUsableFolderAreLoggedAndSkipped)
{
    TempFolder folder;
    std::filesystem::create_directories(folder.path());
    // A plain file stands where a parent folder is needed, so creating blocker/sub fails whatever
    // rights the user has.
    const auto blocker = folder.path() / "file";
    {
        std::ofstream(blocker) << "x";
    }
    struct Case {
        std::filesystem::path shots;
        const char* message;
    };
    const Case cases[] = {
        {"", "shot \"a.png\" skipped: no shots folder"},
        {blocker / "sub", "cannot make the shots folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        test::TestRuntime t;
        HeadlessFrontEnd frontEnd(t.runtime(), {.script = scriptOf("shot a\n"), .shotsFolder = c.shots});
        frontEnd.run();
        EXPECT_TRUE(t.logContains(c.message));
    }
}

TEST(HeadlessFrontEnd, DesignPointsAreFittedIntoTheStage)
{
    struct Case {
        int stageWidth, stageHeight;
        std::optional<PixelSize> design;
        Point expected;
    };
    // A stage of 1024 x 768 fits 960 x 640 at the smaller of 1.0667 and 1.2, which leaves bands of
    // 42.67 above and below: (480, 320) lands on x = 512 and y = 341.33 + 42.67 = 384. Without a
    // design size the point passes unchanged.
    const Case cases[] = {
        {1024, 768, PixelSize{960, 640}, {512, 384}},
        {1136, 640, PixelSize{960, 640}, {568, 320}},
        {2048, 1536, PixelSize{960, 640}, {1024, 768}},
        {1024, 768, std::nullopt, {480, 320}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stageWidth) + "x" + std::to_string(c.stageHeight));
        test::TestRuntime t({.stageWidth = c.stageWidth, .stageHeight = c.stageHeight});
        Point seen{-1, -1};
        auto listener = t.stage().addEventListener(EventType::PointerDown, [&](Event& event) {
            auto& pointer = static_cast<PointerEvent&>(event);
            seen = {pointer.stageX(), pointer.stageY()};
        });
        HeadlessFrontEnd frontEnd(t.runtime(), {.script = scriptOf("tap design 480 320"), .designSize = c.design});
        frontEnd.run();
        EXPECT_NEAR(seen.x, c.expected.x, 1e-9);
        EXPECT_NEAR(seen.y, c.expected.y, 1e-9);
    }
}

TEST(HeadlessFrontEnd, BackLeavesOnlyOnAndroidWhenNotPrevented)
{
    struct Case {
        const char* os;
        bool prevent;
        bool exits;
        const char* log;
    };
    const Case cases[] = {
        {"Android 13", false, true, "back key not prevented: leaving the app"},
        {"iPad", false, false, "back key not prevented: no default action"},
        {"", false, false, "back key not prevented: no default action"},
        {"Android 13", true, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.os) + (c.prevent ? " prevented" : ""));
        test::TestRuntime t;
        std::vector<std::uint32_t> keys;
        auto listener = t.stage().application().addEventListener(EventType::KeyDown, [&](Event& event) {
            keys.push_back(static_cast<KeyEvent&>(event).keyCode());
            if (c.prevent) {
                event.preventDefault();
            }
        });
        HeadlessFrontEnd frontEnd(t.runtime(), {.os = c.os, .script = scriptOf("menu\nback\nwait 1 frames\n")});
        int exits = 0;
        // The handler itself stops the loop here. Both keys are handled before the first frame, so
        // a run that exits has counted 0 frames and one that stays counts the single frame it
        // waits for.
        frontEnd.setExitHandler([&] {
            ++exits;
            frontEnd.stop();
        });
        frontEnd.run();
        EXPECT_EQ(keys, (std::vector<std::uint32_t>{Keys::Menu, Keys::Back}));
        EXPECT_EQ(exits, c.exits ? 1 : 0);
        // Leaving stops the loop before the frame the script waits for.
        EXPECT_EQ(t.runtime().frameCount(), c.exits ? 0u : 1u);
        if (*c.log) {
            EXPECT_TRUE(t.logContains(c.log));
        }
    }
}

TEST(HeadlessFrontEnd, TiltGoesToItsHandlerAndLifecycleToTheApplication)
{
    test::TestRuntime t;
    Entries entries;
    auto deactivated = t.stage().application().addEventListener(EventType::Deactivate, [&](Event&) {
        entries.push_back("deactivate@" + std::to_string(t.runtime().timerMs()));
    });
    auto activated = t.stage().application().addEventListener(
        EventType::Activate, [&](Event&) { entries.push_back("activate@" + std::to_string(t.runtime().timerMs())); });
    // The second deactivate in a row must add no entry, as the application is already inactive by
    // then.
    HeadlessFrontEnd frontEnd(t.runtime(),
                              {.script = scriptOf("tilt 0.5 -1 9.5\ndeactivate\ndeactivate\nwait 500 ms\nactivate\n")});
    frontEnd.setTiltHandler([&](double x, double y, double z) {
        entries.push_back("tilt " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(z));
    });
    frontEnd.run();
    EXPECT_EQ(entries, (Entries{"tilt 0.500000 -1.000000 9.500000", "deactivate@0", "activate@500"}));

    test::TestRuntime untilted;
    HeadlessFrontEnd plain(untilted.runtime(), {.script = scriptOf("\n\ntilt 1 2 3")});
    plain.run();
    EXPECT_TRUE(untilted.logContains("line 3: tilt dropped"));
}

TEST(HeadlessFrontEnd, NeedsAVirtualClock)
{
    Runtime runtime(std::make_unique<RealClock>());
    // A real clock cannot be moved forward to the end of a wait, so the constructor refuses it.
    EXPECT_THROW(HeadlessFrontEnd(runtime, {}), std::invalid_argument);
}

// A square whose colour changes without telling the display tree: a partial redraw misses it.
class SilentlyRecoloured : public DisplayObject {
public:
    std::optional<Rectangle> contentBounds() const override { return Rectangle{0, 0, 20, 20}; }
    void drawContent(RenderContext& context) const override
    {
        context.setSourceColor(color, 1.0);
        cairo_rectangle(context.cairo(), 0, 0, 20, 20);
        cairo_fill(context.cairo());
    }
    std::uint32_t color = 0xFF0000;
};

TEST(HeadlessFrontEnd, TheRedrawCheckPassesTrackedChangesAndStopsAtAMissedOne)
{
    for (const bool silent : {false, true}) {
        test::TestRuntime t;
        auto moving = squareButton(10, 10, 30);
        auto recoloured = std::make_shared<SilentlyRecoloured>();
        recoloured->setX(100);
        t.stage().addChild(moving);
        t.stage().addChild(recoloured);
        auto tick = t.stage().addEventListener(EventType::EnterFrame, [&](Event&) {
            // A few steps of 1.5 take the right edge from 40 to less than 50, well short of the
            // other square at 100, so redrawing this one does not cover up the missed change.
            moving->setX(moving->x() + 1.5);
            if (silent) {
                recoloured->color += 0x10;
            }
        });
        // The evidence goes to a shots folder that does not exist yet.
        const TempFolder folder;
        const auto shots = folder.path() / "not" / "yet";
        HeadlessFrontEnd frontEnd(t.runtime(),
                                  {.script = scriptOf("wait 5 frames"), .shotsFolder = shots, .checkRedraw = true});
        // A failed check turns the exit code into 1, names the first differing pixel and writes
        // both pictures, creating the missing folders. That pixel is (100, 0), the top left corner
        // of the silent square.
        EXPECT_EQ(frontEnd.run(), silent ? 1 : 0) << "silent " << silent;
        EXPECT_EQ(t.logContains("the partial redraw differs from a full one at (100, 0)"), silent);
        EXPECT_EQ(std::filesystem::exists(shots / "redraw-partial.png"), silent);
        EXPECT_EQ(std::filesystem::exists(shots / "redraw-full.png"), silent);
    }
}

} // namespace
} // namespace pf
