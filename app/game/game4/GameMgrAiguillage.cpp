/*
 * Loads the track game's movie, puts the host clip in the container and then referees the play.
 * init starts a chain of callbacks: files loaded, bitmap queue done, prepare. The core's ready
 * report pauses the game until startGame. From there the container's frame event drives countdown,
 * while the core reports falls and scores. The running flag gates all three, so reports that come
 * during a pause or after the end change nothing.
 */
#include "app/game/game4/GameMgrAiguillage.hpp"

#include "app/device/MobileDeviceMgr.hpp"
#include "app/game/IGameShell.hpp"
#include "app/game/game4/game4_Cell.hpp"
#include "app/game/game4/game4_GameMainHuit.hpp"
#include "app/game/game4/game4_Interface.hpp"
#include "app/game/game4/game4_MainNew.hpp"
#include "app/game/hud/MyPelmoHUD.hpp"
#include "app/shell/datas/SavedDatasPelmoGame.hpp"
#include "framework/loading/ApplicationDomainMgr.hpp"
#include "framework/loading/RundelLoader.hpp"
#include "framework/loading/RundelLoaderListener.hpp"
#include "framework/loading/RundelLoaderMgr.hpp"
#include "platform/core/Runtime.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/movie/ClassSpaces.hpp"
#include "toolkit/mcToBitmapQueue.hpp"

#include <algorithm>
#include <cmath>

namespace {

std::shared_ptr<const MyFile> movieFile()
{
    return std::make_shared<const MyFile>(std::string(GameMgrAiguillage::MOVIE_FILE), std::nullopt, std::nullopt,
                                          std::string(GameMgrAiguillage::CLASS_SPACE));
}

} // namespace

GameMgrAiguillage::GameMgrAiguillage() = default;

GameMgrAiguillage::~GameMgrAiguillage() = default;

std::int64_t GameMgrAiguillage::nowMs() const
{
    pf::Runtime* rt = pf::Runtime::current();
    return rt ? rt->timerMs() : 0;
}

game4::game4_GameMainHuit* GameMgrAiguillage::getCore() const
{
    return host ? host->vGame.get() : nullptr;
}

void GameMgrAiguillage::init(IGameShell& gameShell, const pf::SpritePtr& gameContainer,
                             std::shared_ptr<SavedDatasPelmoGame> gameRecord)
{
    shell = &gameShell;
    HUD = std::dynamic_pointer_cast<MyPelmoHUD>(shell->enableGameHUD(MyPelmoHUD::TYPE_SCORE_TIME_LIFE));
    record = std::move(gameRecord);
    container = gameContainer;
    registerClasses();
    // Set before the load starts, so a destroy during loading still unloads the files.
    filesRequested = true;
    loader = RundelLoader::create();
    loader->addDisplayFile(movieFile());
    // The callback holds a bare this; the token tells it whether the manager was destroyed in the
    // meantime.
    std::weak_ptr<int> alive = m_alive;
    loader->load(RundelLoaderListener::create([this, alive](RundelLoader&) {
        if (!alive.expired()) {
            onFilesLoaded();
        }
    }));
}

void GameMgrAiguillage::registerClasses()
{
    auto& domains = ApplicationDomainMgr::getInstance();
    const std::string space(CLASS_SPACE);
    domains.registerClass(space, "game4_Cell", [] { return std::make_shared<game4::game4_Cell>(); });
    domains.registerClass(space, "game4_Interface", [] { return std::make_shared<game4::game4_Interface>(); });
}

void GameMgrAiguillage::onFilesLoaded()
{
    loader.reset();
    // An empty queue calls back at once.
    auto queue = std::make_shared<mcToBitmapQueue>();
    std::weak_ptr<int> alive = m_alive;
    queue->startConversion([this, alive] {
        if (!alive.expired()) {
            prepare();
        }
    });
}

void GameMgrAiguillage::prepare()
{
    running = false;
    lastClock = nowMs();
    if (container) {
        m_frame = container->addEventListener(pf::EventType::EnterFrame, [this](pf::Event&) { countdown(); });
    }
    host = game4::game4_MainNew::create();
    MobileDeviceMgr* device = MobileDeviceMgr::getInstance();
    host->vResolution = device ? device->baseScale() : 1.0;
    host->vMainPel = this;
    if (container) {
        container->addChild(host);
    }
    reset();
}

void GameMgrAiguillage::reset(std::shared_ptr<SavedDatasPelmoGame>)
{
    lives = MAX_LIFE;
    if (HUD) {
        HUD->updateLifeCtr(lives);
    }
    score = 0;
    if (HUD) {
        HUD->updateScoreCtr(0, 1);
    }
    playTime = record ? record->getGameTotalTime() : SavedDatasPelmoGame().getGameTotalTime();
    remainingTime = playTime / 1000.0;
    // The first reset comes from prepare, on a host just created, so resetGame is left out; later
    // plays need it.
    if (!firstReset && host) {
        host->resetGame();
    }
    firstReset = false;
}

void GameMgrAiguillage::onGameReady()
{
    switchPause(true);
    // The shell is told once, even if the core reports ready again; the pause above applies each
    // time.
    if (!readySent && shell) {
        readySent = true;
        shell->onGameReady();
    }
}

void GameMgrAiguillage::startGame()
{
    if (auto* core = getCore()) {
        core->onStartGame();
    }
    switchPause(false);
}

void GameMgrAiguillage::setCoreRunning(bool flag)
{
    if (auto* core = getCore()) {
        core->vRunning = flag;
    }
}

void GameMgrAiguillage::switchPause(bool paused)
{
    // Restarts the clock on a change from stopped to running, so paused time is not charged. A
    // second resume while running keeps lastClock, and with it the time not yet counted.
    if (!running && !paused) {
        lastClock = nowMs();
    }
    running = !paused;
    if (auto* core = getCore()) {
        core->vRunning = running;
        core->onPauseChanged();
    }
}

void GameMgrAiguillage::countdown()
{
    if (!running || !host) {
        return;
    }
    // Until the core has started, the clock is moved along without charging the player for the
    // wait.
    if (!host->vStarted) {
        lastClock = nowMs();
        return;
    }
    const std::int64_t now = nowMs();
    // A clock that steps back counts as zero and leaves lastClock alone. Otherwise 750 ms taken
    // off 30 s leaves 29.25.
    const std::int64_t elapsed = std::max<std::int64_t>(0, now - lastClock);
    lastClock += elapsed;
    remainingTime = std::max(0.0, remainingTime - elapsed / 1000.0);
    if (HUD) {
        // Rounded up, so 29.25 shows as 30 and 0 appears only when the time has run out.
        HUD->updateTimeCtr(static_cast<int>(std::ceil(remainingTime)));
    }
    if (remainingTime <= 0) {
        running = false;
        setCoreRunning(false);
    }
}

void GameMgrAiguillage::updateScore(std::int32_t newScore)
{
    if (!running) {
        return;
    }
    score = newScore;
    if (HUD) {
        HUD->updateScoreCtr(score, SCORE_INERTIA);
    }
}

void GameMgrAiguillage::removeLife()
{
    if (!running) {
        return;
    }
    --lives;
    if (HUD) {
        HUD->updateLifeCtr(lives, true, true);
    }
    // Starting from 5 lives, the fifth loss stops play. Falls reported after that are dropped by
    // the test of running above.
    if (lives <= 0) {
        running = false;
        setCoreRunning(false);
    }
}

void GameMgrAiguillage::destroy()
{
    // Saved first, while the shell and the record are still held.
    IGameShell::saveGameRecord(shell, gameId(), record.get());
    shell = nullptr;
    HUD.reset();
    record.reset();
    if (loader) {
        loader->destroy();
        loader.reset();
    }
    // Replacing the token drops the old one, so the weak copies held by pending load or conversion
    // callbacks expire and those callbacks do nothing.
    m_alive = std::make_shared<int>(0);
    if (host) {
        host->destroy();
        // Detached here rather than left for the shell to release with a warning.
        if (auto* parent = host->parent()) {
            parent->removeChild(host.get());
        }
        host.reset();
    }
    m_frame.disconnect();
    running = false;
    container.reset();
    unloadFiles();
}

void GameMgrAiguillage::unloadFiles()
{
    // The flag is cleared on the first pass, so a second destroy unloads nothing; a manager never
    // initialised stops here too.
    if (!filesRequested) {
        return;
    }
    filesRequested = false;
    RundelLoaderMgr::getInstance().freeLoadedFileMem(*movieFile());
    ApplicationDomainMgr::getInstance().destroyDomain(std::string(CLASS_SPACE));
    if (pf::Runtime* rt = pf::Runtime::current()) {
        rt->service<pf::ClassSpaces>().release(CLASS_SPACE);
    }
}
