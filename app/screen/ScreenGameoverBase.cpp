/*
 * Runs a game-over screen from its fade-in to its fade-out. Texts, stars and jingle are set first,
 * then the art fades in; with a score other than zero, a frame loop next counts the score up while
 * the lives left in the HUD fly to it one at a time. Only when that ends, or at once for a zero
 * score, is the screen marked ready and the shell told, and until then clicks do nothing. Leaving
 * goes through startClose, which tells the shell, fades the art out and then reports the end.
 */
#include "app/screen/ScreenGameoverBase.hpp"

#include "app/game/IGameMgr.hpp"
#include "app/game/IGameShell.hpp"
#include "app/game/hud/MyPelmoHUD.hpp"
#include "app/local/LocalMgr.hpp"
#include "app/screen/MyPointsAnim.hpp"
#include "app/screen/MySparkles.hpp"
#include "app/shell/GameShellPelmo.hpp"
#include "app/shell/score/MyScorePelmo.hpp"
#include "app/ui/MyButton.hpp"
#include "app/ui/MyCounter.hpp"
#include "framework/assets/AssetInstance.hpp"
#include "framework/utils/UtilsMovieClip.hpp"
#include "platform/core/Runtime.hpp"
#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/movie/MovieClip.hpp"
#include "platform/text/TextField.hpp"
#include "toolkit/soundManager.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace {

std::string localTxt(std::string_view id)
{
    const LocalMgr* texts = LocalMgr::getInstance();
    return texts ? texts->getLocalTxt(id) : std::string("undefined");
}

// A point of from's coordinates in to's coordinates, through the stage.
pf::Point convert(const pf::DisplayObject& from, pf::Point point, const pf::DisplayObject& to)
{
    return to.globalToLocal(from.localToGlobal(point));
}

} // namespace

ScreenGameoverBase::ScreenGameoverBase(std::shared_ptr<MyScorePelmo> score, bool isBest)
    : score(std::move(score))
    , isBest(isBest)
{
    ASSET_ID = std::string(ASSET);
}

ScreenGameoverBase::~ScreenGameoverBase() = default;

// The score as a 32-bit integer. NaN and infinities give 0, and the clamp comes before the cast
// because casting an out-of-range double is undefined: 3e9 becomes 2147483647. The cast drops the
// fraction, so 0.5 counts as 0 points and takes the zero-score path everywhere below.
std::int32_t ScreenGameoverBase::points() const
{
    const double value = score ? score->score() : 0.0;
    if (!std::isfinite(value)) {
        return 0;
    }
    return static_cast<std::int32_t>(
        std::clamp<double>(value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

int ScreenGameoverBase::stars() const
{
    return score ? score->getScoreStars() : 0;
}

// Gives -1 when there is no counter, either because the art has no score box or because the screen
// was destroyed.
std::int32_t ScreenGameoverBase::getScoreCtr() const
{
    return myScoreCounter ? myScoreCounter->getValue() : -1;
}

void ScreenGameoverBase::onInitScreen()
{
    // The content is filled in before the fade starts, so nothing changes visibly while the art
    // appears. Without art the next stage runs at once, inside this call.
    initContent();
    if (menuAsset) {
        menuAsset->setAlpha(0.0);
        fadeTo(menuAsset, 1.0, FADE_DURATION,
               [](MyScreen& self) { static_cast<ScreenGameoverBase&>(self).onFadeInComplete(); });
    } else {
        onFadeInComplete();
    }
}

void ScreenGameoverBase::initContent()
{
    const int nbStars = stars();
    const std::int32_t nbPoints = points();

    if (auto pictos = std::dynamic_pointer_cast<pf::MovieClip>(getPictos())) {
        // Movie clip frames count from 1, so no star shows frame 1 and three stars show frame 4.
        pictos->gotoAndStop(nbStars + 1);
    }
    for (int i = 0; i < GameShellPelmo::MAX_GAME_STARS; ++i) {
        if (auto star = getStar(i)) {
            star->setVisible(i < nbStars);
        }
    }

    // Picks the message by the first case that fits: zero points gives 0 even for a best score,
    // then a best score gives 4 whatever the stars, then the stars decide. A plain result with no
    // star or one gives 1, two stars give 2, and more keep the initial 3.
    int step = 3;
    if (nbPoints == 0) {
        step = 0;
    } else if (isBest) {
        step = 4;
    } else if (nbStars <= 1) {
        step = 1;
    } else if (nbStars == 2) {
        step = 2;
    }
    if (auto txt = getTxtMessage()) {
        txt->setHtmlText(localTxt(std::string(MESSAGE_LOCAL_RADIX) + std::to_string(step)));
    }
    jingle = std::string(step == 0 ? GameShellPelmo::JINGLE_LOSE : GameShellPelmo::JINGLE_WIN);
    soundManager& sounds = soundManager::getInstance();
    sounds.playMusic();
    sounds.playSFX(jingle);

    if (auto txt = getTxtScore()) {
        txt->setText(localTxt(SCORE_LOCAL_ID));
    }
    if (auto box = getScoreContainer()) {
        // Starts at 0 and is raised by doScrollScore; with zero points the frame loop never starts
        // and it stays there.
        myScoreCounter = std::make_unique<MyCounter>(box, 0);
    }
    initBt();
}

void ScreenGameoverBase::initBt()
{
    // The handlers hold the screen weakly: the screen owns the buttons, so a strong reference in a
    // handler could keep it alive for ever. It must already be owned by a shared_ptr here, which
    // is why this cannot be done in the constructor.
    auto self = [weak = weak_from_this()]() { return std::static_pointer_cast<ScreenGameoverBase>(weak.lock()); };
    if (auto clip = getBtMenuContainer()) {
        btMenu = std::make_unique<MyButton>(clip);
        m_menuClick = btMenu->addEventListener(pf::EventType::Click, [self](pf::Event&) {
            if (auto screen = self(); screen && !screen->isDestroyed() && screen->m_ready && !screen->m_closing) {
                screen->onBtMenuClicked();
            }
        });
    }
    if (auto clip = getBtPlayAgainContainer()) {
        btPlayAgain = std::make_unique<MyButton>(clip);
        m_playAgainClick = btPlayAgain->addEventListener(pf::EventType::Click, [self](pf::Event&) {
            if (auto screen = self(); screen && !screen->isDestroyed() && screen->m_ready && !screen->m_closing) {
                screen->onBtPlayAgainClicked();
            }
        });
    }
}

void ScreenGameoverBase::freeBt()
{
    m_menuClick.disconnect();
    m_playAgainClick.disconnect();
    if (btMenu) {
        btMenu->destroy();
        btMenu.reset();
    }
    if (btPlayAgain) {
        btPlayAgain->destroy();
        btPlayAgain.reset();
    }
}

// Closes at most once: m_closing is set before the shell is called and never cleared, so a second
// click or a call back from the shell is ignored. The shell may destroy the screen inside
// onScreenClose; keep holds the object alive until the method returns, and the test after the call
// then skips the fade.
void ScreenGameoverBase::startClose(MyScreenPtr next)
{
    if (isDestroyed() || m_closing || !shell) {
        return;
    }
    m_closing = true;
    auto keep = shared_from_this();
    IShell* host = shell;
    host->onScreenClose(*this, std::move(next));
    if (isDestroyed()) {
        return;
    }
    if (menuAsset) {
        fadeTo(menuAsset, 0.0, FADE_DURATION,
               [](MyScreen& self) { static_cast<ScreenGameoverBase&>(self).onCloseComplete(); });
    } else {
        onCloseComplete();
    }
}

void ScreenGameoverBase::onCloseComplete()
{
    if (shell) {
        shell->onScreenEnd(*this);
    }
}

// A zero score has nothing to count, so the screen is ready straight away and the lives in the HUD
// are left as they are. m_ready is set before the shell is told, so the shell already finds the
// screen ready.
void ScreenGameoverBase::onFadeInComplete()
{
    if (points() == 0) {
        m_ready = true;
        auto keep = shared_from_this();
        shell->onScreenReady(*this);
        return;
    }
    initScoreScrollAnims();
}

void ScreenGameoverBase::initScoreScrollAnims()
{
    // A value below 1 makes doAnimLife take the first life on the first frame instead of after a
    // delay.
    ctrNextConvert = -1;
    life2ScoreContainer = std::make_shared<pf::Sprite>();
    container->addChild(life2ScoreContainer);
    life2ScoreProcs.clear();
    framer = runtime().onEnterFrame(guarded<ScreenGameoverBase>([](ScreenGameoverBase& self) {
        if (!self.m_paused) {
            self.doFrame();
        }
    }));
}

// Called both when the animations end and from onDestroy, so it has to cope with nothing left to
// free. The effects are moved to a local map first, leaving the member empty while they are
// destroyed; clear is needed because a moved-from map has no guaranteed content.
void ScreenGameoverBase::freeScoreScrollAnims()
{
    framer.disconnect();
    auto procs = std::move(life2ScoreProcs);
    life2ScoreProcs.clear();
    for (auto& [id, proc] : procs) {
        proc.sparkles->destroy();
        proc.points->destroy();
    }
    if (life2ScoreContainer) {
        UtilsMovieClip::clearFromParent(*life2ScoreContainer);
        life2ScoreContainer.reset();
    }
}

void ScreenGameoverBase::doFrame()
{
    // Both steps are stored before being tested: joined directly by &&, the second would not run
    // until the score had stopped scrolling.
    const bool scrolled = doScrollScore();
    const bool animated = doAnimLife();
    if (scrolled && animated) {
        // Freeing disconnects the frame handler first, so the shell is told of readiness only
        // once.
        freeScoreScrollAnims();
        m_ready = true;
        auto keep = shared_from_this();
        shell->onScreenReady(*this);
    }
}

// Moves the counter one frame closer to the score and returns true once it is there, or when there
// is no counter. The target is read again each frame, so a score that changes meanwhile is
// followed.
bool ScreenGameoverBase::doScrollScore()
{
    if (!myScoreCounter) {
        return true;
    }
    const std::int32_t target = points();
    const std::int32_t shown = myScoreCounter->getValue();
    // Widened to 64 bits because two 32-bit values can differ by more than 32 bits hold.
    const std::int64_t gap = static_cast<std::int64_t>(target) - shown;
    if (std::llabs(gap) <= SCORE_SCROLL_STEP) {
        myScoreCounter->setValue(target);
        return true;
    }
    // The step is a share of the remaining gap, so the count slows down as it nears the target,
    // rounded towards zero to a multiple of SCORE_SCROLL_STEP and never smaller than it. If the
    // step were 10 and the inertia 0.1, a gap of 1234 would give floor(12.34) * 10 = 120, and a
    // gap of 50 would give 0, raised to 10. The last stretch, no longer than one step, is set
    // directly above.
    std::int64_t step = 0;
    if (gap > 0) {
        step = std::max<std::int64_t>(
            SCORE_SCROLL_STEP,
            static_cast<std::int64_t>(std::floor(gap * SCORE_SCROLL_INERTIA / SCORE_SCROLL_STEP)) * SCORE_SCROLL_STEP);
    } else {
        step = std::min<std::int64_t>(
            -SCORE_SCROLL_STEP,
            static_cast<std::int64_t>(std::ceil(gap * SCORE_SCROLL_INERTIA / SCORE_SCROLL_STEP)) * SCORE_SCROLL_STEP);
    }
    myScoreCounter->setValue(static_cast<std::int32_t>(shown + step));
    return false;
}

// Starts a burst at the icon and points flying from it to the score box, both in the coordinates
// of life2ScoreContainer. The icon's x and y are relative to its parent, so the caller must make
// sure it has one.
void ScreenGameoverBase::startLifeEffect(int lives, const pf::DisplayObject& icon)
{
    pf::Point target{0, 0};
    if (auto box = getScoreContainer()) {
        target = convert(*container, {box->x(), box->y()}, *life2ScoreContainer);
    }
    const pf::Point from = convert(*icon.parent(), {icon.x(), icon.y()}, *life2ScoreContainer);
    const std::string id = std::to_string(lives);
    // Effects are keyed by the life count they started from; one still running under the same key
    // is destroyed and replaced, since emplace would not overwrite it.
    if (auto old = life2ScoreProcs.find(id); old != life2ScoreProcs.end()) {
        old->second.sparkles->destroy();
        old->second.points->destroy();
        life2ScoreProcs.erase(old);
    }
    Life2ScoreProc proc{id, std::make_shared<MySparkles>(from, SPARKLES_ASSET_NAME),
                        std::make_shared<MyPointsAnim>(from, target, POINTS_ASSET_NAME)};
    life2ScoreContainer->addChild(proc.sparkles);
    life2ScoreContainer->addChild(proc.points);
    life2ScoreProcs.emplace(id, std::move(proc));
}

bool ScreenGameoverBase::doAnimLife()
{
    auto hud = getHUD();
    const int lives = hud ? hud->getLifeCtr() : -1;
    if (lives > 0 && life2ScoreContainer) {
        // Lives leave one at a time, CONVERT_NEXT_DELAY frames apart: with a delay of 10, a life
        // taken on frame 1 is followed by the next on frame 11. The effect is started before the
        // gauge is lowered, while the icon's position can still be read.
        --ctrNextConvert;
        if (ctrNextConvert <= 0) {
            ctrNextConvert = CONVERT_NEXT_DELAY;
            // A life beyond the gauge's icons has no picture to fly from: it is only taken away.
            if (auto icon = hud->getHighLifeDisp(); icon && icon->parent()) {
                startLifeEffect(lives, *icon);
            }
            hud->updateLifeCtr(lives - 1, false, false, false);
        }
    }

    bool done = true;
    // The loop runs over a copy because finished effects are erased from the map on the way; each
    // copy carries its id for that and shares ownership of its two animations.
    std::vector<Life2ScoreProc> procs;
    procs.reserve(life2ScoreProcs.size());
    for (const auto& [id, proc] : life2ScoreProcs) {
        procs.push_back(proc);
    }
    for (const auto& proc : procs) {
        // Both are advanced before the test, so the burst and the flight run side by side and the
        // effect ends with the longer one.
        const bool burstOver = proc.sparkles->doSparkles();
        const bool flightOver = proc.points->doAnim();
        if (burstOver && flightOver) {
            proc.sparkles->destroy();
            proc.points->destroy();
            life2ScoreProcs.erase(proc.id);
        } else {
            done = false;
        }
    }
    return done;
}

// The frame handler stays connected during a pause and merely skips doFrame, so the count and the
// flights resume where they stopped.
void ScreenGameoverBase::switchPause(bool flag)
{
    m_paused = flag;
    MyScreen::switchPause(flag);
}

void ScreenGameoverBase::onDestroy()
{
    freeBt();
    if (myScoreCounter) {
        myScoreCounter->destroy();
        myScoreCounter.reset();
    }
    freeScoreScrollAnims();
}

// Null when the shell is not an IGameShell or its HUD is of another type; doAnimLife then sees -1
// lives and converts none.
std::shared_ptr<MyPelmoHUD> ScreenGameoverBase::getHUD() const
{
    auto* games = dynamic_cast<IGameShell*>(shell);
    return games ? std::dynamic_pointer_cast<MyPelmoHUD>(games->getCurGameHUD()) : nullptr;
}

std::optional<std::string> ScreenGameoverBase::getGameId() const
{
    auto* games = dynamic_cast<IGameShell*>(shell);
    auto game = games ? games->getCurGame() : nullptr;
    if (!game) {
        return std::nullopt;
    }
    return game->gameId();
}

// Like the lookups below, gives null when the art or the named child is missing. Callers test for
// it and skip that piece, so art without it still works.
pf::DisplayObjectContainerPtr ScreenGameoverBase::getScoreContainer() const
{
    auto box = content();
    return box ? box->findChild<pf::DisplayObjectContainer>("mcScore") : nullptr;
}

pf::TextFieldPtr ScreenGameoverBase::getTxtMessage() const
{
    auto box = content();
    return box ? box->findChild<pf::TextField>("txtMessage") : nullptr;
}

pf::TextFieldPtr ScreenGameoverBase::getTxtScore() const
{
    auto box = content();
    return box ? box->findChild<pf::TextField>("txtScore") : nullptr;
}

pf::DisplayObjectPtr ScreenGameoverBase::getPictos() const
{
    auto box = content();
    return box ? box->getChildByName("mcPictos") : nullptr;
}

pf::DisplayObjectPtr ScreenGameoverBase::getStar(int i) const
{
    auto box = content();
    return box ? box->getChildByName("mcStar" + std::to_string(i)) : nullptr;
}

pf::DisplayObjectContainerPtr ScreenGameoverBase::getBtMenuContainer() const
{
    auto box = content();
    return box ? box->findChild<pf::DisplayObjectContainer>("btMenu") : nullptr;
}

pf::DisplayObjectContainerPtr ScreenGameoverBase::getBtPlayAgainContainer() const
{
    auto box = content();
    return box ? box->findChild<pf::DisplayObjectContainer>("btPlayAgain") : nullptr;
}
