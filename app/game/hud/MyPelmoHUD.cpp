/*
 * Drives the in-game counters with their sounds and effects, and passes button clicks and the end
 * of a game to the shell. init() looks up each part in the art and leaves a null pointer for a
 * missing one, which the later methods test. Three things go on after a call returns: the score
 * scroll on the frame event, the red blink on a chained timer and the tick sound through its end
 * callback. destroy() cuts them all. The shown values live in the counters and the gauge, and the
 * getters read them from there.
 */
#include "app/game/hud/MyPelmoHUD.hpp"

#include "app/device/MobileDeviceMgr.hpp"
#include "app/game/IGameMgr.hpp"
#include "app/game/IGameShell.hpp"
#include "app/game/hud/MyLifePictoGauge.hpp"
#include "app/shell/GameShellPelmo.hpp"
#include "app/shell/xiti/XitiMgr.hpp"
#include "app/ui/MyButton.hpp"
#include "app/ui/MyCounter.hpp"
#include "framework/assets/AssetInstance.hpp"
#include "framework/assets/AssetsMgr.hpp"
#include "framework/display/InterpoPiloter.hpp"
#include "framework/shell/MySystem.hpp"
#include "framework/utils/UtilsMovieClip.hpp"
#include "platform/core/Runtime.hpp"
#include "platform/display/Graphics.hpp"
#include "toolkit/soundManager.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Rounds toward minus infinity, where C++ division rounds toward 0: -7 by 2 gives -4, not -3.
int floorDiv(int a, int b)
{
    const int q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

pf::Rectangle visibleRect()
{
    if (MobileDeviceMgr* device = MobileDeviceMgr::getInstance()) {
        return device->mobileFullscreenRect();
    }
    return pf::Rectangle{0, 0, 960, 640};
}

void playSound(std::string_view name)
{
    soundManager::getInstance().playSFX(std::string(name));
}

} // namespace

MyPelmoHUD::MyPelmoHUD() = default;

MyPelmoHUD::~MyPelmoHUD() = default;

// Works only once a shared_ptr owns the HUD, so the constructor must not call it.
std::shared_ptr<MyPelmoHUD> MyPelmoHUD::self()
{
    return std::static_pointer_cast<MyPelmoHUD>(shared_from_this());
}

// The HUD joins the container before the asset is looked up. Without the asset it stays attached
// but empty, and the counter updates return at once.
void MyPelmoHUD::init(IGameShell& gameShell, const pf::DisplayObjectContainerPtr& container, std::string_view type)
{
    shell = &gameShell;
    if (container) {
        container->addChild(self());
    }
    const std::string id = std::string(ASSET_ID) + std::string(type);
    asset = AssetsMgr::hasInstance() ? AssetsMgr::getInstance().getAssetInstance(id) : nullptr;
    if (!asset) {
        MySystem::traceDebug("ERROR : MyPelmoHUD::init : pas d'asset " + id);
        return;
    }
    addChild(asset);
    const pf::Rectangle rect = visibleRect();
    asset->setY(rect.top());
    auto box = std::dynamic_pointer_cast<pf::DisplayObjectContainer>(asset->content());
    if (!box) {
        return;
    }
    // Only the two buttons take the pointer: the bar and its counters let presses through to the game.
    box->setMouseEnabled(false);
    btMenu = makeButton(box, BT_MENU_NAME, rect.left(), m_menuClick, &MyPelmoHUD::onBtMenuClicked);
    btHelp = makeButton(box, BT_HELP_NAME, rect.right(), m_helpClick, &MyPelmoHUD::onBtHelpClicked);

    auto counters = box->findChild<pf::DisplayObjectContainer>(COUNTERS_NAME);
    if (!counters) {
        return;
    }
    counters->setMouseEnabled(false);
    counters->setMouseChildren(false);
    if (auto clip = counters->findChild<pf::DisplayObjectContainer>(TIME_NAME)) {
        _timeCounter = std::make_unique<MyCounter>(clip, 0);
        timeWarn = counters->findChild<InterpoPiloter>(TIME_WARN_NAME);
    }
    if (auto clip = counters->findChild<pf::DisplayObjectContainer>(SCORE_NAME)) {
        _scoreCounter = std::make_unique<MyCounter>(clip, 0);
    }
    if (auto clip = counters->findChild<pf::DisplayObjectContainer>(LIFE_NAME)) {
        _lifeCtr = std::make_unique<MyLifePictoGauge>(clip);
        lifeFx = std::make_shared<pf::Sprite>();
        lifeFx->graphics().beginFill(LIFE_FX_COLOR, LIFE_FX_ALPHA);
        lifeFx->graphics().drawRect(rect.x, rect.y, rect.width, rect.height);
        lifeFx->graphics().endFill();
        // The rectangle covers the whole visible area, so with the mouse enabled it would take the
        // presses meant for the game during a blink.
        lifeFx->setMouseEnabled(false);
        lifeFx->setVisible(false);
    }
}

std::shared_ptr<MyButton> MyPelmoHUD::makeButton(const pf::DisplayObjectContainerPtr& box, std::string_view name,
                                                 double x, pf::Connection& click, void (MyPelmoHUD::*handler)())
{
    auto clip = box->findChild<pf::DisplayObjectContainer>(name);
    if (!clip) {
        return nullptr;
    }
    clip->setX(x);
    auto button = std::make_shared<MyButton>(clip);
    // The HUD owns the button, so a strong reference in the click handler could form a cycle. The
    // lock keeps the HUD alive during the call, and the shell test drops clicks that come after
    // destroy().
    std::weak_ptr<MyPelmoHUD> weak = self();
    click = button->addEventListener(pf::EventType::Click, [weak, handler](pf::Event&) {
        if (auto hud = weak.lock(); hud && hud->shell) {
            ((*hud).*handler)();
        }
    });
    return button;
}

void MyPelmoHUD::onBtMenuClicked()
{
    // Should the shell drop the HUD during this call, the extra reference keeps it valid until the
    // handler returns.
    auto keep = self();
    shell->onGameAborted();
}

void MyPelmoHUD::onBtHelpClicked()
{
    auto keep = self();
    if (XitiMgr* xiti = XitiMgr::getInstance()) {
        xiti->sendStat(std::string(STAT_HELP) + shell->gameId());
    }
    shell->openInGameHelp();
}

void MyPelmoHUD::switchPause(bool flag)
{
    // Set before the counter test, because gameOver() also reads the flag in a HUD without a time
    // counter.
    isPause = flag;
    if (!_timeCounter) {
        return;
    }
    if (flag) {
        // A tick sound playing plays out; its end repeats nothing while the warning is stopped, and a resume
        // before then does not start a second one over it.
        if (timeWarn) {
            timeWarn->stop();
        }
    } else {
        updateTimeWarn();
    }
}

void MyPelmoHUD::updateScoreCtr(int score, double inertia, int step)
{
    if (!_scoreCounter) {
        return;
    }
    // The counter shows no sign: a scroll toward a negative score would never reach it.
    score = std::max(score, 0);
    // Compared before the target changes: repeating 120 while a scroll toward 120 is running plays
    // no second sound.
    if (score > getScoreCtr()) {
        playSound(GameShellPelmo::SFX_POINT);
    }
    if (inertia == 1) {
        stopScroll();
        _scoreCounter->setValue(score);
        return;
    }
    // A running scroll keeps its connection and only gets a new target. A new connection must
    // exist before the direct step below, since that step may already reach the score and has to
    // be able to end the scroll.
    if (!scoreScrollIterator.connected()) {
        if (pf::Runtime* runtime = pf::Runtime::current()) {
            scoreScrollIterator = runtime->onEnterFrame([this] { scrollScoreStep(); });
        }
    }
    scrollScoreTo = score;
    scrollScoreInertia = inertia;
    curScrollScoreStep = step > 0 ? step : SCROLL_SCORE_STEP;
    scrollScoreStep();
}

// Each step covers the inertia's share of the remaining distance, cut to whole steps. From 0 to
// 100 with inertia 0.5 and step 5, the counter shows 50, 75, 85, 90, 95, then 100.
void MyPelmoHUD::scrollScoreStep()
{
    if (!_scoreCounter) {
        stopScroll();
        return;
    }
    const int shown = _scoreCounter->getValue();
    const double d = static_cast<double>(scrollScoreTo) - shown;
    const double step = curScrollScoreStep;
    // A rest of one step or less is covered at once, so targets that are no multiple of the step
    // are reached too. It also keeps the clamps below valid: past this test the distance exceeds
    // one step, so their bounds are in order.
    if (std::abs(d) <= step) {
        _scoreCounter->setValue(scrollScoreTo);
        stopScroll();
        return;
    }
    // Both branches cut toward 0, and the clamp lifts a move of 0 to one step, so the scroll
    // cannot stall: a distance of 12 with inertia 0.3 and step 5 gives 0.72, cut to 0, then raised
    // to 5.
    double move = d > 0 ? std::floor(d * scrollScoreInertia / step) : std::ceil(d * scrollScoreInertia / step);
    // An infinite or NaN inertia ends up as the smallest move, one step, through the clamp.
    if (!std::isfinite(move)) {
        move = 0;
    }
    move *= step;
    // Never past the target, whatever the inertia: the counter would swing further out at each frame.
    move = d > 0 ? std::clamp(move, step, d) : std::clamp(move, d, -step);
    _scoreCounter->setValue(shown + static_cast<int>(move));
}

void MyPelmoHUD::stopScroll()
{
    scoreScrollIterator.disconnect();
}

int MyPelmoHUD::getScoreCtr() const
{
    if (!_scoreCounter) {
        return -1;
    }
    return scoreScrollIterator.connected() ? scrollScoreTo : _scoreCounter->getValue();
}

void MyPelmoHUD::updateTimeCtr(int seconds, bool end)
{
    if (!_timeCounter) {
        return;
    }
    // A countdown that went below 0 shows 0.
    const int s = std::max(seconds, 0);
    const int m = floorDiv(s, 60);
    // Minutes and seconds sit side by side as decimal digits: 125 seconds gives m = 2 and shows
    // 205, which getTimeCtr() turns back into 125.
    _timeCounter->setValue((s - 60 * m) + 100 * m);
    updateTimeWarn();
    // The game over comes last because it hands control to the shell; nothing after it touches the
    // counter.
    if (end && seconds <= 0) {
        gameOver();
    }
}

int MyPelmoHUD::getTimeCtr() const
{
    if (!_timeCounter) {
        return -1;
    }
    const int v = _timeCounter->getValue();
    const int h = floorDiv(v, 100);
    return (v - 100 * h) + 60 * h;
}

void MyPelmoHUD::updateTimeWarn()
{
    if (!timeWarn) {
        return;
    }
    const int t = getTimeCtr();
    // The isPlaying() test lets the animation run on across the updates of the last seconds
    // instead of restarting it at each one.
    if (t >= 1 && t <= TIME_LIMIT) {
        if (!isPause && !timeWarn->isPlaying()) {
            timeWarn->play();
            // After a short pause the earlier sound may still be playing; its end callback then
            // takes up the repeat.
            if (!isTicTacSnd) {
                playTicTac();
            }
        }
        return;
    }
    // Reached above the limit, at 0 and without a counter (-1): the warning returns to its first
    // frame and the sound loses its repeat.
    if (timeWarn->currentFrame() != 1) {
        timeWarn->gotoAndStop(1);
    } else {
        timeWarn->stop();
    }
    forgetTicTac();
}

void MyPelmoHUD::playTicTac()
{
    std::weak_ptr<MyPelmoHUD> weak = self();
    m_ticTacCallback = soundManager::getInstance().playSFX(std::string(GameShellPelmo::SFX_TIC_TAC), 1, 1, [weak] {
        if (auto hud = weak.lock()) {
            hud->onTicTacEnd();
        }
    });
    // Without a callback the sound was not taken (too many effects play): the next warning asks again.
    isTicTacSnd = m_ticTacCallback != 0;
}

void MyPelmoHUD::forgetTicTac()
{
    // With its callback dropped, the old sound cannot start a repeat or clear the flag in the
    // middle of a later warning.
    if (m_ticTacCallback != 0) {
        soundManager::getInstance().dropCallback(m_ticTacCallback);
        m_ticTacCallback = 0;
    }
    isTicTacSnd = false;
}

// Chains the tick sound: each end starts the next one while the warning plays. The state is
// cleared first, so if nothing follows, the next warning can start the sound afresh.
void MyPelmoHUD::onTicTacEnd()
{
    m_ticTacCallback = 0;
    isTicTacSnd = false;
    if (_timeCounter && timeWarn && timeWarn->isPlaying()) {
        playTicTac();
    }
}

void MyPelmoHUD::updateLifeCtr(int lives, bool end, bool blink, bool sound)
{
    if (!_lifeCtr) {
        return;
    }
    // Needs the old count, so it must come before setValue(). Going from 3 to 2 is a loss; 2 to 2
    // or 2 to 3 is not.
    if (_lifeCtr->getLife() > lives) {
        if (sound) {
            playSound(GameShellPelmo::SFX_HURT);
        }
        if (blink) {
            startLifeFx();
        }
    }
    _lifeCtr->setValue(lives);
    if (end && lives <= 0) {
        gameOver();
    }
}

int MyPelmoHUD::getLifeCtr() const
{
    return _lifeCtr ? _lifeCtr->getLife() : -1;
}

int MyPelmoHUD::getLifeMaxCtr() const
{
    return _lifeCtr ? _lifeCtr->getMaxLife() : -1;
}

pf::DisplayObjectPtr MyPelmoHUD::getHighLifeDisp() const
{
    // Icons count from 0, so 3 lives give icon 2. A count above the number of icons also gives
    // null.
    return _lifeCtr ? _lifeCtr->getPictoI(_lifeCtr->getLife() - 1) : nullptr;
}

void MyPelmoHUD::startLifeFx()
{
    if (!lifeFx) {
        return;
    }
    // A loss during a blink only rewinds the cycle; the pending timer then goes on from step 0, so
    // two chains never run together.
    lifeFxCycle = -1;
    if (!lifeFxTimer.connected()) {
        nextLifeFx();
    }
}

// Plays one step and books the next: step 0 shows the red for 20 ms, step 1 hides it for 80 ms,
// and the call that finds index 9 detaches the sprite. Dropping the spent timer first matters at
// that end, because startLifeFx() takes a connected timer for a running blink.
void MyPelmoHUD::nextLifeFx()
{
    lifeFxTimer.disconnect();
    ++lifeFxCycle;
    if (lifeFxCycle >= 0 && lifeFxCycle < static_cast<int>(LIFE_FX_CYCLE.size())) {
        const LifeFxStep& step = LIFE_FX_CYCLE[static_cast<std::size_t>(lifeFxCycle)];
        // Adding it again brings it above children that joined the HUD later.
        if (lifeFx->parent() != this || getChildIndex(lifeFx.get()) != numChildren() - 1) {
            addChild(lifeFx);
        }
        lifeFx->setVisible(step.shown);
        if (pf::Runtime* runtime = pf::Runtime::current()) {
            lifeFxTimer = runtime->callLater(pf::fromMilliseconds(step.delayMs), [this] { nextLifeFx(); });
        }
    } else if (lifeFx->parent()) {
        lifeFx->setVisible(false);
        lifeFx->parent()->removeChild(lifeFx);
    }
}

void MyPelmoHUD::gameOver()
{
    if (!shell) {
        return;
    }
    if (isPause) {
        MySystem::traceDebug("INFO : MyPelmoHUD::gameOver : HUD en pause ; fin de partie ignorée");
        return;
    }
    // The HUD and the game both stay alive until onGameover() returns, even if the shell lets go
    // of them on the way.
    auto keep = self();
    std::shared_ptr<IGameMgr> game = shell->getCurGame();
    shell->onGameover(game ? game->getScore() : nullptr, game ? game->getDatas() : nullptr);
}

void MyPelmoHUD::destroy()
{
    // The scroll and blink callbacks capture a bare this, not a weak reference, so they must be
    // disconnected while the HUD still exists.
    stopScroll();
    m_menuClick.disconnect();
    m_helpClick.disconnect();
    pf::Runtime* runtime = pf::Runtime::current();
    for (auto* button : {&btMenu, &btHelp}) {
        if (*button) {
            (*button)->destroy();
            // The button may be the one whose click is being handled: it goes at the end of the event.
            if (runtime) {
                runtime->releaseLater(std::move(*button));
            }
            button->reset();
        }
    }
    if (_timeCounter) {
        _timeCounter->destroy();
        _timeCounter.reset();
    }
    if (timeWarn) {
        timeWarn->gotoAndStop(1);
        timeWarn.reset();
    }
    forgetTicTac();
    if (_scoreCounter) {
        _scoreCounter->destroy();
        _scoreCounter.reset();
    }
    if (_lifeCtr) {
        _lifeCtr->destroy();
        _lifeCtr.reset();
    }
    lifeFxTimer.disconnect();
    lifeFxCycle = -1;
    if (lifeFx && lifeFx->parent()) {
        lifeFx->parent()->removeChild(lifeFx);
    }
    lifeFx.reset();
    // The counters and the gauge work on clips inside this asset, so they are destroyed first; the
    // gauge has to put the editor icons back before the asset is given up.
    if (asset) {
        UtilsMovieClip::free(*asset);
        asset->free();
        asset.reset();
    }
    shell = nullptr;
    isPause = true;
    // Detaching may release the last reference to the HUD, so no member may be used after it.
    if (parent()) {
        parent()->removeChild(this);
    }
}
