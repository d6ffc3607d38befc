#include "app/device/MobileDeviceMgr.hpp"
#include "app/game/IGameMgr.hpp"
#include "app/game/IGameShell.hpp"
#include "app/game/hud/MyPelmoHUD.hpp"
#include "app/local/LocalMgr.hpp"
#include "app/local/LocalTextField.hpp"
#include "app/shell/GameShellPelmo.hpp"
#include "app/shell/datas/SavedDatasPelmoGame.hpp"
#include "framework/assets/AssetsMgr.hpp"
#include "framework/assets/PatternAsset.hpp"
#include "framework/bitmap/BitmapMovieClip.hpp"
#include "framework/bitmap/BitmapMovieClipMgr.hpp"
#include "framework/display/InterpoPiloter.hpp"
#include "framework/loading/ApplicationDomainMgr.hpp"
#include "framework/loading/RundelLoader.hpp"
#include "framework/loading/RundelLoaderListener.hpp"
#include "framework/loading/RundelLoaderMgr.hpp"
#include "framework/shell/MySystem.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Runtime.hpp"
#include "platform/core/VirtualClock.hpp"
#include "platform/device/DeviceServices.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/display/Stage.hpp"
#include "platform/movie/ClassSpace.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/sound/Mixer.hpp"
#include "tests/support/game/FakeGameShell.hpp"
#include "toolkit/Toolz.hpp"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

const std::filesystem::path Data = PELMO_DATA;

constexpr int StageWidth = 960;
constexpr int StageHeight = 640;
// Frames of play run after the start, untimed, so that the measured frames are steady play.
constexpr int WarmUpFrames = 60;
// Frames measured per mission: 8 s of play for the logic, 3 s for the renderer. Warm-up and measure stay inside the
// first play of every mission when nobody touches it (mission 9, the shortest, ends after about 11 s); the counter
// "gameovers" shows whether a game over fell inside the run.
constexpr int LogicFrames = 240;
constexpr int RenderFrames = 90;

// A missing data file stops the run: games without their art would give figures of nothing.
std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("games_bench: cannot read " + path.string());
    }
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::unique_ptr<pf::VirtualClock> makeClock(pf::VirtualClock*& out)
{
    auto clock = std::make_unique<pf::VirtualClock>();
    out = clock.get();
    return clock;
}

// A headless runtime on a virtual clock with what a game uses (a 960x640 device, the English texts, the real
// catalogue with the group "main" loaded and allocated, silent sound), and one mission initialised and started.
// The log and the traces are dropped.
class GameWorld {
public:
    explicit GameWorld(int id)
        : m_capture([](pf::Level, std::string_view, std::string_view) {}, [](std::string_view) {})
        , m_runtime(makeClock(m_clock), pf::Runtime::Options{.stageWidth = StageWidth, .stageHeight = StageHeight})
    {
        resetManagers();
        MySystem::resetForTests();
        MySystem::setTraceSink([](std::string_view) {});
        MySystem::setStage(m_runtime.stagePtr());
        Toolz::setSeed(0.5);
        pf::DeviceOptions options;
        options.language = "en";
        options.osDescription = "Linux 6.1";
        options.screenWidth = StageWidth;
        options.screenHeight = StageHeight;
        options.dpi = 96;
        m_runtime.service<pf::DeviceServices>(m_runtime, options);
        m_runtime.service<pf::Mixer>(m_runtime, pf::Mixer::Options{.device = "silent", .dataFolder = Data});
        RundelLoaderMgr::getInstance().setDataFolder(Data);
        auto& space = *ApplicationDomainMgr::getInstance().space("");
        LocalTextField::registerClasses(space);
        space.registerClass("BitmapMovieClip", [] { return std::make_shared<BitmapMovieClip>(); });
        space.registerClass("InterpoPiloter", [] { return std::make_shared<InterpoPiloter>(); });
        m_device = std::make_unique<MobileDeviceMgr>(m_runtime.stage(), StageWidth, StageHeight, 1136, 720);
        m_local = std::make_unique<LocalMgr>(readFile(Data / "local_en.xml"));
        m_catalogue = AssetsMgr::parseCatalogue(readFile(Data / "assets.xml"));
        AssetsMgr::getInstance(m_catalogue.get());
        loadGroup("main");
        m_shell = std::make_unique<gametest::FakeGameShell>(m_runtime.stage());

        auto game = GameShellPelmo::createGame(std::to_string(id));
        if (!game) {
            throw std::invalid_argument("no mission " + std::to_string(id));
        }
        m_shell->game = game;
        game->init(*m_shell, m_shell->gameContainer, std::make_shared<SavedDatasPelmoGame>());
        for (int i = 0; i < 600 && m_shell->ready == 0; ++i) {
            tick();
        }
        if (m_shell->ready == 0) {
            throw std::runtime_error("mission " + std::to_string(id) + " never became ready");
        }
        // What the shell does when the help page closes: the HUD resumes, then the game starts.
        m_shell->hud->switchPause(false);
        game->startGame();
        for (int i = 0; i < WarmUpFrames; ++i) {
            tick();
        }
    }
    ~GameWorld()
    {
        if (m_shell && m_shell->game) {
            m_shell->killGame();
            m_shell->game.reset();
        }
        m_shell.reset();
        m_runtime.flushReleases();
        m_local.reset();
        m_device.reset();
        resetManagers();
        Toolz::setSeed(-1);
        MySystem::resetForTests();
    }
    GameWorld(const GameWorld&) = delete;
    GameWorld& operator=(const GameWorld&) = delete;

    // One frame of play: the clock moves to the next frame (1/30 s on) and the loop turns until it has run.
    void tick()
    {
        const std::uint64_t target = m_runtime.frameCount() + 1;
        while (m_runtime.frameCount() < target) {
            m_clock->advanceTo(m_runtime.nextWake());
            m_runtime.turn();
        }
    }

    pf::Stage& stage() { return m_runtime.stage(); }
    int gameovers() const { return m_shell->gameovers; }

private:
    static void resetManagers()
    {
        AssetsMgr::resetForTests();
        RundelLoaderMgr::resetForTests();
        ApplicationDomainMgr::resetForTests();
        BitmapMovieClipMgr::resetForTests();
    }

    void loadGroup(const std::string& id)
    {
        const PatternAsset group(id, PatternAsset::FIND_ON_GROUP, PatternAsset::MATCH_ALL);
        auto loader = RundelLoader::create();
        AssetsMgr::getInstance().loadAssets(*loader, group);
        bool done = false;
        loader->load(std::make_shared<RundelLoaderListener>([&done](RundelLoader&) { done = true; }));
        for (int i = 0; i < 200 && !done; ++i) {
            tick();
        }
        if (!done) {
            throw std::runtime_error("group " + id + " did not load");
        }
        AssetsMgr::getInstance().mallocAssets(nullptr, group);
        tick();
        tick();
    }

    pf::LogCapture m_capture;
    pf::VirtualClock* m_clock = nullptr;
    pf::Runtime m_runtime;
    std::unique_ptr<MobileDeviceMgr> m_device;
    std::unique_ptr<LocalMgr> m_local;
    std::unique_ptr<pugi::xml_document> m_catalogue;
    std::unique_ptr<gametest::FakeGameShell> m_shell;
};

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void setCounters(benchmark::State& state, double seconds, const GameWorld& world)
{
    state.counters["ms_per_frame"] = seconds * 1000.0 / static_cast<double>(state.iterations());
    state.counters["gameovers"] = world.gameovers();
}

} // namespace

// The logic of one steady frame of play of mission N: the clock moved on by one frame, one loop turn, no rendering.
static void BM_GameFrameLogic(benchmark::State& state)
{
    std::unique_ptr<GameWorld> world;
    try {
        world = std::make_unique<GameWorld>(static_cast<int>(state.range(0)));
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
        return;
    }
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        world->tick();
        const double seconds = secondsSince(start);
        state.SetIterationTime(seconds);
        total += seconds;
    }
    setCounters(state, total, *world);
}
BENCHMARK(BM_GameFrameLogic)->DenseRange(1, 9)->Iterations(LogicFrames)->UseManualTime()->Unit(benchmark::kMillisecond);

// The rendering of the game container and the HUD of mission N at the 960x640 stage by the platform renderer; one
// frame of play runs, untimed, before each render.
static void BM_GameFrameRender(benchmark::State& state)
{
    std::unique_ptr<GameWorld> world;
    try {
        world = std::make_unique<GameWorld>(static_cast<int>(state.range(0)));
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
        return;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, StageWidth, StageHeight);
    pf::Renderer renderer;
    double total = 0;
    for (auto _ : state) {
        world->tick();
        const auto start = std::chrono::steady_clock::now();
        renderer.renderStage(world->stage(), surface);
        cairo_surface_flush(surface);
        const double seconds = secondsSince(start);
        state.SetIterationTime(seconds);
        total += seconds;
    }
    benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
    cairo_surface_destroy(surface);
    setCounters(state, total, *world);
}
BENCHMARK(BM_GameFrameRender)
    ->DenseRange(1, 9)
    ->Iterations(RenderFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
