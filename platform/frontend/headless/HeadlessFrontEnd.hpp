#pragma once

#include "platform/display/Point.hpp"
#include "platform/frontend/FrontEnd.hpp"
#include "platform/frontend/Settings.hpp"
#include "platform/frontend/StageSurface.hpp"
#include "platform/frontend/headless/HeadlessScript.hpp"

#include <filesystem>
#include <functional>
#include <optional>

namespace pf {

class VirtualClock;

// Runs the runtime without a window on its virtual clock: each wait jumps straight to the next frame or timer. A
// script gives the input; shots render the stage to PNG files. The run ends at a limit, on exit, or, without
// limits, once the script is done, or at the first frame that the redraw check finds wrong.
class HeadlessFrontEnd final : public FrontEnd {
public:
    struct Options {
        std::string os{};
        Limits limits{};
        HeadlessScript script{};
        std::filesystem::path shotsFolder{};
        // Size of the design area that "design" points are in, fitted into the stage uniformly and centred, as
        // the app fits its root. None: design points are stage points.
        std::optional<PixelSize> designSize{};
        // Every shot draws the whole stage, not only what changed.
        bool fullRedraw = false;
        // Each frame is drawn both ways, partly and whole; the first pixel that differs stops the run (exit 1).
        bool checkRedraw = false;
    };

    // The runtime's clock must be a VirtualClock (throws std::invalid_argument otherwise).
    HeadlessFrontEnd(Runtime& runtime, Options options);

    // Receives the script's tilt values (the accelerometer's). Without one a tilt is logged and dropped.
    void setTiltHandler(std::function<void(double x, double y, double z)> handler) { m_tilt = std::move(handler); }

    int run() override;

private:
    void execute(const HeadlessScript::Command& command);
    bool isWaiting();
    Point stagePoint(const HeadlessScript::Command& command);
    void shot(const std::string& name);
    // Makes the shots folder when missing; false (logged) when it cannot be made.
    bool makeShotsFolder();
    // Draws the frame partly and whole; false (logged, both written to the shots folder) when they differ.
    bool checkRedraw();

    VirtualClock& m_clock;
    Options m_options;
    std::function<void(double, double, double)> m_tilt;
    std::optional<TimePoint> m_waitUntil;
    std::optional<std::uint64_t> m_waitFrame;
    StageSurface m_surface;
    StageSurface m_reference;
};

} // namespace pf
