/*
 * Shows the missions as a scrolling list with their stars, badges and best scores, and animates
 * stars just earned. Scrolling is a state machine: onFrame runs the function in doFrame, and
 * pointer events or the functions themselves switch it between wait, detect, drag, glide and
 * return to the limits. Clicks on missions pass through isItemClickFree, so a drag does not open
 * one. start leads to earnStar, then to the badge and the all-badges overlay when they are due,
 * with m_holdLock keeping the lock meanwhile. onDestroy stores the scroll position that initScroll
 * restores.
 */
#include "app/screen/ScreenGameMenu.hpp"

#include "app/device/MobileDeviceMgr.hpp"
#include "app/local/LocalMgr.hpp"
#include "app/screen/ScreenAidePreGame.hpp"
#include "app/screen/ScreenAllBadges.hpp"
#include "app/screen/ScreenChoixJoueur.hpp"
#include "app/screen/ScreenMainMenu.hpp"
#include "app/shell/MyShell.hpp"
#include "app/shell/xiti/XitiMgr.hpp"
#include "app/ui/MyButton.hpp"
#include "app/ui/MyCounter.hpp"
#include "framework/assets/AssetInstance.hpp"
#include "framework/shell/MySystem.hpp"
#include "platform/core/Runtime.hpp"
#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/display/Stage.hpp"
#include "platform/events/KeyEvent.hpp"
#include "platform/movie/MovieClip.hpp"
#include "platform/text/TextField.hpp"
#include "platform/tween/TweenManager.hpp"
#include "toolkit/soundManager.hpp"

#include <charconv>
#include <cmath>

namespace {

pf::Rectangle visibleRect()
{
    MobileDeviceMgr* device = MobileDeviceMgr::getInstance();
    return device ? device->mobileFullscreenRect() : pf::Rectangle{0, 0, 960, 640};
}

void sendStat(const std::string& page)
{
    if (XitiMgr* xiti = XitiMgr::getInstance()) {
        xiti->sendStat(page);
    }
}

bool isLocked()
{
    MobileDeviceMgr* device = MobileDeviceMgr::getInstance();
    return device && device->isLocked();
}

void setText(const pf::DisplayObjectContainer& item, std::string_view name, const std::string& text)
{
    if (auto field = item.findChild<pf::TextField>(name)) {
        field->setText(text);
    }
}

// A null object, or one that is not a movie clip, is left as it is.
void stopAt(const pf::DisplayObjectPtr& object, int frame)
{
    if (auto clip = std::dynamic_pointer_cast<pf::MovieClip>(object)) {
        clip->gotoAndStop(frame);
    }
}

} // namespace

ScreenGameMenu::ScreenGameMenu(std::optional<std::string> gameId)
    : _gameId(std::move(gameId))
{
    ASSET_ID = std::string(ASSET);
    int n = 0;
    if (_gameId) {
        const char* end = _gameId->data() + _gameId->size();
        // The whole id must be a positive number: "3" selects index 2, while "3a", "0" and an
        // empty id select nothing. A number too large for an int leaves n at 0 and is refused as
        // well.
        if (std::from_chars(_gameId->data(), end, n).ptr == end && n > 0) {
            updateItemStarsOnStart = n - 1;
        }
    }
}

ScreenGameMenu::~ScreenGameMenu() = default;

MyShell* ScreenGameMenu::myShell() const
{
    return dynamic_cast<MyShell*>(shell);
}

void ScreenGameMenu::onInitScreen()
{
    auto box = content();
    if (box) {
        const pf::Rectangle rect = visibleRect();
        if (auto clip = box->findChild<pf::DisplayObjectContainer>(BT_BACK_NAME)) {
            clip->setX(rect.left());
            clip->setY(rect.top());
            btBack = std::make_unique<MyButton>(clip);
            // The listener holds a weak pointer, so a click arriving after the screen is destroyed
            // or freed does nothing.
            m_backClick = btBack->addEventListener(pf::EventType::Click, [weak = weak_from_this()](pf::Event&) {
                auto self = std::static_pointer_cast<ScreenGameMenu>(weak.lock());
                if (self && !self->isDestroyed()) {
                    self->close(std::make_shared<ScreenChoixJoueur>());
                }
            });
        }
    }
    framer = runtime().onEnterFrame([this] { onFrame(); });
    runtime().service<pf::TweenManager>(runtime());
    // While m_holdLock is set, a lock released from elsewhere is taken again in this phase, so
    // input stays blocked until the star sequence ends. The callback captures this, as the one
    // above does, so onDestroy has to disconnect both.
    m_lockKeeper = runtime().subscribe(pf::FramePhase::Tweens, [this] {
        if (m_holdLock && !isLocked()) {
            switchLock(true);
        }
    });
    initScroll();
    setModeWait();
    // The host may destroy the screen while handling onScreenReady. This reference keeps the
    // isDestroyed test below valid, and a destroyed screen then sends no statistic and starts no
    // music.
    auto keep = shared_from_this();
    shell->onScreenReady(*this);
    if (isDestroyed()) {
        return;
    }
    sendStat(std::string(STAT_PAGE));
    soundManager::getInstance().playMusic(std::string(GameShellPelmo::MUSIC_02));
}

void ScreenGameMenu::initScroll()
{
    auto box = content();
    m_scroll = box ? box->findChild<pf::DisplayObjectContainer>(SCROLL_NAME) : nullptr;
    m_content = m_scroll ? m_scroll->findChild<pf::DisplayObjectContainer>(CONTENT_NAME) : nullptr;
    // Without the list the screen still opens, but with no missions and no scroll listeners.
    if (!m_content) {
        if (box) {
            MySystem::traceDebug("WARNING : ScreenGameMenu::initScroll : liste absente");
        }
        return;
    }
    const pf::Rectangle rect = visibleRect();
    if (pf::Stage* stage = MySystem::stage()) {
        m_stageDown = stage->addEventListener(pf::EventType::PointerDown, [this](pf::Event&) { onScrollDown(); });
        m_stageUp = stage->addEventListener(pf::EventType::PointerUp, [this](pf::Event&) { onScrollUp(); });
    }
    m_scroll->setY(rect.top());
    // The list's resting y is the upper limit; scrolling towards later missions lowers y down to
    // scrollMinY.
    scrollMaxY = m_content->y();
    scrollMinY = scrollMaxY;
    if (auto sizer = m_content->getChildByName(SIZER_NAME); sizer && sizer->parent()) {
        // The sizer marks the end of the list and is converted to menuAsset's coordinates to be
        // compared with the visible bottom, after m_scroll has been moved to the visible top. With
        // the list at 100, the sizer's top at 1500, its height 100 and the bottom at 640,
        // scrollMinY is 100 - 960 = -860. A list ending above the bottom gets two equal limits
        // through std::min.
        const double top = menuAsset->globalToLocal(sizer->parent()->localToGlobal({sizer->x(), sizer->y()})).y;
        scrollMinY = std::min(scrollMaxY, scrollMaxY - (top + sizer->height() - rect.bottom()));
    }
    // Items must be numbered from 0 without a gap: the first missing index ends the loop, and
    // items after it would stay unprepared.
    for (int k = 0;; ++k) {
        auto item = itemAt(k);
        if (!item) {
            break;
        }
        ++totalItem;
        initItem(k, item);
    }
    // NaN stands for no stored position, in which case the list stays where the art put it.
    if (!std::isnan(lastInstanceScrollY)) {
        setScrollY(lastInstanceScrollY);
    }
}

pf::DisplayObjectContainerPtr ScreenGameMenu::itemAt(int index) const
{
    if (!m_content || index < 0) {
        return nullptr;
    }
    return m_content->findChild<pf::DisplayObjectContainer>(std::string(ITEM_RADIX) + std::to_string(index));
}

void ScreenGameMenu::initItem(int index, const pf::DisplayObjectContainerPtr& item)
{
    // Items count from 0, but missions, their record ids and their picture frames count from 1.
    const int mission = index + 1;
    const std::string id = std::to_string(mission);
    const MyShell* host = myShell();
    // The stars shown come from the temporary record and the score from the game record. Stars
    // that only the game record has stay hidden here, so that earnStar can reveal them.
    const int stars = host ? host->getTmpGameSavedDatas(id).getNbStars() : 0;
    const int bestScore = host ? host->getGameSavedDatas(id).getBestScore() : 0;

    const LocalMgr* texts = LocalMgr::getInstance();
    const std::string numId = std::string(GameShellPelmo::TXT_MISSION_RADIX) + id;
    // Without a text manager the text ids themselves are displayed.
    const std::string num = texts ? texts->getLocalTxt(numId) : numId;
    const std::string titleId = numId + std::string(TXT_MISSION_TITLE_SUFFIX);
    const std::string title = texts ? texts->getLocalTxt(titleId) : titleId;
    setText(*item, "txtMissionNum", num);
    setText(*item, "txtMissionNumBG", num);
    setText(*item, "txtMissionTitle", title);
    setText(*item, "txtMissionTitleBG", title);
    stopAt(item->getChildByName(VIGNETTE_NAME), mission);

    for (int s = 0;; ++s) {
        auto star = item->getChildByName(std::string(STAR_RADIX) + std::to_string(s));
        if (!star) {
            break;
        }
        star->setVisible(s < stars);
        star->setAlpha(1.0);
    }
    if (auto badge = item->findChild<pf::DisplayObjectContainer>(BADGE_NAME)) {
        if (badge->numChildren() > 0) {
            stopAt(badge->getChildAt(0), mission);
        }
        // Judged by the temporary record too, so a badge completed by the newest star stays hidden
        // until flareBadge.
        badge->setVisible(stars == GameShellPelmo::MAX_GAME_STARS);
        badge->setAlpha(1.0);
    }

    ItemButton entry;
    entry.button = std::make_unique<MyButton>(item);
    entry.click = entry.button->addEventListener(pf::EventType::Click, [weak = weak_from_this()](pf::Event& e) {
        auto self = std::static_pointer_cast<ScreenGameMenu>(weak.lock());
        if (self && !self->isDestroyed()) {
            self->onItemClicked(dynamic_cast<const pf::DisplayObject*>(e.target()));
        }
    });
    itemsButton[item.get()] = std::move(entry);

    for (std::string_view name : {SCORE_NAME, SCORE_BG_NAME}) {
        auto counter = item->findChild<pf::DisplayObjectContainer>(name);
        if (!counter) {
            continue;
        }
        // A mission with no best score hides both counters and gets no MyCounter.
        counter->setVisible(bestScore > 0);
        if (bestScore > 0) {
            itemsCounters.push_back(std::make_unique<MyCounter>(counter, bestScore));
        }
    }
}

// Climbs from the clicked object, which may be a child of the item, to the nearest object whose
// name starts with ITEM_RADIX, and reads the number behind that prefix. Text after the digits is
// tolerated. The result is -1 when no such object exists, or when the number is missing, negative
// or too large.
int ScreenGameMenu::retrieveItemIndex(const pf::DisplayObject* target)
{
    for (const pf::DisplayObject* at = target; at; at = at->parent()) {
        const std::string& name = at->name();
        if (name.starts_with(ITEM_RADIX)) {
            int index = -1;
            const char* begin = name.data() + ITEM_RADIX.size();
            const char* end = name.data() + name.size();
            const auto read = std::from_chars(begin, end, index);
            return read.ec == std::errc() && index >= 0 ? index : -1;
        }
    }
    return -1;
}

void ScreenGameMenu::onItemClicked(const pf::DisplayObject* target)
{
    if (!isItemClickFree || m_closing) {
        return;
    }
    const int index = retrieveItemIndex(target);
    if (index < 0) {
        return;
    }
    // Stored before close, so the selection is already set when the next screen is handed over.
    _selectedGameIndex = index;
    close(std::make_shared<ScreenAidePreGame>());
}

void ScreenGameMenu::close(MyScreenPtr next)
{
    if (isDestroyed() || m_closing) {
        return;
    }
    m_closing = true;
    closeWithFade(std::move(next), FADE_OUT_DURATION);
}

void ScreenGameMenu::onBrowseBack(pf::KeyEvent& event)
{
    if (curSubScreen) {
        // The copy keeps the overlay alive if handling the key clears curSubScreen.
        auto overlay = curSubScreen;
        overlay->onBrowseBack(event);
        return;
    }
    if (event.keyCode() == pf::Keys::Menu) {
        close(std::make_shared<ScreenMainMenu>());
    } else if (event.keyCode() == pf::Keys::Back) {
        close(std::make_shared<ScreenChoixJoueur>());
    }
}

void ScreenGameMenu::switchPause(bool flag)
{
    MyScreen::switchPause(flag);
    isPause = flag;
    for (auto& [target, tween] : itemTweens) {
        if (flag) {
            tween.pause();
        } else {
            tween.resume();
        }
    }
    if (!flag) {
        // onScrollUp ignores releases during a pause, so a drag could otherwise resume with no
        // finger down. Whatever the mode was, the list now goes back inside its limits, or
        // straight to waiting if it is there already.
        setModeScrollToLimit();
    }
    if (curSubScreen) {
        curSubScreen->switchPause(flag);
    }
}

double ScreenGameMenu::getScrollY() const
{
    return m_content ? m_content->y() : 0.0;
}

void ScreenGameMenu::setScrollY(double y)
{
    if (m_content) {
        m_content->setY(y);
    }
}

double ScreenGameMenu::pointerY() const
{
    return container ? container->mouseY() : 0.0;
}

void ScreenGameMenu::onFrame()
{
    if (!isPause && doFrame) {
        (this->*doFrame)();
    }
}

void ScreenGameMenu::onScrollDown()
{
    if (isLocked() || isPause || curSubScreen || !m_content) {
        return;
    }
    // scrollFromY stays at the press point to measure the trigger distance, while scrollLastY
    // moves on each frame to give the step. A press during a glide stops it, and as
    // isItemClickFree is still false then, that tap opens no mission.
    scrollFromY = pointerY();
    scrollLastY = scrollFromY;
    setModeDetect();
}

void ScreenGameMenu::onScrollUp()
{
    if (isLocked() || isPause) {
        return;
    }
    // Only a drag or an undecided press reacts to the release; a glide or a return to the limits
    // runs on to its own end.
    if (doFrame == &ScreenGameMenu::doModeDrag) {
        setModeFinalize();
    } else if (doFrame == &ScreenGameMenu::doModeDetect) {
        setModeWait();
    }
}

// Switches the state without running it, unlike the three mode changes that act at once.
// isItemClickFree therefore turns true on a later frame, and a click delivered together with the
// release that ends a drag is still refused.
void ScreenGameMenu::setModeWait()
{
    doFrame = &ScreenGameMenu::doModeWait;
}

void ScreenGameMenu::doModeWait()
{
    isItemClickFree = true;
}

void ScreenGameMenu::setModeDetect()
{
    doFrame = &ScreenGameMenu::doModeDetect;
}

// Decides whether a press is a tap or a drag. scrollLastY follows the pointer below the threshold,
// so the list does not jump when the drag begins: with a threshold of 10, a press at 300 and
// frames at 304 and 312, the first step is 8 and not 12.
void ScreenGameMenu::doModeDetect()
{
    const double y = pointerY();
    if (std::abs(y - scrollFromY) >= DELT_Y_TRIGGER_SCROLL) {
        setModeDrag();
    } else {
        scrollLastY = y;
    }
}

void ScreenGameMenu::setModeDrag()
{
    isItemClickFree = false;
    doFrame = &ScreenGameMenu::doModeDrag;
    doModeDrag();
}

void ScreenGameMenu::doModeDrag()
{
    const double y = pointerY();
    double d = y - scrollLastY;
    const double at = getScrollY();
    // Outside the limits the list follows at half the pointer's step, so 12 becomes 6, which makes
    // the pull feel elastic. The reduced step is also the speed with which the glide starts.
    if (at > scrollMaxY || at < scrollMinY) {
        d /= 2;
    }
    setScrollY(at + d);
    scrollSpeed = d;
    scrollLastY = y;
}

void ScreenGameMenu::setModeFinalize()
{
    doFrame = &ScreenGameMenu::doModeFinalize;
    doModeFinalize();
}

// Moves the list by the current speed and then takes a fixed share off that speed, another share
// being used outside the limits. With a friction of 0.1, a speed of 20 becomes 18, then 16.2,
// until it falls below SCROLL_MIN_SPEED. The glide may run past a limit; the return starts once it
// has stopped there.
void ScreenGameMenu::doModeFinalize()
{
    const double y = getScrollY() + scrollSpeed;
    setScrollY(y);
    const bool out = y > scrollMaxY || y < scrollMinY;
    scrollSpeed -= scrollSpeed * (out ? SCROLL_FROT_OUT : SCROLL_FROT);
    if (std::abs(scrollSpeed) < SCROLL_MIN_SPEED) {
        scrollSpeed = 0;
        if (out) {
            setModeScrollToLimit();
        } else {
            setModeWait();
        }
    }
}

void ScreenGameMenu::setModeScrollToLimit()
{
    doFrame = &ScreenGameMenu::doModeScrollToLimit;
    doModeScrollToLimit();
}

// Covers a fixed share of the remaining distance per frame, which alone would only creep towards
// the limit, so the last SCROLL_OUT_MIN_DIST is skipped. With a share of 0.5 and a minimum of 1,
// an overshoot of 4 becomes 2 and then exactly 0.
void ScreenGameMenu::doModeScrollToLimit()
{
    double y = getScrollY();
    if (y > scrollMaxY) {
        y += (scrollMaxY - y) * SCROLL_OUT_INERTIA;
        if (y <= scrollMaxY + SCROLL_OUT_MIN_DIST) {
            y = scrollMaxY;
            setModeWait();
        }
        setScrollY(y);
    } else if (y < scrollMinY) {
        y += (scrollMinY - y) * SCROLL_OUT_INERTIA;
        if (y >= scrollMinY - SCROLL_OUT_MIN_DIST) {
            y = scrollMinY;
            setModeWait();
        }
        setScrollY(y);
    } else {
        setModeWait();
    }
}

void ScreenGameMenu::start()
{
    if (updateItemStarsOnStart != -1) {
        earnStar(updateItemStarsOnStart);
    }
}

void ScreenGameMenu::earnStar(int index)
{
    MyShell* host = myShell();
    auto item = itemAt(index);
    if (!host || !item || isDestroyed()) {
        return;
    }
    const std::string id = std::to_string(index + 1);
    // Both counts are read before updateTmpProfile is called, since their difference decides which
    // stars to animate.
    const int before = host->getTmpGameSavedDatas(id).getNbStars();
    const int now = host->getGameSavedDatas(id).getNbStars();
    if (now <= before) {
        return;
    }
    host->updateTmpProfile();
    m_holdLock = true;
    switchLock(true);
    bool any = false;
    // With one star before and three now, stars 1 and 2 flare with delays of 0 and one
    // FLASH_DURATION, so the second starts as the first reaches its peak.
    for (int s = before; s < now; ++s) {
        if (item->getChildByName(std::string(STAR_RADIX) + std::to_string(s))) {
            flareStar(index, s, (s - before) * FLASH_DURATION);
            any = true;
        }
    }
    // With no star clip there is no tween whose end would carry the sequence on, so the next step
    // is called directly and the lock does not stay held.
    if (!any) {
        onStarSettled(index);
    }
}

void ScreenGameMenu::flareStar(int index, int star, double delay)
{
    auto target = itemAt(index)->getChildByName(std::string(STAR_RADIX) + std::to_string(star));
    auto& tweens = runtime().service<pf::TweenManager>(runtime());
    pf::TweenParams params{.duration = FLASH_DURATION, .delay = delay};
    params.onStart = [] { soundManager::getInstance().playSFX(std::string(GameShellPelmo::SFX_JEU)); };
    // The flare ends bright and enlarged; settle then brings the star back to normal and replaces
    // its entry in itemTweens.
    params.onComplete = guarded<ScreenGameMenu>([target, index](ScreenGameMenu& self) {
        self.settle(target, [index](ScreenGameMenu& menu) { menu.onStarSettled(index); });
    });
    // Delayed stars are entered at once as well, so the map stays filled until the last star has
    // settled, which is what onStarSettled tests.
    itemTweens[target.get()] = tweens.fromTo(target,
                                             {{pf::TweenProperty::Visible, 1},
                                              {pf::TweenProperty::Alpha, 0},
                                              {pf::TweenProperty::Brightness, 1},
                                              {pf::TweenProperty::Scale, 1}},
                                             {{pf::TweenProperty::Alpha, 1},
                                              {pf::TweenProperty::Brightness, FLASH_BRIGHTNESS},
                                              {pf::TweenProperty::Scale, FLASH_STAR_SCALE}},
                                             std::move(params));
}

void ScreenGameMenu::settle(const pf::DisplayObjectPtr& target, std::function<void(ScreenGameMenu&)> done)
{
    pf::TweenParams params{.duration = FLASH_DURATION};
    params.onComplete = guarded<ScreenGameMenu>([at = target.get(), done = std::move(done)](ScreenGameMenu& self) {
        // Erased before done runs, because the settled handlers go on only when the map is empty.
        // The raw pointer serves as a key here and is not dereferenced.
        self.itemTweens.erase(at);
        done(self);
    });
    itemTweens[target.get()] = runtime().service<pf::TweenManager>(runtime()).to(
        target, {{pf::TweenProperty::Brightness, 1}, {pf::TweenProperty::Scale, 1}}, std::move(params));
}

void ScreenGameMenu::onStarSettled(int index)
{
    if (!itemTweens.empty()) {
        return;
    }
    MyShell* host = myShell();
    const std::string id = std::to_string(index + 1);
    // A full set of stars goes on to the badge with the lock still held; otherwise the sequence
    // ends here.
    if (host && host->getGameSavedDatas(id).getNbStars() == GameShellPelmo::MAX_GAME_STARS) {
        flareBadge(index);
        return;
    }
    // The flag is cleared before unlocking, or the lock keeper would take the lock again in its
    // next phase.
    m_holdLock = false;
    switchLock(false);
}

void ScreenGameMenu::flareBadge(int index)
{
    auto target = itemAt(index)->findChild<pf::DisplayObjectContainer>(BADGE_NAME);
    // Art without a badge clip skips the flare but still goes through the check for the full
    // collection.
    if (!target) {
        onBadgeSettled();
        return;
    }
    pf::TweenParams params{.duration = FLASH_DURATION};
    params.onComplete = guarded<ScreenGameMenu>(
        [target](ScreenGameMenu& self) { self.settle(target, [](ScreenGameMenu& menu) { menu.onBadgeSettled(); }); });
    itemTweens[target.get()] =
        runtime().service<pf::TweenManager>(runtime()).fromTo(target,
                                                              {{pf::TweenProperty::Visible, 1},
                                                               {pf::TweenProperty::Alpha, 0},
                                                               {pf::TweenProperty::Brightness, 1},
                                                               {pf::TweenProperty::Scale, 1}},
                                                              {{pf::TweenProperty::Alpha, 1},
                                                               {pf::TweenProperty::Brightness, FLASH_BRIGHTNESS},
                                                               {pf::TweenProperty::Scale, FLASH_BADGE_SCALE}},
                                                              std::move(params));
    const GameShellPelmo* host = myShell();
    sendStat(std::string(STAT_FIRST_BADGE) + (host ? host->gameId() : std::to_string(index + 1)));
    soundManager::getInstance().playSFX(std::string(GameShellPelmo::SFX_BADGE));
}

void ScreenGameMenu::onBadgeSettled()
{
    if (!itemTweens.empty()) {
        return;
    }
    MyShell* host = myShell();
    const auto profile = host ? host->getCurProfileSavedDatas() : std::nullopt;
    if (profile && profile->hasAllBadges()) {
        // The lock is kept while the overlay opens; onScreenReady clears m_holdLock and unlocks.
        openAllBadges();
        return;
    }
    m_holdLock = false;
    switchLock(false);
}

void ScreenGameMenu::openAllBadges()
{
    if (curSubScreen || !container) {
        return;
    }
    auto overlay = std::make_shared<ScreenAllBadges>();
    curSubScreen = overlay;
    auto layer = std::make_shared<pf::Sprite>();
    container->addChild(layer);
    overlay->initScreen(*this, layer);
}

void ScreenGameMenu::onScreenClose(MyScreen& /*screen*/, MyScreenPtr /*next*/)
{
    switchLock(true);
}

void ScreenGameMenu::onScreenReady(MyScreen& screen)
{
    m_holdLock = false;
    switchLock(false);
    screen.start();
}

void ScreenGameMenu::onScreenEnd(MyScreen& screen)
{
    m_holdLock = false;
    ScreenOverlayHost::onScreenEnd(screen);
}

std::optional<SavedDatasPelmoProfile> ScreenGameMenu::getSavedDatas(std::optional<std::string_view> /*id*/,
                                                                    bool /*create*/)
{
    return std::nullopt;
}

void ScreenGameMenu::setSavedDatas(std::optional<std::string_view> /*id*/, const SavedDatas* /*record*/)
{
}

void ScreenGameMenu::onDestroy()
{
    for (auto& [target, tween] : itemTweens) {
        // Tweens are stopped before the buttons, counters and list they run beside are taken down.
        tween.kill();
    }
    itemTweens.clear();
    for (auto& [item, entry] : itemsButton) {
        entry.click.disconnect();
        entry.button->destroy();
    }
    itemsButton.clear();
    for (auto& counter : itemsCounters) {
        counter->destroy();
    }
    itemsCounters.clear();
    framer.disconnect();
    m_lockKeeper.disconnect();
    if (m_content) {
        // The position is saved first, then the list returns to its resting y. A later initScroll
        // reads that y as scrollMaxY, so leaving the list scrolled would shift both limits.
        lastInstanceScrollY = m_content->y();
        m_content->setY(scrollMaxY);
    }
    // Must run before m_content is reset below, since itemAt finds nothing without it.
    resetAnimated();
    m_backClick.disconnect();
    if (btBack) {
        btBack->destroy();
    }
    m_stageDown.disconnect();
    m_stageUp.disconnect();
    // If the screen goes in the middle of the star sequence, the tweens that would have led to the
    // unlocking are gone, so the lock is released here.
    if (m_holdLock) {
        m_holdLock = false;
        switchLock(false);
    }
    if (curSubScreen) {
        auto overlay = std::move(curSubScreen);
        overlay->destroy();
        runtime().releaseLater(overlay);
    }
    m_scroll.reset();
    m_content.reset();
}

void ScreenGameMenu::resetAnimated()
{
    // A flare cut short leaves its scale and colours behind; the pooled picture goes back as the art made it.
    for (int k = 0; k < totalItem; ++k) {
        auto item = itemAt(k);
        if (!item) {
            continue;
        }
        for (int s = 0;; ++s) {
            auto star = item->getChildByName(std::string(STAR_RADIX) + std::to_string(s));
            if (!star) {
                break;
            }
            // Visibility is not restored here, as initItem sets it, along with alpha, for the
            // stars and the badge whenever a list is prepared.
            star->setScaleX(1);
            star->setScaleY(1);
            star->setColorTransform({});
        }
        if (auto badge = item->getChildByName(BADGE_NAME)) {
            badge->setScaleX(1);
            badge->setScaleY(1);
            badge->setColorTransform({});
        }
    }
}
