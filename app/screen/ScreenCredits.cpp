/*
 * Runs the credits and hosts one text overlay at a time. The buttons are wired first and the
 * screen then reports itself ready; the ways out all pass through close to doFadeToScreen, where
 * m_closing lets a single request through. openOverlay gives the new overlay its own layer and
 * takes the lock, which onScreenReady releases once that overlay is ready. While curSubScreen is
 * set, it also receives the pause state and the Back key.
 */
#include "app/screen/ScreenCredits.hpp"

#include "app/device/MobileDeviceMgr.hpp"
#include "app/screen/ScreenCreditsScrollContent.hpp"
#include "app/screen/ScreenMainMenu.hpp"
#include "app/ui/MyButton.hpp"
#include "framework/assets/AssetInstance.hpp"
#include "platform/core/Runtime.hpp"
#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/events/KeyEvent.hpp"

ScreenCredits::ScreenCredits()
{
    ASSET_ID = std::string(getAssetName());
}

ScreenCredits::~ScreenCredits() = default;

void ScreenCredits::onInitScreen()
{
    MobileDeviceMgr* device = MobileDeviceMgr::getInstance();
    // Without a device manager the visible area is taken as 960 by 640 from 0,0, which puts the
    // back button at the origin.
    const pf::Rectangle rect = device ? device->mobileFullscreenRect() : pf::Rectangle{0, 0, 960, 640};
    if (auto box = content()) {
        if (auto clip = box->findChild<pf::DisplayObjectContainer>(BT_BACK_NAME)) {
            clip->setX(rect.left());
            clip->setY(rect.top());
            btBack = std::make_unique<MyButton>(clip);
            m_backClick = btBack->addEventListener(pf::EventType::Click, listener(&ScreenCredits::onBtBackClicked));
        }
        btNext = std::make_unique<MyButton>(box);
        m_nextClick = btNext->addEventListener(pf::EventType::Click, listener(&ScreenCredits::onBtNextClicked));
        if (auto clip = box->findChild<pf::DisplayObjectContainer>(BT_CONTROL_NAME)) {
            // Remembered before the next line overwrites it, because onDestroy has to give the art
            // its own value back.
            m_controlWasVisible = clip->visible();
            clip->setVisible(device && device->isIOS());
            btControl = std::make_unique<MyButton>(clip);
            m_controlClick =
                btControl->addEventListener(pf::EventType::Click, listener(&ScreenCredits::onControlClicked));
        }
        if (auto clip = box->findChild<pf::DisplayObjectContainer>(BT_CONFIDENTIALITE_NAME)) {
            btConfidentialite = std::make_unique<MyButton>(clip);
            m_confidentialiteClick = btConfidentialite->addEventListener(
                pf::EventType::Click, listener(&ScreenCredits::onConfidentialiteClicked));
        }
    }
    shell->onScreenReady(*this);
}

void ScreenCredits::onBtNextClicked()
{
    close();
}

void ScreenCredits::onBtBackClicked()
{
    close();
}

void ScreenCredits::onControlClicked()
{
    openOverlay(CONTROL_TEXT);
}

void ScreenCredits::onConfidentialiteClicked()
{
    openOverlay(CONFIDENTIALITE_TEXT);
}

void ScreenCredits::openOverlay(std::string_view textId)
{
    // Refuses a second overlay, one asked for after the fade to the menu has begun, and one with
    // no container to hold its layer.
    if (curSubScreen || m_closing || !container) {
        return;
    }
    auto overlay = std::make_shared<ScreenCreditsScrollContent>(std::string(textId));
    // Assigned before initScreen, since onScreenReady accepts only the screen that curSubScreen
    // holds.
    curSubScreen = overlay;
    auto layer = std::make_shared<pf::Sprite>();
    container->addChild(layer);
    overlay->initScreen(*this, layer);
    switchLock(true);
}

void ScreenCredits::close()
{
    doFadeToScreen(std::make_shared<ScreenMainMenu>());
}

void ScreenCredits::doFadeToScreen(MyScreenPtr next)
{
    if (isDestroyed() || m_closing) {
        return;
    }
    m_closing = true;
    // Holds this object alive until the method returns, whatever the host does with its own
    // reference meanwhile; the shell pointer is copied for the same reason.
    auto keep = shared_from_this();
    IShell* host = shell;
    fadeTo(container, 0.0, FADE_OUT_DURATION,
           [](MyScreen& self) { static_cast<ScreenCredits&>(self).onFadeOutComplete(); });
    host->onScreenClose(*this, std::move(next));
}

void ScreenCredits::onFadeOutComplete()
{
    shell->onScreenEnd(*this);
}

void ScreenCredits::onBrowseBack(pf::KeyEvent& event)
{
    if (curSubScreen && event.keyCode() == pf::Keys::Back) {
        curSubScreen->onBrowseBack(event);
        return;
    }
    close();
}

void ScreenCredits::switchPause(bool flag)
{
    MyScreen::switchPause(flag);
    if (curSubScreen) {
        curSubScreen->switchPause(flag);
    }
}

void ScreenCredits::onScreenClose(MyScreen& /*screen*/, MyScreenPtr /*next*/)
{
    switchLock(true);
}

void ScreenCredits::onScreenReady(MyScreen& screen)
{
    // A report from a destroyed overlay, or from one that is no longer current, must neither
    // release the lock nor start anything.
    if (screen.isDestroyed() || curSubScreen.get() != &screen) {
        return;
    }
    switchLock(false);
    screen.start();
}

// The credits keep no records: a request gets nullopt whatever its id and create flag, and the
// setter below drops what it is given.
std::optional<SavedDatasPelmoProfile> ScreenCredits::getSavedDatas(std::optional<std::string_view> /*id*/,
                                                                   bool /*create*/)
{
    return std::nullopt;
}

void ScreenCredits::setSavedDatas(std::optional<std::string_view> /*id*/, const SavedDatas* /*record*/)
{
}

void ScreenCredits::onDestroy()
{
    m_backClick.disconnect();
    m_nextClick.disconnect();
    m_controlClick.disconnect();
    m_confidentialiteClick.disconnect();
    // A button whose clip the art lacks was not created, hence the null test.
    for (auto* bt : {btBack.get(), btNext.get(), btControl.get(), btConfidentialite.get()}) {
        if (bt) {
            bt->destroy();
        }
    }
    if (auto box = content()) {
        if (auto clip = box->getChildByName(BT_CONTROL_NAME)) {
            clip->setVisible(m_controlWasVisible);
        }
    }
    if (curSubScreen) {
        // Moving the pointer out empties curSubScreen before destroy runs, so a call coming back
        // from the overlay finds no current one.
        auto overlay = std::move(curSubScreen);
        overlay->destroy();
        runtime().releaseLater(overlay);
    }
}
