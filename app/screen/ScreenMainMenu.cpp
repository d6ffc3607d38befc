/*
 * Builds the menu's buttons on the clips of its asset and turns their events into one of three
 * outcomes: a fade-out towards a next screen, a page in the system browser, or a gate overlay on
 * iOS. Most handlers go through openOrClose, openGate or close, which hold the guards against a
 * second overlay and a second close. The menu is itself the shell of its overlay, so the overlay's
 * reports come back to onScreenClose here and to onScreenEnd in the base class.
 */
#include "app/screen/ScreenMainMenu.hpp"

#include "app/device/MobileDeviceMgr.hpp"
#include "app/local/LocalMgr.hpp"
#include "app/shell/ScreenFactory.hpp"
#include "app/shell/xiti/XitiMgr.hpp"
#include "app/ui/MyBtVignette.hpp"
#include "app/ui/MyButton.hpp"
#include "framework/assets/AssetInstance.hpp"
#include "framework/utils/UtilsMovieClip.hpp"
#include "platform/core/Runtime.hpp"
#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/net/Browser.hpp"
#include "platform/text/TextField.hpp"
#include "toolkit/soundManager.hpp"

#include <cmath>
#include <string>

namespace {

pf::Rectangle visibleRect()
{
    // Without a device manager the layout falls back to a 960 by 640 area at the origin.
    MobileDeviceMgr* device = MobileDeviceMgr::getInstance();
    return device ? device->mobileFullscreenRect() : pf::Rectangle{0, 0, 960, 640};
}

void sendStat(std::string_view page)
{
    if (XitiMgr* xiti = XitiMgr::getInstance()) {
        xiti->sendStat(page);
    }
}

} // namespace

ScreenMainMenu::ScreenMainMenu()
{
    ASSET_ID = std::string(ASSET);
}

ScreenMainMenu::~ScreenMainMenu() = default;

void ScreenMainMenu::onInitScreen()
{
    auto box = content();
    if (box) {
        const pf::Rectangle rect = visibleRect();
        // The handlers hold only a weak pointer, so the buttons, which the menu owns, do not keep
        // the menu alive in a cycle. Each handler also tests isDestroyed, because a destroyed menu
        // can still be referenced elsewhere.
        auto self = [weak = weak_from_this()]() { return std::static_pointer_cast<ScreenMainMenu>(weak.lock()); };
        auto onPlay = [self](pf::Event&) {
            if (auto menu = self(); menu && !menu->isDestroyed()) {
                menu->close();
            }
        };
        if (auto clip = box->findChild<pf::DisplayObjectContainer>(BT_PLAY_NAME)) {
            btPlay = std::make_unique<MyButton>(clip);
            m_playClick = btPlay->addEventListener(pf::EventType::Click, onPlay);
        }
        // The play clip lies inside this box, so one click may reach both buttons. That is
        // harmless, since close accepts only the first call.
        btBG = std::make_unique<MyButton>(box);
        m_bgClick = btBG->addEventListener(pf::EventType::Click, onPlay);

        btApps = std::make_shared<MyBtVignette>();
        box->addChild(btApps);
        btApps->setX(rect.right());
        btApps->setY(rect.bottom());
        btApps->init(pf::EventType::Click, [self](pf::Event&) {
            if (auto menu = self(); menu && !menu->isDestroyed()) {
                menu->onAppsClicked();
            }
        });

        if (auto buttons = box->findChild<pf::DisplayObjectContainer>("mcButtons")) {
            buttons->setX(rect.left());
            buttons->setY(rect.top());
            // The hit areas are fitted to their texts before the buttons are built on these clips.
            initBtPos();
            if (auto clip = buttons->findChild<pf::DisplayObjectContainer>("btCredits")) {
                btCredits = std::make_unique<MyButton>(clip, true);
                m_creditsPress = btCredits->addEventListener(pf::EventType::PointerDown, [self](pf::Event&) {
                    if (auto menu = self(); menu && !menu->isDestroyed()) {
                        menu->onCreditsPressed();
                    }
                });
            }
            if (auto clip = buttons->findChild<pf::DisplayObjectContainer>("btContact")) {
                btContact = std::make_unique<MyButton>(clip, true);
                m_contactPress = btContact->addEventListener(pf::EventType::PointerDown, [self](pf::Event&) {
                    if (auto menu = self(); menu && !menu->isDestroyed()) {
                        menu->onContactPressed();
                    }
                });
            }
        }
        if (auto logo = box->findChild<pf::DisplayObjectContainer>(LOGO_NAME)) {
            logo->setY(rect.top());
            // With the mouse off for the logo and its children, a click on it is not caught by the
            // logo.
            logo->setMouseEnabled(false);
            logo->setMouseChildren(false);
        }
    }
    // The shell may destroy the menu while handling the ready report. The extra reference keeps
    // the object valid for the isDestroyed test, which then skips the statistics and the music.
    auto keep = shared_from_this();
    shell->onScreenReady(*this);
    if (isDestroyed()) {
        return;
    }
    sendStat("accueil");
    soundManager::getInstance().playMusic(std::string(MUSIC_02));
}

// Stretches each text button's hit area to the end of its text, whose length depends on the
// language. The distance by which the area starts left of the origin is added to the text width: x
// = -40 with a text 120 wide gives a width of 160, so the area runs from -40 to 120. A button
// lacking one of the clips is left as it is.
void ScreenMainMenu::initBtPos()
{
    auto box = content();
    auto buttons = box ? box->findChild<pf::DisplayObjectContainer>("mcButtons") : nullptr;
    if (!buttons) {
        return;
    }
    for (std::string_view name : {"btContact", "btCredits"}) {
        auto bt = buttons->findChild<pf::DisplayObjectContainer>(name);
        auto hit = bt ? bt->getChildByName("mcHit") : nullptr;
        auto up = bt ? bt->findChild<pf::DisplayObjectContainer>("mcUp") : nullptr;
        auto txt = up ? up->findChild<pf::TextField>("txt") : nullptr;
        if (hit && txt) {
            hit->setWidth(std::abs(hit->x()) + txt->textWidth());
        }
    }
}

void ScreenMainMenu::onAppsClicked()
{
    openOrClose(ScreenFactory::makeMoreApps(), std::nullopt);
    sendStat("btn_autresapps_accueil");
}

void ScreenMainMenu::onCreditsPressed()
{
    openOrClose(ScreenFactory::makeCredits(), std::nullopt);
}

// The menu stays open either way. On iOS the gate gets the address and no next screen; elsewhere
// the browser opens it directly.
void ScreenMainMenu::onContactPressed()
{
    const LocalMgr* texts = LocalMgr::getInstance();
    const std::string url = texts ? texts->getLocalTxt("contact_url") : std::string("undefined");
    if (isIOS()) {
        openGate(ScreenFactory::makeParentalGate(nullptr, url));
    } else {
        runtime().service<pf::Browser>(runtime()).open(url);
    }
}

bool ScreenMainMenu::isIOS()
{
    MobileDeviceMgr* device = MobileDeviceMgr::getInstance();
    return device && device->isIOS();
}

// The url matters only on iOS, where it is handed to the gate; on other platforms it is dropped
// and the menu closes towards next.
void ScreenMainMenu::openOrClose(MyScreenPtr next, std::optional<std::string> url)
{
    if (!next) {
        return;
    }
    if (isIOS()) {
        openGate(ScreenFactory::makeParentalGate(std::move(next), std::move(url)));
    } else {
        close(std::move(next));
    }
}

void ScreenMainMenu::openGate(MyScreenPtr gate)
{
    if (!gate || curSubScreen || !container) {
        return;
    }
    // Set before initScreen because the host callbacks recognise the overlay by comparing it with
    // curSubScreen, and it may report from inside initScreen.
    curSubScreen = gate;
    auto layer = std::make_shared<pf::Sprite>();
    container->addChild(layer);
    gate->initScreen(*this, layer);
    // Must follow initScreen: a ready report from the gate switches the lock off, and this call
    // puts it back on.
    switchLock(true);
}

void ScreenMainMenu::close(MyScreenPtr next)
{
    if (isDestroyed() || m_closing) {
        return;
    }
    // Nothing here resets this flag, so the first close decides the next screen and later calls
    // are ignored.
    m_closing = true;
    closeWithFade(std::move(next), FADE_OUT_DURATION);
}

void ScreenMainMenu::onBrowseBack(pf::KeyEvent& event)
{
    if (curSubScreen) {
        curSubScreen->onBrowseBack(event);
        return;
    }
    if (MobileDeviceMgr* device = MobileDeviceMgr::getInstance()) {
        device->exit();
    }
}

void ScreenMainMenu::switchPause(bool flag)
{
    auto box = content();
    if (auto play = box ? box->findChild<pf::DisplayObjectContainer>(BT_PLAY_NAME) : nullptr) {
        UtilsMovieClip::recursivePause(*play, flag);
    }
    MyScreen::switchPause(flag);
    // The overlay is a screen of its own, so the pause has to be passed on to it.
    if (curSubScreen) {
        curSubScreen->switchPause(flag);
    }
}

// Disconnects the handlers before destroying the buttons, so that no event reaches the menu
// halfway through.
void ScreenMainMenu::onDestroy()
{
    m_playClick.disconnect();
    m_bgClick.disconnect();
    m_creditsPress.disconnect();
    m_contactPress.disconnect();
    for (auto* bt : {btPlay.get(), btBG.get(), btCredits.get(), btContact.get()}) {
        if (bt) {
            bt->destroy();
        }
    }
    if (btApps) {
        btApps->destroy();
        if (auto* parent = btApps->parent()) {
            parent->removeChild(btApps.get());
        }
        btApps.reset();
    }
    if (curSubScreen) {
        // Moving the overlay out first leaves curSubScreen null, so an end report made during its
        // destroy is ignored. releaseLater takes the last reference because this may run inside
        // one of the overlay's own calls.
        auto overlay = std::move(curSubScreen);
        overlay->destroy();
        runtime().releaseLater(overlay);
    }
}

// With a next screen the menu itself closes towards it. Without one only the overlay is leaving,
// and the menu stays until onScreenEnd releases the overlay and lifts the lock.
void ScreenMainMenu::onScreenClose(MyScreen& /*screen*/, MyScreenPtr next)
{
    switchLock(true);
    if (next) {
        close(std::move(next));
    }
}
