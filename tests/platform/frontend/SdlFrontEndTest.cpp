/*
 * Checks the SDL window front end from both sides: native SDL events go in, and the tests compare
 * the events that reach the stage, the application or a box, or the pixels that end up in the
 * window's surface. Input tests build events with the small helpers below, pass them to
 * handleEvent and read the strings that listeners append to the fixture's entries. Drawing tests
 * change sprites, call present and compare the surface with a StageImage, a separate full redraw
 * of the same stage. The fixture's runtime owns that stage, so a front end must be opened before
 * stage sizes or pixels mean anything.
 */
#include "platform/frontend/sdl/SdlFrontEnd.hpp"

#include "platform/display/Graphics.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/display/Stage.hpp"
#include "platform/events/KeyEvent.hpp"
#include "platform/events/PointerEvent.hpp"
#include "platform/frontend/StageSurface.hpp"
#include "tests/support/TestRuntime.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace pf {
namespace {

using Entries = std::vector<std::string>;

// The SDL window on the dummy video driver (no display needed) over a runtime on a virtual clock.
class SdlFrontEndTest : public ::testing::Test {
protected:
    // SDL reads this variable when its video part starts, so it must be set before a test opens a
    // front end. The last argument replaces a value already present in the environment.
    SdlFrontEndTest() { ::setenv("SDL_VIDEODRIVER", "dummy", 1); }

    // The front end works on the fixture's runtime, which outlives it: a front end held by a local
    // in a test body goes before the fixture does.
    std::unique_ptr<SdlFrontEnd> open(SdlFrontEnd::Options options)
    {
        return std::make_unique<SdlFrontEnd>(t.runtime(), std::move(options));
    }

    // Records stage coordinates cut to whole numbers, so a press at stage position 10,10 becomes
    // the event's type name followed by " 10,10". Listening on the stage shows the position after
    // the front end has mapped it from the window.
    void recordPointer()
    {
        for (EventType type : {EventType::PointerDown, EventType::PointerMove, EventType::PointerUp}) {
            connections.push_back(t.stage().addEventListener(type, [this](Event& event) {
                auto& pointer = static_cast<PointerEvent&>(event);
                entries.push_back(event.typeName() + " " + std::to_string(static_cast<int>(pointer.stageX())) + "," +
                                  std::to_string(static_cast<int>(pointer.stageY())));
            }));
        }
    }

    // Listens on the application rather than the stage. Only key presses are recorded, so a key
    // release leaves no entry.
    void recordApplication()
    {
        connections.push_back(t.stage().application().addEventListener(
            EventType::Deactivate, [this](Event&) { entries.push_back("deactivate"); }));
        connections.push_back(t.stage().application().addEventListener(
            EventType::Activate, [this](Event&) { entries.push_back("activate"); }));
        connections.push_back(t.stage().application().addEventListener(EventType::KeyDown, [this](Event& event) {
            entries.push_back("key " + std::to_string(static_cast<KeyEvent&>(event).keyCode()));
        }));
    }

    // One native event and the entries it must record.
    struct Step {
        SDL_Event event;
        Entries expected;
    };
    // Steps run in order against one front end, so a press in one step decides how later steps are
    // treated. An empty expected list asserts that the event was ignored.
    void play(SdlFrontEnd& frontEnd, std::initializer_list<Step> steps)
    {
        int index = 0;
        for (const Step& step : steps) {
            // The zero-based step number appears in a failure message, since the steps have no
            // names.
            SCOPED_TRACE(index++);
            // Clearing here makes each expectation cover its own event and not what earlier steps
            // recorded.
            entries.clear();
            frontEnd.handleEvent(step.event);
            EXPECT_EQ(entries, step.expected);
        }
    }

    // A box on the stage, drawn in one colour.
    std::shared_ptr<Sprite> addBox(double x, double y, double size)
    {
        auto box = std::make_shared<Sprite>();
        box->setX(x);
        box->setY(y);
        paint(*box, size, 0xFF0000);
        t.stage().addChild(box);
        return box;
    }
    // Clearing first makes a second call replace the old square. The square is drawn from the
    // sprite's own origin, so a repaint leaves the position set by setX and setY alone.
    static void paint(Sprite& box, double size, std::uint32_t rgb)
    {
        box.graphics().clear();
        box.graphics().beginFill(rgb);
        box.graphics().drawRect(0, 0, size, size);
    }

    // Members are destroyed in reverse order, so the connections go first, while the runtime and
    // the entries their listeners use still exist.
    test::TestRuntime t;
    Entries entries;
    std::vector<Connection> connections;
};

// The default device number stands for an ordinary mouse; passing SDL_TOUCH_MOUSEID instead marks
// an event that SDL made up from a touch.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0)
{
    SDL_Event event{};
    event.type = type;
    event.button.button = button;
    event.button.which = which;
    event.button.x = x;
    event.button.y = y;
    return event;
}

SDL_Event mouseMotion(int x, int y, Uint32 which = 0)
{
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.which = which;
    event.motion.x = x;
    event.motion.y = y;
    return event;
}

// SDL gives finger positions as fractions of the window, not pixels: 0.5, 0.25 in a 200x100 window
// is pixel 100,25. SDL_MOUSE_TOUCHID as the touch device marks a touch made up from the mouse.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID touch = 1)
{
    SDL_Event event{};
    event.type = type;
    event.tfinger.touchId = touch;
    event.tfinger.fingerId = id;
    event.tfinger.x = x;
    event.tfinger.y = y;
    return event;
}

// Carries the real window's ID, so the front end can match the event to its own window.
SDL_Event windowEvent(const SdlFrontEnd& frontEnd, SDL_WindowEventID id)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = SDL_GetWindowID(frontEnd.window());
    event.window.event = id;
    return event;
}

SDL_Event simple(Uint32 type)
{
    SDL_Event event{};
    event.type = type;
    return event;
}

// A nonzero repeat marks the presses SDL sends while a key is held down.
SDL_Event key(Uint32 type, SDL_Keycode code, Uint8 repeat = 0)
{
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = code;
    event.key.repeat = repeat;
    return event;
}

// Expects four bytes per pixel and a position inside the image; nothing is checked here. Rows are
// pitch bytes apart, which may be more than width times four. The copy through memcpy avoids
// reading the bytes through a pointer of another type.
std::uint32_t pixelAt(const unsigned char* pixels, int pitch, int x, int y)
{
    std::uint32_t pixel = 0;
    std::memcpy(&pixel, pixels + std::size_t(y) * pitch + std::size_t(x) * 4, 4);
    return pixel;
}

std::uint32_t pixelAt(const SDL_Surface& surface, int x, int y)
{
    return pixelAt(static_cast<const unsigned char*>(surface.pixels), surface.pitch, x, y);
}

// Drops the top eight bits, which hold alpha or nothing depending on the surface, so that pixels
// from the window and from a StageSurface can be compared.
std::uint32_t rgbOf(std::uint32_t pixel)
{
    return pixel & 0xFFFFFF;
}

// The whole stage as a full redraw draws it.
struct StageImage {
    // The picture is taken at construction; later changes to the stage do not show in it.
    explicit StageImage(Stage& stage) { surface.renderFull(stage); }
    // The qualified name is needed because this member hides the free functions of the same name.
    std::uint32_t pixelAt(int x, int y) const { return pf::pixelAt(surface.pixels(), surface.stride(), x, y); }
    std::uint32_t rgbAt(int x, int y) const { return rgbOf(pixelAt(x, y)); }
    StageSurface surface;
};

// A marker colour that no test paints with and that is neither the black of the bands nor the
// white of the stage. Finding it again proves that nothing drew over that pixel.
constexpr std::uint32_t Untouched = 0x123456;

// Without a screen option the stage takes the window's size. The frame limit ends run by itself,
// and the virtual clock makes the elapsed time an exact number to compare.
TEST_F(SdlFrontEndTest, StartsRunsAFewFramesAndStops)
{
    auto frontEnd = open({.limits = {.frames = 3}, .window = {200, 100}});
    EXPECT_EQ(t.stage().stageWidth(), 200);
    EXPECT_EQ(t.stage().stageHeight(), 100);
    EXPECT_EQ(frontEnd->run(), 0);
    EXPECT_EQ(t.runtime().frameCount(), 3u);
    EXPECT_EQ(t.runtime().timerMs(), 66);
}

// The screen option decides the stage size even where the window is smaller. This run is limited
// by time instead of frames and ends exactly at the limit.
TEST_F(SdlFrontEndTest, TheSimulatedScreenIsTheStageSize)
{
    auto frontEnd =
        open({.limits = {.time = fromMilliseconds(100)}, .window = {300, 200}, .screen = PixelSize{2048, 1536}});
    EXPECT_EQ(t.stage().stageWidth(), 2048);
    EXPECT_EQ(t.stage().stageHeight(), 1536);
    frontEnd->run();
    EXPECT_EQ(t.runtime().timerMs(), 100);
}

// No limits are set here, so run returns only because of the quit event. With a handler installed,
// the handler has to call stop itself; the inner block destroys the first front end before the
// second one opens.
TEST_F(SdlFrontEndTest, QuitGoesThroughTheExitPath)
{
    {
        auto frontEnd = open({.window = {100, 100}});
        int exits = 0;
        frontEnd->setExitHandler([&] {
            ++exits;
            frontEnd->stop();
        });
        // The event goes through SDL's queue, not straight to handleEvent, so that run has to
        // fetch it. SDL copies it, and the local may go afterwards.
        SDL_Event quit = simple(SDL_QUIT);
        SDL_PushEvent(&quit);
        frontEnd->run();
        EXPECT_EQ(exits, 1);
    }
    // Without a handler the loop stops.
    auto frontEnd = open({.window = {100, 100}});
    SDL_Event quit = simple(SDL_QUIT);
    SDL_PushEvent(&quit);
    frontEnd->run();
    EXPECT_TRUE(frontEnd->isStopped());
}

TEST_F(SdlFrontEndTest, PointerMapsThroughTheLetterboxAndIgnoresDuplicates)
{
    // A 100x100 stage in a 200x100 window: 50-pixel bands left and right.
    auto frontEnd = open({.window = {200, 100}, .screen = PixelSize{100, 100}});
    recordPointer();
    const std::string down = toString(EventType::PointerDown);
    const std::string move = toString(EventType::PointerMove);
    const std::string up = toString(EventType::PointerUp);
    // The scale is 1, so stage x is window x minus 50: window 60,10 gives 10,10, and a finger at
    // 0.6, 0.5 is window 120,50 and stage 70,50. A position over a band is ignored while nothing
    // is pressed, but during a touch it is clamped: 190 gives 140, then 100. Whichever of mouse
    // and finger presses first holds the touch until its own release, and the other is ignored
    // until then.
    play(*frontEnd, {
                        {mouseButton(SDL_MOUSEBUTTONDOWN, 20, 10), {}},                   // in the band
                        {mouseButton(SDL_MOUSEBUTTONDOWN, 60, 10, SDL_BUTTON_RIGHT), {}}, // not the primary button
                        {mouseMotion(70, 20), {move + " 20,20"}},                         // a hover
                        {mouseMotion(80, 20, SDL_TOUCH_MOUSEID), {}},                     // synthetic
                        {mouseMotion(20, 20), {}},                                        // over the band
                        {mouseButton(SDL_MOUSEBUTTONDOWN, 60, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID), {}}, // synthetic
                        {mouseButton(SDL_MOUSEBUTTONDOWN, 60, 10), {down + " 10,10"}},
                        {finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f), {}}, // the mouse holds the touch
                        {mouseMotion(190, 50), {move + " 100,50"}},  // clamped to the stage
                        {mouseButton(SDL_MOUSEBUTTONUP, 100, 40), {up + " 50,40"}},
                        {finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f, SDL_MOUSE_TOUCHID), {}}, // synthetic
                        {finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f), {down + " 50,25"}},
                        {finger(SDL_FINGERDOWN, 8, 0.3f, 0.3f), {}}, // second finger
                        {finger(SDL_FINGERMOTION, 8, 0.4f, 0.4f), {}},
                        {mouseMotion(70, 20), {}},                     // the finger holds the touch
                        {mouseButton(SDL_MOUSEBUTTONUP, 100, 40), {}}, // not the mouse's touch
                        {finger(SDL_FINGERMOTION, 7, 0.6f, 0.5f), {move + " 70,50"}},
                        {finger(SDL_FINGERUP, 8, 0.6f, 0.5f), {}},
                        {finger(SDL_FINGERUP, 7, 0.6f, 0.5f), {up + " 70,50"}},
                    });
}

TEST_F(SdlFrontEndTest, TheMouseRollsOverAndOutWithNoButtonAndStaysOverAfterAClick)
{
    auto frontEnd = open({.window = {100, 100}});
    auto box = std::make_shared<Sprite>();
    box->graphics().beginFill(0xFF0000);
    box->graphics().drawRect(40, 40, 20, 20);
    t.stage().addChild(box);
    // The listeners sit on the box, which covers 40 to 60 in both directions, so moves over the
    // empty stage record nothing.
    for (EventType type : {EventType::PointerOver, EventType::PointerOut, EventType::Click}) {
        connections.push_back(
            box->addEventListener(type, [this](Event& event) { entries.push_back(event.typeName()); }));
    }
    const std::string over = toString(EventType::PointerOver);
    const std::string out = toString(EventType::PointerOut);
    const std::string click = toString(EventType::Click);
    // A mouse still hovers after its button is released, so the click brings no out event and the
    // move to 52,52 brings no second over; only leaving the window does. A lifted finger hovers
    // nowhere, so its release gives the click and then the out.
    play(*frontEnd, {
                        {mouseMotion(10, 10), {}},
                        {mouseMotion(45, 45), {over}},
                        {mouseMotion(50, 50), {}},
                        {mouseMotion(90, 90), {out}},
                        {mouseMotion(50, 50), {over}},
                        {mouseButton(SDL_MOUSEBUTTONDOWN, 50, 50), {}},
                        {mouseButton(SDL_MOUSEBUTTONUP, 50, 50), {click}},
                        {mouseMotion(52, 52), {}},
                        {windowEvent(*frontEnd, SDL_WINDOWEVENT_LEAVE), {out}},
                        {finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f), {over}},
                        {finger(SDL_FINGERUP, 1, 0.5f, 0.5f), {click, out}},
                    });
}

// Being minimised, losing focus and going to the background are separate reasons to be inactive.
// The first one to arrive sends deactivate, further ones send nothing, and activate waits until
// the last is gone.
TEST_F(SdlFrontEndTest, MinimiseAndFocusDeactivateOnceAndActivateWhenAllAreBack)
{
    struct Case {
        const char* name;
        bool focusSetting;
        std::vector<SDL_WindowEventID> window;
        Entries expected;
    };
    const Case cases[] = {
        {"minimise and restore",
         false,
         {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED},
         {"deactivate", "activate"}},
        {"focus ignored by default", false, {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED}, {}},
        {"focus behind the setting",
         true,
         {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED},
         {"deactivate", "activate"}},
        {"focus lost then minimised: one deactivation, back when both return",
         true,
         {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED,
          SDL_WINDOWEVENT_FOCUS_GAINED},
         {"deactivate", "activate"}},
        {"shown and hidden change nothing", false, {SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_SHOWN}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        entries.clear();
        // The runtime is shared by all cases, so the previous case's listeners must go before
        // recordApplication adds new ones; otherwise events would be recorded twice.
        connections.clear();
        auto frontEnd = open({.window = {100, 100}, .focusLossDeactivates = c.focusSetting});
        recordApplication();
        for (SDL_WindowEventID id : c.window) {
            frontEnd->handleEvent(windowEvent(*frontEnd, id));
        }
        EXPECT_EQ(entries, c.expected);
        // Every case ends with its reasons withdrawn, so the stage must be active again for the
        // next one.
        EXPECT_TRUE(t.stage().isActive());
    }
    entries.clear();
    // The listeners added by the last case are still connected and do the recording here.
    auto frontEnd = open({.window = {100, 100}});
    frontEnd->handleEvent(simple(SDL_APP_WILLENTERBACKGROUND));
    frontEnd->handleEvent(windowEvent(*frontEnd, SDL_WINDOWEVENT_MINIMIZED));
    // Returning to the foreground removes one of two reasons. The window is still minimised, so
    // activate comes only with the restore below.
    frontEnd->handleEvent(simple(SDL_APP_DIDENTERFOREGROUND));
    EXPECT_EQ(entries, (Entries{"deactivate"}));
    frontEnd->handleEvent(windowEvent(*frontEnd, SDL_WINDOWEVENT_RESTORED));
    EXPECT_EQ(entries, (Entries{"deactivate", "activate"}));
}

// Seven keys are each pressed, repeated and released, and seven entries are expected: one per
// first press. Escape and AC_BACK become Back; F1, Menu and Application become Menu; a letter
// keeps its SDL code.
TEST_F(SdlFrontEndTest, KeysMapToBackAndMenu)
{
    auto frontEnd = open({.window = {100, 100}});
    recordApplication();
    for (SDL_Keycode code : {SDLK_ESCAPE, SDLK_AC_BACK, SDLK_F1, SDLK_MENU, SDLK_APPLICATION, SDLK_LEFT, SDLK_a}) {
        frontEnd->handleEvent(key(SDL_KEYDOWN, code));
        frontEnd->handleEvent(key(SDL_KEYDOWN, code, 1));
        frontEnd->handleEvent(key(SDL_KEYUP, code));
    }
    auto codeOf = [](std::uint32_t code) { return "key " + std::to_string(code); };
    EXPECT_EQ(entries, (Entries{codeOf(Keys::Back), codeOf(Keys::Back), codeOf(Keys::Menu), codeOf(Keys::Menu),
                                codeOf(Keys::Menu), codeOf(Keys::Left), codeOf(SDLK_a)}));
    // The recording listener does not prevent the back key's default, so the front end goes on to
    // the default step, which only logs.
    EXPECT_TRUE(t.logContains("back key not prevented: no default action"));
}

// The first pixel where the window's surface differs from the stage drawn whole at (left, top) with black bands
// around it, comparing the 24 colour bits; the pixels in `skipped` (window coordinates) are left out.
std::optional<std::string> firstDifference(const SDL_Surface& window, Stage& stage, int left, int top,
                                           const std::vector<std::pair<int, int>>& skipped = {})
{
    // Drawn once for the whole comparison, from the stage as it is now, without using anything the
    // front end has kept from earlier frames.
    const StageImage image(stage);
    for (int y = 0; y < window.h; ++y) {
        for (int x = 0; x < window.w; ++x) {
            // The right and bottom edges are exclusive: a 300-pixel stage at left 50 covers window
            // columns 50 to 349.
            const bool onStage =
                x >= left && y >= top && x < left + image.surface.width() && y < top + image.surface.height();
            const std::uint32_t expected = onStage ? image.rgbAt(x - left, y - top) : 0;
            const bool skip = std::find(skipped.begin(), skipped.end(), std::pair{x, y}) != skipped.end();
            if (!skip && rgbOf(pixelAt(window, x, y)) != expected) {
                // Gives the window position as "x,y", scanning row by row, so a failure message
                // names the topmost differing pixel.
                return std::to_string(x) + "," + std::to_string(y);
            }
        }
    }
    return std::nullopt;
}

// A 300x200 stage in a 400x200 window: shown unscaled, 50 pixels from the left, drawn into the window's surface.
TEST_F(SdlFrontEndTest, PartialFramesDrawnIntoTheWindowSurfaceShowWhatAFullRedrawShows)
{
    auto frontEnd = open({.window = {400, 200}, .screen = PixelSize{300, 200}});
    // The checks below read the window's surface directly, which holds the picture only with this
    // renderer.
    ASSERT_EQ(frontEnd->rendererName(), "software");
    auto box = addBox(10, 10, 20);
    auto other = addBox(60, 20, 15);
    frontEnd->present();
    // The window is never resized in this test, so the pointer stays valid across the frames
    // below.
    SDL_Surface* window = SDL_GetWindowSurface(frontEnd->window());
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->format->format, SDL_PIXELFORMAT_XRGB8888);
    EXPECT_EQ(firstDifference(*window, t.stage(), 50, 0), std::nullopt) << "the first frame";
    // A pixel far from every change: partial frames leave it as it is.
    const std::pair<int, int> far{50 + 295, 195};
    std::memcpy(static_cast<unsigned char*>(window->pixels) + far.second * window->pitch + far.first * 4, &Untouched,
                4);

    // The changes build on one another, so their order matters: the second box must still be on
    // the stage when two boxes move at once, and it is removed last. The move to 13.5 puts the
    // box's edges inside pixels, so the redrawn area has to take in the partly covered columns
    // too.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"recolour", [&] { paint(*box, 20, 0x0000FF); }},
        {"move", [&] { box->setX(13.5); }},
        {"two at once", [&] { box->setY(40), other->setX(55.25); }},
        {"add", [&] { addBox(30, 60, 12); }},
        {"remove", [&] { t.stage().removeChild(other); }},
    };
    for (const auto& [what, change] : changes) {
        change();
        frontEnd->present();
        EXPECT_EQ(firstDifference(*window, t.stage(), 50, 0, {far}), std::nullopt) << what;
        // This proves the frame was partial. A whole redraw would pass the comparison above, where
        // this pixel is skipped, but would wipe out the marker.
        EXPECT_EQ(pixelAt(*window, far.first, far.second), Untouched) << what;
    }
}

TEST_F(SdlFrontEndTest, AWholePresentShowsTheCurrentStageInEveryMode)
{
    // Returns a step that resizes the window and then handles the queued events by hand, as run is
    // not used here.
    auto resize = [](int width, int height) {
        return [width, height](SdlFrontEnd& frontEnd) {
            SDL_SetWindowSize(frontEnd.window(), width, height);
            // Between frames, before the resize is handled, SDL may make the window's surface anew.
            frontEnd.toStage(10, 10);
            SDL_Event event;
            while (SDL_PollEvent(&event)) {
                frontEnd.handleEvent(event);
            }
        };
    };
    struct Case {
        const char* name;
        std::function<void(SdlFrontEnd&)> showWhole;
        // Where the 100x100 stage lands afterwards, and at what scale.
        int left;
        int scale;
    };
    // The scale is the smaller of the two window-to-stage ratios, and the rest is split evenly:
    // 240x100 gives scale 1 and left (240 - 100) / 2 = 70, while 300x200 gives scale 2 and left
    // (300 - 200) / 2 = 50. The expose and resize cases never call present, so handling those
    // events must itself bring the picture up to date.
    const Case cases[] = {
        {"expose", [](SdlFrontEnd& frontEnd) { frontEnd.handleEvent(windowEvent(frontEnd, SDL_WINDOWEVENT_EXPOSED)); },
         50, 1},
        {"resize, a new surface", resize(240, 100), 70, 1},
        {"render targets reset",
         [](SdlFrontEnd& frontEnd) {
             frontEnd.handleEvent(simple(SDL_RENDER_TARGETS_RESET));
             frontEnd.present();
         },
         50, 1},
        {"scaled: through the texture", resize(300, 200), 50, 2},
        {"scaled and back", [&](SdlFrontEnd& frontEnd) { resize(300, 200)(frontEnd), resize(220, 100)(frontEnd); }, 60,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The stage outlives each case's front end, so the previous case's box has to be taken
        // off.
        t.stage().removeChildren();
        auto frontEnd = open({.window = {200, 100}, .screen = PixelSize{100, 100}});
        auto box = addBox(10, 10, 20);
        frontEnd->present();
        // The first present draws everything; this change makes the second a partial one, so the
        // case starts from a front end already in its partial state.
        paint(*box, 20, 0x0000FF);
        frontEnd->present();
        SDL_Surface* window = SDL_GetWindowSurface(frontEnd->window());
        // Something else drew over the bands.
        const SDL_Rect band{0, 0, 50, 100};
        SDL_FillRect(window, &band, Untouched);
        // Painted but not presented: a front end that merely showed its last frame again would
        // still show blue.
        paint(*box, 20, 0x00FF00);

        c.showWhole(*frontEnd);

        // A resize makes the earlier surface pointer invalid, so it is fetched again.
        window = SDL_GetWindowSurface(frontEnd->window());
        if (c.scale == 1) {
            EXPECT_EQ(firstDifference(*window, t.stage(), c.left, 0), std::nullopt);
            continue;
        }
        // Scaled: inside the box, on the background and in a band.
        EXPECT_EQ(rgbOf(pixelAt(*window, c.left + 2 * 20, 2 * 20)), 0x00FF00u);
        EXPECT_EQ(rgbOf(pixelAt(*window, c.left + 2 * 80, 2 * 80)), 0xFFFFFFu);
        EXPECT_EQ(rgbOf(pixelAt(*window, 10, 100)), 0u);
        paint(*box, 20, 0xFF00FF);
        frontEnd->present();
        EXPECT_EQ(rgbOf(pixelAt(*window, c.left + 2 * 20, 2 * 20)), 0xFF00FFu) << "a partial frame, scaled";
    }
}

// Gives a surface another pixel format of the same size until it goes.
class OtherFormat {
public:
    // Only the format description changes; the pixels and the pitch stay, so the new format must
    // use as many bytes per pixel as the old one.
    OtherFormat(SDL_Surface& surface, Uint32 format)
        : m_surface(surface)
        , m_original(surface.format)
    {
        m_surface.format = SDL_AllocFormat(format);
    }
    ~OtherFormat()
    {
        // Frees the format allocated above, then hands the surface back its own, which SDL needs
        // when it destroys the surface. An object of this class must therefore go before the
        // window does.
        SDL_FreeFormat(m_surface.format);
        m_surface.format = m_original;
    }
    // A copy would free the same format twice.
    OtherFormat(const OtherFormat&) = delete;
    OtherFormat& operator=(const OtherFormat&) = delete;

private:
    SDL_Surface& m_surface;
    SDL_PixelFormat* m_original;
};

TEST_F(SdlFrontEndTest, AWindowSurfaceOfAnotherLayoutGetsItsPixelsFromTheRenderer)
{
    auto frontEnd = open({.window = {200, 100}, .screen = PixelSize{100, 100}});
    auto box = addBox(10, 10, 20);
    SDL_Surface* window = SDL_GetWindowSurface(frontEnd->window());
    ASSERT_NE(window, nullptr);
    // Red and blue change places in this layout: a copy of the stage's bytes would show the box red.
    const OtherFormat abgr(*window, SDL_PIXELFORMAT_ABGR8888);
    frontEnd->present();
    // Covers the whole window with the marker after the first full frame, so that what the next,
    // partial frame writes can be told apart. SDL_MapRGB is used because the channel order is no
    // longer the usual one.
    SDL_FillRect(window, nullptr, SDL_MapRGB(window->format, 0x12, 0x34, 0x56));

    paint(*box, 20, 0x0000FF);
    frontEnd->present();

    Uint8 r = 0;
    Uint8 g = 0;
    Uint8 b = 0;
    SDL_GetRGB(pixelAt(*window, 50 + 20, 20), window->format, &r, &g, &b);
    EXPECT_EQ((std::array<int, 3>{r, g, b}), (std::array<int, 3>{0, 0, 255}));
    // Stage point 90,90 is far from the box, so the marker must still be there: only the changed
    // area is converted and written.
    SDL_GetRGB(pixelAt(*window, 50 + 90, 90), window->format, &r, &g, &b);
    EXPECT_EQ((std::array<int, 3>{r, g, b}), (std::array<int, 3>{0x12, 0x34, 0x56}));
}

} // namespace
} // namespace pf
