#pragma once

#include "platform/display/Point.hpp"
#include "platform/display/PointerInput.hpp"
#include "platform/frontend/FrontEnd.hpp"
#include "platform/frontend/Settings.hpp"
#include "platform/frontend/StageSurface.hpp"

#include <SDL.h>

#include <optional>
#include <string>
#include <vector>

namespace pf {

// The runtime in an SDL window. The stage, of the simulated screen size (default: the drawable size), is drawn into a
// cairo surface, uploaded to a streaming texture and shown scaled to fit, centred between black bands; with SDL's
// software renderer and an unscaled stage, the stage is drawn straight into the window's surface, with no texture,
// and a frame that redrew only some rectangles shows only them. The left mouse
// button, or the first finger on a touch screen, is the primary touch, and the mouse hovers with no button down; Escape
// and the Android back key are Back; F1 and the menu keys are Menu; minimising (and going to the background, and losing
// the focus when asked) deactivates the app. The loop sleeps in SDL_WaitEventTimeout until the next frame or timer; on
// a virtual clock it jumps there instead. Only what changed is drawn and shown; a frame in which nothing changed is
// not shown again. Without a hardware renderer (OpenGL over a software rasteriser) SDL's software renderer is used,
// unless SDL_RENDER_DRIVER names one.
class SdlFrontEnd final : public FrontEnd {
public:
    struct Options {
        std::string os{};
        Limits limits{};
        PixelSize window{960, 640};
        std::optional<PixelSize> screen{};
        bool focusLossDeactivates = false;
        // Every frame draws and shows the whole stage, not only what changed.
        bool fullRedraw = false;
        std::string title = "Pelmo";
    };

    // Opens the window and sets the stage size. Throws std::runtime_error when SDL cannot.
    SdlFrontEnd(Runtime& runtime, Options options);
    ~SdlFrontEnd() override;

    int run() override;

    // One native event, dispatched in full (the loop calls it for every event SDL gives).
    void handleEvent(const SDL_Event& event);
    // A point in window coordinates, in stage pixels.
    Point toStage(double windowX, double windowY) const;
    // Draws what changed on the stage and shows it; shows it again after an expose even when nothing changed.
    void present();
    // The name of the SDL renderer in use ("software", "opengl", ...).
    std::string rendererName() const;
    SDL_Window* window() const { return m_window; }

private:
    enum Inactive : unsigned { Minimised = 1, FocusLost = 2, Background = 4 };
    enum class Pointer { None, Mouse, Finger };

    void setInactive(unsigned reason, bool inactive);
    void handleWindowEvent(const SDL_WindowEvent& event);
    void pointerPress(Point stagePoint, Pointer source);
    void pointerMove(Point stagePoint);
    // The mouse moving with no button down: a hover on the stage, a leave over a black band.
    void pointerHover(Point stagePoint);
    void pointerRelease(Point stagePoint, PointerInput::AfterRelease after);
    bool isOnStage(Point stagePoint) const;
    Point clampToStage(Point stagePoint) const;
    void pollEvents();
    void makeRenderer();
    // Makes the stage texture when missing or of another size; false when it cannot.
    bool prepareTexture(PixelSize size);
    // Uploads the redrawn rectangles, or the whole stage when the texture is stale or behind.
    void upload(const std::vector<Rectangle>& region);
    // Where the stage goes in the window's drawable: centred between black bands, scaled to fit.
    SDL_Rect stageTarget(PixelSize size) const;
    bool isSoftwareRenderer() const;
    // The window's surface when the stage can be drawn straight into it at target (software renderer, stage
    // unscaled, the stage's pixel layout); null otherwise.
    SDL_Surface* framebufferFor(PixelSize size, const SDL_Rect& target);
    // Points the stage at the framebuffer, or at memory of its own when null; a change shows the next frame whole.
    void drawStageInto(SDL_Surface* framebuffer, const SDL_Rect& target);
    // Sends the redrawn rectangles of the stage drawn into the window's surface; the whole window, bands filled,
    // when it must be shown again.
    void showFramebuffer(SDL_Surface& window, const std::vector<Rectangle>& region, const SDL_Rect& target);
    // Uploads the stage to the texture and shows it through the renderer.
    void showThroughTexture(const std::vector<Rectangle>& region, PixelSize size, const SDL_Rect& target);
    // The window's surface, fetched anew (a resize replaces it); null, logged once per failure streak, when SDL
    // cannot give it.
    SDL_Surface* windowSurface();
    // Shows only the redrawn rectangles from the texture, unscaled at target's origin (software renderer only).
    void presentRegion(const std::vector<Rectangle>& region, const SDL_Rect& target);
    // Sends these rectangles of the window's surface to the screen.
    void showWindowRects(const std::vector<SDL_Rect>& shown);
    // Logs a failure to send the window's surface to the screen (SDL's result), and shows the next frame whole.
    void noteShown(int result);

    Options m_options;
    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    SDL_Texture* m_texture = nullptr;
    PixelSize m_textureSize;
    // The texture holds nothing yet: the next upload is whole.
    bool m_textureStale = true;
    // The stage was drawn into the window's surface: the texture lags behind, the next upload is whole.
    bool m_textureBehind = false;
    // The last attempt to get the window's surface failed (and was logged).
    bool m_windowSurfaceFailing = false;
    // The window must be shown again even if nothing changed.
    bool m_showAgain = true;
    StageSurface m_surface;
    unsigned m_inactive = 0;
    Pointer m_pointer = Pointer::None;
    SDL_FingerID m_finger = 0;
};

} // namespace pf
