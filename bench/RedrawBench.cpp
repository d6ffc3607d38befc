#include "app/Main.hpp"
#include "framework/loading/RundelLoaderMgr.hpp"
#include "framework/shell/MySystem.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Runtime.hpp"
#include "platform/core/VirtualClock.hpp"
#include "platform/device/DeviceServices.hpp"
#include "platform/display/Stage.hpp"
#include "platform/events/KeyEvent.hpp"
#include "platform/frontend/StageSurface.hpp"
#include "platform/net/HttpClient.hpp"
#include "platform/sound/Mixer.hpp"
#include "platform/store/LocalStore.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const std::filesystem::path Data = PELMO_DATA;

constexpr int StageWidth = 960;
constexpr int StageHeight = 640;
// Frames measured on each screen: 3 s at 30 fps.
constexpr int MeasuredFrames = 90;
// The game menu scrolled to its end: rows of three missions (design points of the 960 x 640 stage).
constexpr double Rows[] = {90, 290, 490};
constexpr double Columns[] = {215, 500, 785};

// The whole app on a virtual clock at 960 x 640, driven the way the headless road sessions drive it, from the
// splash screen through the menus and every mission. Benchmarks take it forward to their screen, in order. Log
// and traces are dropped; the store lives in a temporary folder.
class AppSession {
public:
    static AppSession& get()
    {
        static AppSession session;
        return session;
    }

    // Runs the steps up to the screen; false when the session is already past it.
    bool reach(std::size_t screen)
    {
        if (screen < m_next) {
            return false;
        }
        while (m_next <= screen) {
            m_steps[m_next++]();
        }
        // What changed on the way is drawn untimed, so that the measured frames are steady ones.
        m_partial.render(stage());
        return true;
    }

    // One frame: the clock moves to the next frame and the loop turns until it has run.
    void tick()
    {
        const std::uint64_t target = m_runtime.frameCount() + 1;
        while (m_runtime.frameCount() < target) {
            m_clock.advanceTo(m_runtime.nextWake());
            m_runtime.turn();
        }
    }

    pf::Stage& stage() { return m_runtime.stage(); }
    pf::StageSurface& partial() { return m_partial; }
    pf::StageSurface& full() { return m_full; }

    static constexpr std::size_t MainMenu = 0;
    static constexpr std::size_t GameMenu = 1;
    // Mission n (1..9) plays at screen 2n; the step after it goes back to the game menu.
    static constexpr std::size_t mission(int n) { return 2 * static_cast<std::size_t>(n); }

private:
    AppSession()
        : m_capture([](pf::Level, std::string_view, std::string_view) {}, [](std::string_view) {})
        , m_store(std::filesystem::temp_directory_path() / ("pelmo-redraw-bench-" + std::to_string(::getpid())))
        , m_runtime(std::make_unique<pf::VirtualClock>(),
                    pf::Runtime::Options{.stageWidth = StageWidth, .stageHeight = StageHeight})
        , m_clock(static_cast<pf::VirtualClock&>(m_runtime.clock()))
        , m_scope(m_runtime)
    {
        MySystem::setTraceSink([](std::string_view) {});
        m_runtime.service<pf::Mixer>(m_runtime, pf::Mixer::Options{.device = "silent", .dataFolder = Data});
        m_runtime.service<pf::LocalStore>(pf::LocalStore::Settings{.folder = m_store});
        pf::DeviceOptions device;
        device.language = "en";
        device.screenWidth = StageWidth;
        device.screenHeight = StageHeight;
        device.simulateAccelerometer = true;
        m_runtime.service<pf::DeviceServices>(m_runtime, device);
        RundelLoaderMgr::getInstance().setDataFolder(Data);
        m_runtime.service<pf::HttpClient>(m_runtime);
        m_app = std::make_shared<Main>(m_runtime, Main::Options{});
        m_runtime.stage().addChildAt(m_app, 0);
        buildSteps();
    }

    ~AppSession()
    {
        m_runtime.stage().removeChild(m_app.get());
        m_app.reset();
        m_runtime.flushReleases();
        std::error_code ignored;
        std::filesystem::remove_all(m_store, ignored);
    }

    void buildSteps()
    {
        m_steps.push_back([this] { waitMs(2500); });
        m_steps.push_back([this] {
            tap(480, 400);
            waitFrames(30);
            tap(190, 320);
            waitFrames(60);
            scrollGameMenu();
        });
        for (int n = 1; n <= 9; ++n) {
            m_steps.push_back([this, n] {
                tap(Columns[(n - 1) % 3], Rows[(n - 1) / 3]);
                waitMs(4000);
                tap(820, 555);
                waitMs(1000);
            });
            m_steps.push_back([this] {
                key(pf::Keys::Back);
                waitMs(1000);
                key(pf::Keys::Menu);
                waitMs(4000);
            });
        }
    }

    void scrollGameMenu()
    {
        pf::PointerInput& pointer = stage().pointer();
        pointer.press({480, 500});
        m_runtime.flushReleases();
        for (double y : {450.0, 400.0, 350.0, 300.0}) {
            waitFrames(2);
            pointer.move({480, y});
            m_runtime.flushReleases();
        }
        waitFrames(2);
        pointer.release({480, 300});
        m_runtime.flushReleases();
        waitFrames(120);
    }

    void tap(double x, double y)
    {
        pf::PointerInput& pointer = stage().pointer();
        pointer.press({x, y});
        m_runtime.flushReleases();
        pointer.release({x, y});
        m_runtime.flushReleases();
    }

    void key(std::uint32_t code)
    {
        stage().keyDown(code);
        m_runtime.flushReleases();
        stage().keyUp(code);
        m_runtime.flushReleases();
    }

    void waitFrames(int frames)
    {
        for (int i = 0; i < frames; ++i) {
            tick();
        }
    }

    void waitMs(int ms) { waitFrames(ms * 30 / 1000); }

    pf::LogCapture m_capture;
    std::filesystem::path m_store;
    pf::Runtime m_runtime;
    pf::VirtualClock& m_clock;
    pf::Runtime::Scope m_scope;
    std::shared_ptr<Main> m_app;
    std::vector<std::function<void()>> m_steps;
    std::size_t m_next = 0;
    pf::StageSurface m_partial;
    pf::StageSurface m_full;
};

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Frames of one screen: each frame runs untimed, then is drawn both ways, only what changed into the kept surface
// and whole into another. The iteration time is the partial redraw; the counters give both, per frame, and the
// shares of the stage's rows redrawn and of its pixels changed.
void measure(benchmark::State& state, std::size_t screen)
{
    AppSession& session = AppSession::get();
    if (!session.reach(screen)) {
        state.SkipWithError("the session is past this screen: run the benchmarks in their order");
        return;
    }
    double partialSeconds = 0;
    double fullSeconds = 0;
    double rows = 0;
    double pixels = 0;
    bool partialFirst = true;
    const std::size_t drawnBefore = session.partial().renderer().keptShapes().drawn();
    for (auto _ : state) {
        session.tick();
        double partial = 0;
        const auto drawPartial = [&] {
            const auto start = std::chrono::steady_clock::now();
            for (const pf::Rectangle& changed : session.partial().render(session.stage())) {
                rows += changed.height;
                pixels += changed.width * changed.height;
            }
            partial = secondsSince(start);
        };
        const auto drawFull = [&] {
            const auto start = std::chrono::steady_clock::now();
            session.full().renderFull(session.stage());
            fullSeconds += secondsSince(start);
        };
        // In turns, so that neither way draws with the caches the other has warmed.
        if (partialFirst) {
            drawPartial();
            drawFull();
        } else {
            drawFull();
            drawPartial();
        }
        partialFirst = !partialFirst;
        partialSeconds += partial;
        state.SetIterationTime(partial);
    }
    const auto frames = static_cast<double>(state.iterations());
    state.counters["damage_ms"] = partialSeconds * 1000.0 / frames;
    state.counters["full_ms"] = fullSeconds * 1000.0 / frames;
    state.counters["rows_pct"] = 100.0 * rows / (frames * StageHeight);
    state.counters["changed_pct"] = 100.0 * pixels / (frames * StageHeight * StageWidth);
    const pf::ShapeCache& kept = session.partial().renderer().keptShapes();
    state.counters["kept_shapes_kb"] = static_cast<double>(kept.bytes()) / 1024.0;
    state.counters["shapes_drawn"] = static_cast<double>(kept.drawn() - drawnBefore) / frames;
}

} // namespace

static void BM_RedrawMainMenu(benchmark::State& state)
{
    measure(state, AppSession::MainMenu);
}
BENCHMARK(BM_RedrawMainMenu)->Iterations(MeasuredFrames)->UseManualTime()->Unit(benchmark::kMillisecond);

static void BM_RedrawGameMenu(benchmark::State& state)
{
    measure(state, AppSession::GameMenu);
}
BENCHMARK(BM_RedrawGameMenu)->Iterations(MeasuredFrames)->UseManualTime()->Unit(benchmark::kMillisecond);

// Mission N in play, untouched, after its help page.
static void BM_RedrawMission(benchmark::State& state)
{
    measure(state, AppSession::mission(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_RedrawMission)
    ->DenseRange(1, 9)
    ->Iterations(MeasuredFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
