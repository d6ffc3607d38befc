#pragma once

#include "platform/display/Point.hpp"
#include "platform/frontend/FrontEnd.hpp"
#include "platform/frontend/Settings.hpp"
#include "platform/frontend/StageSurface.hpp"

#include <SDL.h>

#include <optional>
#include <string>

namespace pf {

// The runtime in an SDL window. The stage, of the simulated screen size (default: the drawable size), is drawn
// into a cairo surface, uploaded to a streaming texture and shown scaled to fit, centred between black bands. The
// left mouse button, or the first finger on a touch screen, is the primary touch; Escape and the Android back key
// are Back; F1 and the menu keys are Menu; minimising (and going to the background, and losing the focus when
// asked) deactivates the app. The loop sleeps in SDL_WaitEventTimeout until the next frame or timer; on a virtual
// clock it jumps there instead.
class SdlFrontEnd final : public FrontEnd {
public:
    struct Options {
        std::string os{};
        Limits limits{};
        PixelSize window{960, 640};
        std::optional<PixelSize> screen{};
        bool focusLossDeactivates = false;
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
    // Draws the stage and shows it.
    void present();
    SDL_Window* window() const { return m_window; }

private:
    enum Inactive : unsigned { Minimised = 1, FocusLost = 2, Background = 4 };
    enum class Pointer { None, Mouse, Finger };

    void setInactive(unsigned reason, bool inactive);
    void handleWindowEvent(const SDL_WindowEvent& event);
    void pointerPress(Point stagePoint, Pointer source);
    void pointerMove(Point stagePoint);
    void pointerRelease(Point stagePoint);
    Point clampToStage(Point stagePoint) const;
    void pollEvents();

    Options m_options;
    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    SDL_Texture* m_texture = nullptr;
    PixelSize m_textureSize;
    StageSurface m_surface;
    unsigned m_inactive = 0;
    Pointer m_pointer = Pointer::None;
    SDL_FingerID m_finger = 0;
};

} // namespace pf
