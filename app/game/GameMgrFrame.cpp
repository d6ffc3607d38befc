/*
 * Drives a game from a per-frame ticker: onTick measures the milliseconds since the last running
 * tick and passes them to the installed mode, a function that setMode replaces. The scene is built
 * in onGameReady, once the assets are allocated, and the game then stays paused until
 * switchPause(false). A pause skips the mode, and resuming restarts the measure from the present.
 */
#include "app/game/GameMgrFrame.hpp"

#include "app/device/MobileDeviceMgr.hpp"
#include "app/game/IGameShell.hpp"
#include "app/game/hud/MyPelmoHUD.hpp"
#include "app/shell/GameShellPelmo.hpp"
#include "app/shell/datas/SavedDatasPelmoGame.hpp"
#include "framework/assets/AssetInstance.hpp"
#include "framework/assets/AssetsMgr.hpp"
#include "framework/utils/UtilsMovieClip.hpp"
#include "platform/core/Runtime.hpp"
#include "platform/display/Sprite.hpp"

#include <algorithm>

namespace {

// Rounds up, so the HUD reads 0 only when no time is left: 1 ms shows 1, 1000 shows 1 and 1001
// shows 2. The 64-bit sum keeps the added 999 from overflowing.
int ceilSeconds(std::int32_t ms)
{
    return static_cast<int>((static_cast<std::int64_t>(ms) + 999) / 1000);
}

} // namespace

GameMgrFrame::GameMgrFrame(std::string_view hudType, bool withLives)
    : m_hudType(hudType)
    , m_withLives(withLives)
{
    // Gives doFrame a callable target from the start, as calling an empty std::function throws.
    setModeVoid();
}

GameMgrFrame::~GameMgrFrame() = default;

void GameMgrFrame::init(IGameShell& host, const pf::SpritePtr& container, std::shared_ptr<SavedDatasPelmoGame> record)
{
    life = m_withLives ? GameShellPelmo::MAX_LIFE : 0;
    GameMgrAssetsPelmo::init(host, container, std::move(record));
    // Has to follow the base init, which sets the shell that setHUD asks.
    setHUD(m_hudType);
}

void GameMgrFrame::onGameReady()
{
    buildScene();
    initFrame();
    initControl();
    switchPause(true);
    if (shell) {
        shell->onGameReady();
    }
}

void GameMgrFrame::switchPause(bool flag)
{
    if (flag && !isPause) {
        isPause = true;
        onPaused();
    } else if (!flag && isPause) {
        isPause = false;
        // With the last tick at 5000 and a resume at 9000, a tick at 9016 passes 16 ms, not 4016.
        lastTime = now();
        onResumed();
    }
}

void GameMgrFrame::reset(std::shared_ptr<SavedDatasPelmoGame> /*record*/)
{
    switchPause(true);
    resetCountdown();
    score = 0;
    if (m_withLives) {
        life = GameShellPelmo::MAX_LIFE;
    }
    if (MyPelmoHUD* h = hud()) {
        if (m_withLives) {
            h->updateLifeCtr(life, false);
        }
        h->updateScoreCtr(0, 1);
    }
    onReset();
    // Comes after onReset, so a mode installed by that hook does not stay.
    setModeVoid();
}

void GameMgrFrame::destroy()
{
    // What uses the assets goes first, while the container and shell are still set; the base then
    // frees the assets.
    releaseBackground();
    freeScene();
    freeFrame();
    freeControl();
    setModeVoid();
    GameMgrAssetsPelmo::destroy();
}

void GameMgrFrame::initFrame()
{
    lastTime = now();
    if (pf::Runtime* rt = runtime()) {
        framer = rt->onEnterFrame([this] { onTick(); });
    }
    resetCountdown();
    setModeVoid();
}

void GameMgrFrame::freeFrame()
{
    framer.disconnect();
}

void GameMgrFrame::onTick()
{
    const std::int64_t time = now();
    beforeTick();
    // Tested after beforeTick, so a pause made by that hook already holds for this tick.
    if (isPause) {
        return;
    }
    const auto dt = static_cast<std::int32_t>(time - lastTime);
    lastTime = time;
    doFrame(dt);
}

void GameMgrFrame::resetCountdown()
{
    ctrTime = getTotalTime();
    if (MyPelmoHUD* h = hud()) {
        h->updateTimeCtr(ceilSeconds(ctrTime), false);
    }
}

void GameMgrFrame::runCountdown(std::int32_t dt)
{
    // A negative dt counts as 0; it can arise when beforeTick resumes the game and sets lastTime
    // later than the time already read. With 10 ms left, a dt of 16 gives 0.
    ctrTime = std::max(ctrTime - std::max(dt, 0), 0);
    if (MyPelmoHUD* h = hud()) {
        h->updateTimeCtr(ceilSeconds(ctrTime), true);
    }
}

std::int32_t GameMgrFrame::getTotalTime() const
{
    return savedDatas ? savedDatas->getGameTotalTime() : GameShellPelmo::TIME_STEP0;
}

void GameMgrFrame::setMode(std::string_view name, std::function<void(std::int32_t)> operation)
{
    // Only a view is kept, so the name's characters must outlive the mode, as a string literal
    // does.
    m_modeName = name;
    doFrame = std::move(operation);
}

void GameMgrFrame::setModeVoid()
{
    setMode("Void", [](std::int32_t) {});
}

void GameMgrFrame::addBackground(const std::string& assetId)
{
    releaseBackground();
    if (!gameContainer) {
        return;
    }
    bg = AssetsMgr::getInstance().getAssetInstance(assetId);
    if (!bg) {
        return;
    }
    gameContainer->addChildAt(bg, 0);
    if (const MobileDeviceMgr* device = MobileDeviceMgr::getInstance()) {
        const pf::Rectangle rect = device->mobileFullscreenRect();
        // For a rectangle from -88 to 1048 and a background 1136 wide, x is (960 - 1136) / 2 =
        // -88.
        bg->setX((rect.left() + rect.right() - bg->width()) / 2);
        bg->setY((rect.top() + rect.bottom() - bg->height()) / 2);
    }
}

void GameMgrFrame::releaseBackground()
{
    if (bg) {
        UtilsMovieClip::free(*bg);
        bg->free();
        bg.reset();
    }
}

MyPelmoHUD* GameMgrFrame::hud() const
{
    return myHUD.get();
}

pf::Runtime* GameMgrFrame::runtime() const
{
    if (gameContainer && gameContainer->runtime()) {
        return gameContainer->runtime();
    }
    return pf::Runtime::current();
}

std::int64_t GameMgrFrame::now() const
{
    pf::Runtime* rt = runtime();
    return rt ? rt->timerMs() : 0;
}
