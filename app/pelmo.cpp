/*
 * Turns the command line and environment into settings, then runs the app either headless on a
 * virtual clock or in an SDL window on the real clock. Each mode builds a runtime and then a front
 * end over it, and hands both to run(), which sets up the services, puts Main on the stage and
 * loops until the front end stops. The order matters: startApp already reads the device services,
 * so they must have been made with their options by then. The process returns 2 for bad settings
 * or a bad script, 1 for an exception, 0 after the help text, and otherwise the front end's own
 * code.
 */
#include "app/Main.hpp"
#include "app/shell/StartUpFiles.hpp"
#include "framework/loading/RundelLoaderMgr.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/RealClock.hpp"
#include "platform/core/Runtime.hpp"
#include "platform/core/VirtualClock.hpp"
#include "platform/device/Accelerometer.hpp"
#include "platform/device/DeviceServices.hpp"
#include "platform/display/Stage.hpp"
#include "platform/frontend/Settings.hpp"
#include "platform/frontend/headless/HeadlessFrontEnd.hpp"
#include "platform/frontend/sdl/SdlFrontEnd.hpp"
#include "platform/net/HttpClient.hpp"
#include "platform/sound/Mixer.hpp"
#include "platform/store/LocalStore.hpp"

#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// The design area the app lays itself out on; the headless script's "design" points are in it.
constexpr pf::PixelSize DesignSize{960, 640};

// Makes the app's entry object and puts it on the stage, before the loop starts. The app's files are read from
// the data folder; the HTTP client is made here, before the app's managers ask for it.
std::shared_ptr<Main> startApp(pf::Runtime& runtime, const pf::Settings& settings, pf::FrontEnd&)
{
    // configureServices has already made this service with settings.language, when one was given,
    // so the start-up check looks for the text file of that same language.
    const std::string language = runtime.service<pf::DeviceServices>(runtime).languageCode();
    StartUpFiles::check(settings.dataFolder, Main::localFile(language), Main::assetsFile);
    // Set before Main is constructed, so that nothing its constructor sets off can run ahead of
    // the data folder being known.
    RundelLoaderMgr::getInstance().setDataFolder(settings.dataFolder);
    runtime.service<pf::HttpClient>(runtime);
    auto app = std::make_shared<Main>(runtime, Main::Options{.collector = settings.collector, .site = settings.site});
    runtime.stage().addChildAt(app, 0);
    return app;
}

pf::FrontEnd::Limits limitsOf(const pf::Settings& settings)
{
    pf::FrontEnd::Limits limits;
    limits.frames = settings.frames;
    if (settings.seconds) {
        // Scales seconds by a million: 1.5 becomes 1'500'000. Rounding to nearest keeps a product
        // that lands just under a whole number from losing a unit. Without settings.seconds the
        // time limit keeps its default.
        limits.time = pf::Duration(std::llround(*settings.seconds * 1'000'000.0));
    }
    return limits;
}

// Services whose settings come from the command line, made before the app asks for them. The front end's exit
// path is the device's exit, which ends the loop.
void configureServices(pf::Runtime& runtime, const pf::Settings& settings, pf::FrontEnd& frontEnd)
{
    // An explicit audio setting wins in both modes; only when it is empty does the mode choose.
    const std::string audio = !settings.audio.empty() ? settings.audio : settings.headless ? "silent" : "sdl";
    runtime.service<pf::Mixer>(runtime, pf::Mixer::Options{.device = audio, .dataFolder = settings.dataFolder});
    // The store asks the runtime for the time at each call, so it follows the clock the runtime
    // was built with, which is the virtual one in a headless run.
    runtime.service<pf::LocalStore>(
        pf::LocalStore::Settings{.folder = settings.storeFolder, .now = [&runtime] { return runtime.now(); }});
    // Settings that are empty or absent leave the matching default of DeviceOptions in place; dpi
    // and simulateAccelerometer are always copied.
    pf::DeviceOptions device;
    if (!settings.language.empty()) {
        device.language = settings.language;
    }
    if (!settings.os.empty()) {
        device.osDescription = settings.os;
    }
    if (settings.screen) {
        device.screenWidth = settings.screen->width;
        device.screenHeight = settings.screen->height;
    }
    device.dpi = settings.dpi;
    if (!settings.appVersion.empty()) {
        device.appVersion = settings.appVersion;
    }
    device.simulateAccelerometer = settings.simulateAccelerometer;
    auto& services = runtime.service<pf::DeviceServices>(runtime, device);
    // The two handlers form one path: an exit asked of the front end goes to services.exit(),
    // whose handler then stops the loop. Both hold plain references, which is why run() clears
    // this one after the loop.
    services.setExitHandler([&frontEnd] { frontEnd.stop(); });
    frontEnd.setExitHandler([&services] { services.exit(); });
}

// Runs the loop; afterwards the device's exit no longer reaches the front end, which goes before the runtime.
int run(pf::Runtime& runtime, const pf::Settings& settings, pf::FrontEnd& frontEnd)
{
    configureServices(runtime, settings, frontEnd);
    auto app = startApp(runtime, settings, frontEnd);
    const int code = frontEnd.run();
    if (auto* services = runtime.findService<pf::DeviceServices>()) {
        services->setExitHandler({});
    }
    // Takes the app off the stage while the runtime and the front end are both still alive; the
    // local pointer keeps it valid until this function returns.
    runtime.stage().removeChild(app.get());
    return code;
}

int runHeadless(const pf::Settings& settings)
{
    pf::HeadlessFrontEnd::Options options;
    if (!settings.script.empty()) {
        // Loaded before the runtime exists, so a bad script ends the process with 2 and nothing
        // has been started.
        auto script = pf::HeadlessScript::load(settings.script, {.tilt = settings.simulateAccelerometer});
        if (!script) {
            pf::log(pf::Level::Error, "pelmo", script.error());
            return 2;
        }
        options.script = std::move(*script);
    }
    options.os = settings.os;
    options.limits = limitsOf(settings);
    options.shotsFolder = settings.shots;
    options.designSize = DesignSize;
    options.fullRedraw = settings.fullRedraw;
    options.checkRedraw = settings.checkRedraw;
    // A given screen size takes precedence over the window size for the stage.
    const pf::PixelSize stage = settings.screen.value_or(settings.window);
    pf::Runtime runtime(std::make_unique<pf::VirtualClock>(),
                        {.seed = settings.runtimeSeed(), .stageWidth = stage.width, .stageHeight = stage.height});
    // Declared after the runtime it refers to, and therefore destroyed before it.
    pf::HeadlessFrontEnd frontEnd(runtime, std::move(options));
    frontEnd.setTiltHandler([&runtime](double x, double y, double z) {
        // Looked up for each tilt; when the device offers no accelerometer the sample is dropped.
        if (const auto accelerometer = runtime.service<pf::DeviceServices>(runtime).accelerometer()) {
            accelerometer->inject(x, y, z);
        }
    });
    return run(runtime, settings, frontEnd);
}

int runWindow(const pf::Settings& settings)
{
    pf::Runtime runtime(std::make_unique<pf::RealClock>(), {.seed = settings.runtimeSeed()});
    pf::SdlFrontEnd frontEnd(runtime, {.os = settings.os,
                                       .limits = limitsOf(settings),
                                       .window = settings.window,
                                       .screen = settings.screen,
                                       .focusLossDeactivates = settings.focusLossDeactivates,
                                       .fullRedraw = settings.fullRedraw});
    return run(runtime, settings, frontEnd);
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    auto settings = pf::Settings::parse(args, pf::Settings::processEnvironment());
    if (!settings) {
        pf::log(pf::Level::Error, "pelmo", settings.error());
        return 2;
    }
    if (settings->help) {
        std::fputs(pf::Settings::helpText().c_str(), stdout);
        return 0;
    }
    try {
        return settings->headless ? runHeadless(*settings) : runWindow(*settings);
    } catch (const std::exception& error) {
        // Failures during start-up and in the loop both arrive here. The runtime and the front end
        // are locals of the two run functions, so they are already unwound when the message is
        // logged.
        pf::log(pf::Level::Error, "pelmo", error.what());
        return 1;
    }
}
