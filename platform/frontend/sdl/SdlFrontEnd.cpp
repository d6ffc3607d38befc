/*
 * Runs the runtime in an SDL window: SDL events become pointer, key and activation calls on the
 * stage, and after a turn that asks for it the stage is drawn and shown. With an unscaled stage
 * and a software renderer the stage is drawn straight into the window's surface, otherwise it goes
 * through a streaming texture. Three flags carry what is still owed between frames: m_showAgain
 * asks for the whole window, m_textureStale says the texture's content cannot be relied on, and
 * m_textureBehind says it missed frames drawn into the window's surface. The stage surface may
 * point into the window's memory, so it has to let go before that memory is replaced or destroyed.
 */
#include "platform/frontend/sdl/SdlFrontEnd.hpp"

#include "platform/core/Log.hpp"
#include "platform/core/Runtime.hpp"
#include "platform/core/VirtualClock.hpp"
#include "platform/display/PointerInput.hpp"
#include "platform/display/Stage.hpp"
#include "platform/events/KeyEvent.hpp"
#include "platform/frontend/Letterbox.hpp"

#include <SDL_opengl.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <string_view>

namespace pf {
namespace {

// Several host keys share one code, such as Escape and Android's back button. A key without a case
// keeps its SDL key code.
std::uint32_t keyCodeOf(SDL_Keycode key)
{
    switch (key) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
        return Keys::Back;
    case SDLK_F1:
    case SDLK_MENU:
    case SDLK_APPLICATION:
        return Keys::Menu;
    case SDLK_LEFT:
        return Keys::Left;
    case SDLK_UP:
        return Keys::Up;
    case SDLK_RIGHT:
        return Keys::Right;
    case SDLK_DOWN:
        return Keys::Down;
    default:
        return static_cast<std::uint32_t>(key);
    }
}

// Reads SDL's last error at once, so it has to be called before another SDL call can replace that
// text.
std::runtime_error sdlFailure(const std::string& what)
{
    return std::runtime_error(what + ": " + SDL_GetError());
}

// The OpenGL renderer string behind an SDL renderer, empty when it is not an OpenGL one.
std::string openGlRendererOf(SDL_Renderer* renderer)
{
    SDL_RendererInfo info{};
    // The driver names "opengl" and "opengles2" both pass. The test comes first because
    // glGetString needs the OpenGL context that such a renderer has made.
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !std::string_view(info.name).starts_with("opengl")) {
        return {};
    }
    using GetString = const GLubyte*(APIENTRY*)(GLenum);
    // Looked up at run time, so the program itself need not link to an OpenGL library.
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const GLubyte* name = getString != nullptr ? getString(GL_RENDERER) : nullptr;
    return name != nullptr ? reinterpret_cast<const char*>(name) : "";
}

// Whether the machine may have a graphics device. On Linux one shows as a DRM render node or an NVIDIA device;
// without one, OpenGL can only rasterise on the CPU, and is not even loaded.
bool mayHaveGpu()
{
#ifdef __linux__
    std::error_code error;
    if (std::filesystem::exists("/dev/nvidiactl", error)) {
        return true;
    }
    // With the error code a missing /dev/dri does not throw: the iterator is then the end iterator
    // and the loop does not run.
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
        if (entry.path().filename().string().starts_with("renderD")) {
            return true;
        }
    }
    return false;
#else
    return true;
#endif
}

// Whether an OpenGL renderer string names a rasteriser that runs on the CPU.
bool isSoftwareRasteriser(const std::string& glRenderer)
{
    // Searches inside the string, since drivers put more text around the name. An empty string
    // matches nothing, so a renderer that is not an OpenGL one is not taken for a CPU rasteriser.
    for (const char* name : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast", "SWR"}) {
        if (glRenderer.find(name) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// The redrawn rectangles (whole stage pixels) as SDL rectangles, clipped to the stage.
std::vector<SDL_Rect> stageRects(const std::vector<Rectangle>& region, PixelSize stage)
{
    const SDL_Rect bounds{0, 0, stage.width, stage.height};
    std::vector<SDL_Rect> rects;
    rects.reserve(region.size());
    for (const Rectangle& r : region) {
        const SDL_Rect rect{static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.width),
                            static_cast<int>(r.height)};
        SDL_Rect clipped;
        // A rectangle that lies wholly outside is dropped, and one that sticks out is cut: x -5
        // and width 20 become x 0 and width 15.
        if (SDL_IntersectRect(&rect, &bounds, &clipped)) {
            rects.push_back(clipped);
        }
    }
    return rects;
}

// Whether a surface keeps its pixels as the stage does: 32 bits, 0xAARRGGBB in native order (the window ignores
// alpha, and the stage is opaque).
bool hasStageLayout(const SDL_Surface& surface)
{
    // The two formats differ only in the top byte, which is alpha in one and unused in the other.
    const Uint32 format = surface.format->format;
    return format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_XRGB8888;
}

// A rectangle that ends exactly at the surface's right or bottom edge still fits.
bool contains(const SDL_Surface& surface, const SDL_Rect& rect)
{
    return rect.x >= 0 && rect.y >= 0 && rect.x + rect.w <= surface.w && rect.y + rect.h <= surface.h;
}

// Fills the window's surface black around the stage's rectangle.
void fillBands(SDL_Surface& window, const SDL_Rect& stage)
{
    const Uint32 black = SDL_MapRGB(window.format, 0, 0, 0);
    const int right = stage.x + stage.w;
    const int bottom = stage.y + stage.h;
    // The top and bottom bands span the full width and the side bands only the stage's height, so
    // no corner is filled twice. For a stage of 800x450 at y 75 in a window of 800x600, the top
    // and bottom bands are 75 high and the side bands have width 0 and are skipped.
    const SDL_Rect bands[] = {{0, 0, window.w, stage.y},
                              {0, bottom, window.w, window.h - bottom},
                              {0, stage.y, stage.x, stage.h},
                              {right, stage.y, window.w - right, stage.h}};
    for (const SDL_Rect& band : bands) {
        if (band.w > 0 && band.h > 0) {
            SDL_FillRect(&window, &band, black);
        }
    }
}

} // namespace

// Opens the window, makes its renderer and sets the stage size. The base class is initialised
// first, so it reads options before they are moved into m_options. Throws std::runtime_error when
// video, the window or the renderer cannot be had.
SdlFrontEnd::SdlFrontEnd(Runtime& runtime, Options options)
    : FrontEnd(runtime, options.os, options.limits)
    , m_options(std::move(options))
{
    // With this hint Android sends its back button as a key event, which keyCodeOf maps, instead
    // of acting on it itself.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    // SDL reads this hint when a texture is made, so it has to be set before the stage texture is
    // created.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        throw sdlFailure("cannot start SDL video");
    }
    m_window = SDL_CreateWindow(m_options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                m_options.window.width, m_options.window.height, SDL_WINDOW_ALLOW_HIGHDPI);
    if (m_window) {
        makeRenderer();
    }
    if (!m_renderer) {
        // The message is taken before the clean-up, whose SDL calls could replace the error. The
        // clean-up is done here because the destructor does not run when the constructor throws.
        const auto failure = sdlFailure(m_window ? "cannot make a renderer" : "cannot open the window");
        if (m_window) {
            SDL_DestroyWindow(m_window);
        }
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw failure;
    }
    PixelSize stageSize;
    if (m_options.screen) {
        // A chosen screen size wins. Otherwise the stage takes the renderer's output size in
        // pixels, which on a high-density display can be larger than the window's size; the
        // window's size serves when the query fails.
        stageSize = *m_options.screen;
    } else if (SDL_GetRendererOutputSize(m_renderer, &stageSize.width, &stageSize.height) != 0) {
        stageSize = m_options.window;
    }
    runtime.stage().setStageSize(stageSize.width, stageSize.height);
    m_surface.setAlwaysFull(m_options.fullRedraw);
    log(Level::Info, "frontend",
        "window " + std::to_string(m_options.window.width) + "x" + std::to_string(m_options.window.height) +
            ", stage " + std::to_string(stageSize.width) + "x" + std::to_string(stageSize.height) + ", renderer " +
            rendererName());
}

void SdlFrontEnd::makeRenderer()
{
    // A software renderer draws on the window's own framebuffer, not on a texture of another renderer behind it
    // (SDL_FRAMEBUFFER_ACCELERATION in the environment still decides).
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    // A driver named in SDL's hint is respected: it is tried even when no graphics device shows,
    // and the CPU rasteriser check below is left out for it.
    const bool driverChosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;
    if (driverChosen || mayHaveGpu()) {
        m_renderer = SDL_CreateRenderer(m_window, -1, 0);
    } else {
        log(Level::Info, "frontend", "no graphics device: SDL's software renderer");
    }
    const std::string glRenderer = m_renderer && !driverChosen ? openGlRendererOf(m_renderer) : "";
    if (isSoftwareRasteriser(glRenderer)) {
        log(Level::Info, "frontend", "OpenGL draws on the CPU (" + glRenderer + "): SDL's software renderer instead");
        SDL_DestroyRenderer(m_renderer);
        m_renderer = nullptr;
    }
    // Reached without a renderer in three cases: none was tried, creating it failed, or it was an
    // OpenGL one on the CPU and was destroyed above. If this attempt fails too, the constructor
    // throws.
    if (!m_renderer) {
        m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE);
    }
}

std::string SdlFrontEnd::rendererName() const
{
    SDL_RendererInfo info{};
    return m_renderer && SDL_GetRendererInfo(m_renderer, &info) == 0 ? info.name : "";
}

SdlFrontEnd::~SdlFrontEnd()
{
    // The stage surface may point into the window's pixels, so it lets go before the window is
    // destroyed. The rest goes in reverse order of creation: texture, renderer, window, subsystem.
    m_surface.drawInto(nullptr, 0, 0, 0);
    if (m_texture) {
        SDL_DestroyTexture(m_texture);
    }
    SDL_DestroyRenderer(m_renderer);
    SDL_DestroyWindow(m_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// Each round waits or moves the clock, handles the events, gives the runtime one turn and presents
// if the turn asks for it. On a virtual clock nothing sleeps: time jumps to the next wake and the
// events already queued are polled.
int SdlFrontEnd::run()
{
    Runtime::Scope scope(runtime());
    auto* virtualClock = dynamic_cast<VirtualClock*>(&runtime().clock());
    startLimits();
    while (!isStopped()) {
        if (virtualClock) {
            // While completions are pending the clock stays where it is, so the turn below comes
            // before time moves on. The real-time branch likewise waits 0 ms for them.
            if (!runtime().hasPendingCompletions()) {
                virtualClock->advanceTo(nextWake());
            }
            pollEvents();
        } else {
            const Duration remaining =
                runtime().hasPendingCompletions() ? Duration::zero() : nextWake() - runtime().now();
            // Rounds up, so the wait does not end just short of the wake and spin: a count of
            // 16667 gives 17 ms. An overdue wake is negative and becomes 0, and a distant one is
            // cut to 1000, so the loop comes round at least once a second.
            const auto ms = std::clamp<std::int64_t>((remaining.count() + 999) / 1000, 0, 1000);
            SDL_Event event;
            if (SDL_WaitEventTimeout(&event, static_cast<int>(ms))) {
                // The wait delivers one event; the rest of the queue is drained before the turn,
                // so a burst of events costs one turn.
                handleEvent(event);
                pollEvents();
            }
        }
        // An event may have stopped the run, and then no further turn is made.
        if (isStopped()) {
            break;
        }
        if (runtime().turn()) {
            present();
        }
        if (isLimitReached()) {
            stop();
        }
    }
    return 0;
}

void SdlFrontEnd::pollEvents()
{
    SDL_Event event;
    // Once an event stops the run, the events behind it stay in the queue.
    while (!isStopped() && SDL_PollEvent(&event)) {
        handleEvent(event);
    }
}

// Passes one SDL event on. m_pointer says whether the mouse, a finger or nothing holds the single
// stage pointer, and the pointer cases use it to ignore the other source until the release.
void SdlFrontEnd::handleEvent(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_QUIT:
        exit();
        break;
    case SDL_RENDER_TARGETS_RESET:
        // The texture still exists but its content may be lost, so the next present uploads it
        // whole.
        m_textureStale = true;
        m_showAgain = true;
        break;
    case SDL_RENDER_DEVICE_RESET:
        // After a device reset the texture itself is unusable. prepareTexture makes a new one and
        // marks it stale, which leads to a whole upload.
        if (m_texture) {
            SDL_DestroyTexture(m_texture);
            m_texture = nullptr;
        }
        m_showAgain = true;
        break;
    case SDL_APP_WILLENTERBACKGROUND:
        setInactive(Background, true);
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        setInactive(Background, false);
        break;
    case SDL_WINDOWEVENT:
        if (event.window.windowID == SDL_GetWindowID(m_window)) {
            handleWindowEvent(event.window);
        }
        break;
    case SDL_KEYDOWN:
        // A held key sends repeated down events; only the first one counts as a press.
        if (!event.key.repeat) {
            keyDown(keyCodeOf(event.key.keysym.sym));
        }
        break;
    case SDL_KEYUP:
        keyUp(keyCodeOf(event.key.keysym.sym));
        break;
    case SDL_MOUSEBUTTONDOWN:
        // SDL also makes mouse events out of touches. They are skipped here and for motion and
        // release, because the finger events already report the same touch.
        if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT) {
            pointerPress(toStage(event.button.x, event.button.y), Pointer::Mouse);
        }
        break;
    case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID) {
            break;
        }
        if (m_pointer == Pointer::Mouse) {
            pointerMove(toStage(event.motion.x, event.motion.y));
        } else if (m_pointer == Pointer::None) {
            pointerHover(toStage(event.motion.x, event.motion.y));
        }
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT &&
            m_pointer == Pointer::Mouse) {
            pointerRelease(toStage(event.button.x, event.button.y), PointerInput::AfterRelease::StaysOver);
        }
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        const SDL_TouchFingerEvent& finger = event.tfinger;
        // The reverse case: touches that SDL makes out of the mouse, which the mouse events
        // already cover.
        if (finger.touchId == SDL_MOUSE_TOUCHID) {
            break;
        }
        int width = 0;
        int height = 0;
        SDL_GetWindowSize(m_window, &width, &height);
        // Finger positions are fractions of the window, so 0.5 in a window 800 wide is window
        // coordinate 400.
        const Point point = toStage(finger.x * width, finger.y * height);
        if (event.type == SDL_FINGERDOWN) {
            // Only one finger is followed, and others are ignored until it lifts. When
            // pointerPress refuses a point off the stage, m_finger is set but m_pointer stays
            // None, so that finger's later events do nothing.
            if (m_pointer == Pointer::None) {
                m_finger = finger.fingerId;
                pointerPress(point, Pointer::Finger);
            }
        } else if (m_pointer == Pointer::Finger && finger.fingerId == m_finger) {
            if (event.type == SDL_FINGERMOTION) {
                pointerMove(point);
            } else {
                pointerRelease(point, PointerInput::AfterRelease::Leaves);
            }
        }
        break;
    }
    default:
        break;
    }
    // Runs after every event, also one that no case used.
    runtime().flushReleases();
}

void SdlFrontEnd::handleWindowEvent(const SDL_WindowEvent& event)
{
    switch (event.event) {
    // Shown and hidden are not used: SDL hides and shows the window while it makes the renderer.
    case SDL_WINDOWEVENT_MINIMIZED:
        setInactive(Minimised, true);
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
        setInactive(Minimised, false);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        if (m_options.focusLossDeactivates) {
            setInactive(FocusLost, true);
        }
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        // Needs no look at the option: clearing a reason that was not set changes nothing in
        // setInactive.
        setInactive(FocusLost, false);
        break;
    case SDL_WINDOWEVENT_LEAVE:
        // While a press is held the pointer does not leave; its moves go on, clamped to the
        // stage's edge.
        if (m_pointer == Pointer::None) {
            runtime().stage().pointer().leave();
        }
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        // SDL makes the window's surface anew, perhaps at the old address: the stage lets go of the old one now.
        m_surface.drawInto(nullptr, 0, 0, 0);
        [[fallthrough]];
    case SDL_WINDOWEVENT_EXPOSED:
        m_showAgain = true;
        // Presents at once instead of waiting for a turn that has something to draw, as the stage
        // itself may not have changed.
        present();
        break;
    default:
        break;
    }
}

// m_inactive holds one bit for each reason, and the stage hears only of the change between no
// reason and some. When a window loses focus and is then minimised, the stage is deactivated once;
// restoring it clears one bit, and only the return of the focus activates the stage.
void SdlFrontEnd::setInactive(unsigned reason, bool inactive)
{
    const bool wasInactive = m_inactive != 0;
    m_inactive = inactive ? m_inactive | reason : m_inactive & ~reason;
    const bool isInactive = m_inactive != 0;
    if (isInactive == wasInactive) {
        return;
    }
    Stage& stage = runtime().stage();
    if (isInactive) {
        log(Level::Info, "frontend", "deactivate");
        stage.deactivate();
    } else {
        log(Level::Info, "frontend", "activate");
        stage.activate();
    }
}

// Goes from window coordinates to drawable pixels and from there through the letterbox to the
// stage. With a window 800 wide and a drawable 1600 wide, x 100 is pixel 200. The result can lie
// outside the stage, so callers clamp or test it.
Point SdlFrontEnd::toStage(double windowX, double windowY) const
{
    int windowWidth = 0;
    int windowHeight = 0;
    int drawableWidth = 0;
    int drawableHeight = 0;
    SDL_GetWindowSize(m_window, &windowWidth, &windowHeight);
    if (SDL_GetRendererOutputSize(m_renderer, &drawableWidth, &drawableHeight) != 0 || windowWidth <= 0 ||
        windowHeight <= 0) {
        // Without a usable drawable size one window unit counts as one pixel.
        drawableWidth = windowWidth;
        drawableHeight = windowHeight;
    }
    const double pixelsX = windowWidth > 0 ? windowX * drawableWidth / windowWidth : windowX;
    const double pixelsY = windowHeight > 0 ? windowY * drawableHeight / windowHeight : windowY;
    const Stage& stage = runtime().stage();
    const Letterbox fit(stage.stageWidth(), stage.stageHeight(), drawableWidth, drawableHeight);
    return fit.toContent({pixelsX, pixelsY});
}

// The far edge is allowed here, though isOnStage excludes it: on a stage 800 wide, x 900 becomes
// 800.
Point SdlFrontEnd::clampToStage(Point stagePoint) const
{
    const Stage& stage = runtime().stage();
    return {std::clamp(stagePoint.x, 0.0, static_cast<double>(stage.stageWidth())),
            std::clamp(stagePoint.y, 0.0, static_cast<double>(stage.stageHeight()))};
}

bool SdlFrontEnd::isOnStage(Point stagePoint) const
{
    const Stage& stage = runtime().stage();
    return stagePoint.x >= 0 && stagePoint.y >= 0 && stagePoint.x < stage.stageWidth() &&
           stagePoint.y < stage.stageHeight();
}

void SdlFrontEnd::pointerPress(Point stagePoint, Pointer source)
{
    // A press on the black bands is ignored and m_pointer stays None, so the mouse moves after it
    // count as hovering and its release is dropped.
    if (m_pointer != Pointer::None || !isOnStage(stagePoint)) {
        return;
    }
    m_pointer = source;
    runtime().stage().pointer().press(stagePoint);
}

// Used only while a press is held, so a drag past the edge goes on along the edge instead of
// ending.
void SdlFrontEnd::pointerMove(Point stagePoint)
{
    runtime().stage().pointer().move(clampToStage(stagePoint));
}

void SdlFrontEnd::pointerHover(Point stagePoint)
{
    PointerInput& pointer = runtime().stage().pointer();
    if (isOnStage(stagePoint)) {
        pointer.hover(stagePoint);
    } else {
        pointer.leave();
    }
}

void SdlFrontEnd::pointerRelease(Point stagePoint, PointerInput::AfterRelease after)
{
    // Cleared before the stage hears of the release, so the pointer already counts as free during
    // that call.
    m_pointer = Pointer::None;
    runtime().stage().pointer().release(clampToStage(stagePoint), after);
}

// Makes sure that a texture of the stage's size exists. False means there is none and nothing can
// be shown; the size is stored even then, but the null texture makes the next call try again.
bool SdlFrontEnd::prepareTexture(PixelSize size)
{
    if (m_texture && size == m_textureSize) {
        return true;
    }
    if (m_texture) {
        SDL_DestroyTexture(m_texture);
    }
    m_texture =
        SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, size.width, size.height);
    m_textureSize = size;
    // A new texture holds no stage pixels yet, so its first upload has to be whole.
    m_textureStale = true;
    if (!m_texture) {
        log(Level::Error, "frontend", std::string("cannot make the stage texture: ") + SDL_GetError());
        return false;
    }
    return true;
}

void SdlFrontEnd::upload(const std::vector<Rectangle>& region)
{
    const unsigned char* pixels = m_surface.pixels();
    const int stride = m_surface.stride();
    bool failed = false;
    // The region covers only the last render. A texture that is stale or has missed frames needs
    // more than that, so it gets the whole stage.
    if (m_textureStale || m_textureBehind) {
        failed = SDL_UpdateTexture(m_texture, nullptr, pixels, stride) != 0;
    } else {
        for (const SDL_Rect& rect : stageRects(region, m_textureSize)) {
            // The address of the rectangle's first pixel, at 4 bytes a pixel: with a stride of
            // 3200, x 10 and y 2 start at byte 6440. The stride stays that of the whole stage, so
            // SDL skips from row to row correctly.
            const unsigned char* first = pixels + std::size_t(rect.y) * stride + std::size_t(rect.x) * 4;
            // The call stands before "|| failed", so the remaining rectangles are still uploaded
            // after one has failed.
            failed = SDL_UpdateTexture(m_texture, &rect, first, stride) != 0 || failed;
        }
    }
    // After a failure the texture may be partly old, and staying stale makes the next present
    // upload it whole.
    m_textureStale = failed;
    m_textureBehind = false;
    if (failed) {
        log(Level::Error, "frontend", std::string("cannot upload the stage: ") + SDL_GetError());
    }
}

// Picks the way to the screen, draws, then shows. The target is set before render because render
// writes into the memory chosen there, and the region it returns is what the show step has to
// bring to the window.
void SdlFrontEnd::present()
{
    Stage& stage = runtime().stage();
    const PixelSize size{stage.stageWidth(), stage.stageHeight()};
    const SDL_Rect target = stageTarget(size);
    SDL_Surface* framebuffer = framebufferFor(size, target);
    drawStageInto(framebuffer, target);
    const std::vector<Rectangle> region = m_surface.render(stage);
    if (!m_surface.pixels()) {
        return;
    }
    if (framebuffer) {
        showFramebuffer(*framebuffer, region, target);
    } else {
        showThroughTexture(region, size, target);
    }
}

SDL_Rect SdlFrontEnd::stageTarget(PixelSize size) const
{
    int drawableWidth = 0;
    int drawableHeight = 0;
    SDL_GetRendererOutputSize(m_renderer, &drawableWidth, &drawableHeight);
    const Rectangle rect = Letterbox(size.width, size.height, drawableWidth, drawableHeight).contentRect();
    // Rounds to the nearest pixel, where a plain cast would cut 74.6 to 74.
    return {static_cast<int>(std::lround(rect.x)), static_cast<int>(std::lround(rect.y)),
            static_cast<int>(std::lround(rect.width)), static_cast<int>(std::lround(rect.height))};
}

bool SdlFrontEnd::isSoftwareRenderer() const
{
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(m_renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

// Returns the window's surface when the stage can be drawn straight into it, otherwise null, which
// sends present through the texture.
SDL_Surface* SdlFrontEnd::framebufferFor(PixelSize size, const SDL_Rect& target)
{
    const bool unscaled = target.w == size.width && target.h == size.height;
    // Tested before the surface is asked for, because SDL does not let a window's surface be used
    // alongside an accelerated renderer.
    if (!unscaled || !isSoftwareRenderer()) {
        return nullptr;
    }
    SDL_Surface* window = windowSurface();
    // The stage writes its own pixels there, so the layout must match, a row must be a whole
    // number of 4-byte pixels, and the target must lie inside the surface.
    const bool fits = window && hasStageLayout(*window) && window->pitch % 4 == 0 && contains(*window, target);
    return fits ? window : nullptr;
}

void SdlFrontEnd::drawStageInto(SDL_Surface* framebuffer, const SDL_Rect& target)
{
    unsigned char* pixels = nullptr;
    int pitch = 0;
    if (framebuffer) {
        pitch = framebuffer->pitch;
        // The address of the stage's top left pixel inside the window's surface. The window's
        // pitch is kept, so each stage row lands in its own window row. Without a framebuffer the
        // pointer stays null.
        pixels = static_cast<unsigned char*>(framebuffer->pixels) + std::size_t(target.y) * std::size_t(pitch) +
                 std::size_t(target.x) * 4;
    }
    // When drawInto returns true, the next show covers the whole window, bands included, and not
    // only the redrawn region.
    if (m_surface.drawInto(pixels, pitch, target.w, target.h)) {
        m_showAgain = true;
    }
}

void SdlFrontEnd::showFramebuffer(SDL_Surface& window, const std::vector<Rectangle>& region, const SDL_Rect& target)
{
    // The stage was drawn into the window's surface, and the texture misses it until its next upload, then whole.
    m_textureBehind = true;
    if (m_showAgain) {
        // Cleared before the window is shown, because noteShown sets it again when showing fails.
        m_showAgain = false;
        fillBands(window, target);
        noteShown(SDL_UpdateWindowSurface(m_window));
        return;
    }
    if (region.empty()) {
        return;
    }
    std::vector<SDL_Rect> shown;
    for (const SDL_Rect& rect : stageRects(region, {target.w, target.h})) {
        // Moves the rectangle from stage to window position: with the stage at x 100, stage x 5 is
        // window x 105.
        shown.push_back({target.x + rect.x, target.y + rect.y, rect.w, rect.h});
    }
    showWindowRects(shown);
}

void SdlFrontEnd::showThroughTexture(const std::vector<Rectangle>& region, PixelSize size, const SDL_Rect& target)
{
    if (!prepareTexture(size)) {
        return;
    }
    // Read after prepareTexture, which may mark the texture stale, and before upload, which clears
    // that mark.
    const bool whole = m_textureStale || m_showAgain;
    if (region.empty() && !whole) {
        return;
    }
    m_showAgain = false;
    // When only the window has to be shown again, the texture is already current and is not
    // uploaded.
    if (!region.empty() || m_textureStale || m_textureBehind) {
        upload(region);
    }
    const bool unscaled = target.w == size.width && target.h == size.height;
    // Sending parts works only when the window's framebuffer keeps the earlier frames and stage
    // pixels map one to one to window pixels.
    if (!whole && unscaled && isSoftwareRenderer()) {
        presentRegion(region, target);
        return;
    }
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    // The rest draws the whole frame, since a renderer's back buffer need not keep its content
    // after a present. The clear also paints the bands black.
    SDL_RenderClear(m_renderer);
    SDL_RenderCopy(m_renderer, m_texture, nullptr, &target);
    SDL_RenderPresent(m_renderer);
}

SDL_Surface* SdlFrontEnd::windowSurface()
{
    SDL_Surface* surface = SDL_GetWindowSurface(m_window);
    if (!surface) {
        // A failure that lasts is logged once and not on every frame; a success resets the flag,
        // so a later failure is logged again.
        if (!m_windowSurfaceFailing) {
            log(Level::Error, "frontend", std::string("cannot reach the window's surface: ") + SDL_GetError());
        }
        // The window may miss this frame, so the whole of it is shown at the next chance.
        m_showAgain = true;
    }
    m_windowSurfaceFailing = !surface;
    return surface;
}

void SdlFrontEnd::presentRegion(const std::vector<Rectangle>& region, const SDL_Rect& target)
{
    // The software renderer draws into the window's framebuffer, which keeps what the last frames left there: the
    // redrawn rectangles are copied there and only they are sent to the screen.
    std::vector<SDL_Rect> shown;
    for (const SDL_Rect& from : stageRects(region, m_textureSize)) {
        const SDL_Rect to{target.x + from.x, target.y + from.y, from.w, from.h};
        SDL_RenderCopy(m_renderer, m_texture, &from, &to);
        shown.push_back(to);
    }
    // SDL may only queue the copies. The flush carries them out, so they are in the framebuffer
    // before its rectangles are sent to the screen.
    SDL_RenderFlush(m_renderer);
    showWindowRects(shown);
}

void SdlFrontEnd::showWindowRects(const std::vector<SDL_Rect>& shown)
{
    noteShown(SDL_UpdateWindowSurfaceRects(m_window, shown.data(), static_cast<int>(shown.size())));
}

// Takes SDL's result of showing the window. After a failure the window may lack this frame, so the
// next present shows all of it, even if nothing was redrawn.
void SdlFrontEnd::noteShown(int result)
{
    if (result != 0) {
        log(Level::Error, "frontend", std::string("cannot show the stage: ") + SDL_GetError());
        m_showAgain = true;
    }
}

} // namespace pf
