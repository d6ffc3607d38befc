/*
 * Fills the help page with the mission's texts, shows its tutorial on request and turns clicks
 * into one closing sequence. Subclasses call initBtMenu, initBtPlay and initTuto once the page is
 * built; clicks reach the virtual handlers, which by default go to startClose, and the end of the
 * fade sends the end notice to the host. The tutorial changes the app-wide frame rate and stage
 * quality, so both the close and the destroy path put them back.
 */
#include "app/screen/ScreenAide.hpp"

#include "app/device/MobileDeviceMgr.hpp"
#include "app/local/LocalMgr.hpp"
#include "app/shell/GameShellPelmo.hpp"
#include "app/ui/MyButton.hpp"
#include "framework/assets/AssetInstance.hpp"
#include "framework/assets/AssetsMgr.hpp"
#include "framework/shell/MySystem.hpp"
#include "framework/utils/UtilsMovieClip.hpp"
#include "platform/core/Runtime.hpp"
#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/display/Stage.hpp"
#include "platform/text/TextField.hpp"

namespace {

// The part of the design area the device shows, or the full 960 by 640 area without a device
// manager.
pf::Rectangle visibleRect()
{
    MobileDeviceMgr* device = MobileDeviceMgr::getInstance();
    return device ? device->mobileFullscreenRect() : pf::Rectangle{0, 0, 960, 640};
}

// Without a text manager the id itself is shown.
std::string localTxt(const std::string& id)
{
    const LocalMgr* texts = LocalMgr::getInstance();
    return texts ? texts->getLocalTxt(id) : id;
}

void restoreFPS()
{
    MySystem::setFPS(MySystem::FPS());
}

} // namespace

ScreenAide::ScreenAide()
{
    // Must be set before initScreen, which uses it to fetch menuAsset; content() and the lookups
    // built on it are null without that asset.
    ASSET_ID = std::string(ASSET);
}

ScreenAide::~ScreenAide() = default;

std::string ScreenAide::gameId() const
{
    // The cast also yields null for a null shell, so after destroy the id is empty.
    const auto* host = dynamic_cast<const GameShellPelmo*>(shell);
    return host ? host->gameId() : std::string();
}

std::string ScreenAide::getTutoAssetName() const
{
    return std::string(GameShellPelmo::TUTO_ASSET_RADIX) + gameId();
}

pf::DisplayObjectContainerPtr ScreenAide::getBtMenuGraphic() const
{
    auto box = content();
    return box ? box->findChild<pf::DisplayObjectContainer>(BT_MENU_NAME) : nullptr;
}

pf::DisplayObjectContainerPtr ScreenAide::getBtPlayGraphic() const
{
    auto box = content();
    return box ? box->findChild<pf::DisplayObjectContainer>(BT_PLAY_NAME) : nullptr;
}

void ScreenAide::setChildVisible(std::string_view name, bool visible) const
{
    auto box = content();
    if (auto child = box ? box->getChildByName(name) : nullptr) {
        child->setVisible(visible);
    }
}

// Switches the pointer off on the clip itself and, where it is a container, on its children too,
// since either could catch the tap. Names the page lacks are skipped.
void ScreenAide::setDecorSeeThrough(bool on) const
{
    auto box = content();
    for (std::string_view name : {TXT_MISSION_NUM_NAME, TXT_MISSION_TITLE_NAME, TXT_MISSION_CONTENT_NAME, MC_LEFT_NAME,
                                  MC_WAIT_NAME, MC_BOARD_NAME, MC_CONTENT}) {
        auto child = box ? box->getChildByName(name) : nullptr;
        if (child) {
            child->setMouseEnabled(!on);
        }
        if (auto clip = std::dynamic_pointer_cast<pf::DisplayObjectContainer>(child)) {
            clip->setMouseChildren(!on);
        }
    }
}

void ScreenAide::onInitScreen()
{
    if (auto box = content()) {
        const pf::Rectangle rect = visibleRect();
        // The three ids share this stem: for mission "7" they are the radix followed by "7",
        // "7_titleLine" and "7_content".
        const std::string radix = std::string(GameShellPelmo::TXT_MISSION_RADIX) + gameId();
        const std::pair<std::string_view, std::string> texts[] = {
            {TXT_MISSION_NUM_NAME, radix},
            {TXT_MISSION_TITLE_NAME, radix + std::string(TXT_MISSION_TITLE_LINE_SUFFIX)},
            {TXT_MISSION_CONTENT_NAME, radix + std::string(TXT_MISSION_CONTENT_SUFFIX)},
        };
        for (const auto& [name, id] : texts) {
            if (auto field = box->requireChild<pf::TextField>(name)) {
                field->setText(localTxt(id));
            }
        }
        if (auto left = box->requireChild<pf::DisplayObject>(MC_LEFT_NAME)) {
            // Lines the clip up with the visible left edge, which need not be 0 on every device.
            left->setX(rect.left());
        }
        setChildVisible(MC_WAIT_NAME, true);
        setChildVisible(MC_BOARD_NAME, true);
        setDecorSeeThrough(true);
    }
    onInitAide();
}

void ScreenAide::initTuto()
{
    auto box = content();
    auto holder = box ? box->requireChild<pf::DisplayObjectContainer>(MC_CONTENT) : nullptr;
    // The tutoAsset test makes a second call harmless: it would otherwise add another tutorial and
    // save the lowered quality as the original one.
    if (!holder || tutoAsset || !AssetsMgr::hasInstance()) {
        return;
    }
    const std::string name = getTutoAssetName();
    tutoAsset = AssetsMgr::getInstance().getAssetInstance(name);
    if (!tutoAsset) {
        MySystem::traceDebug("WARNING : ScreenAide::initTuto : tutoriel absent : " + name);
        return;
    }
    holder->addChild(tutoAsset);
    UtilsMovieClip::recursivePlay(*tutoAsset);
    if (pf::Stage* stage = MySystem::stage()) {
        // Saved before the change; an empty origQuality later means there is nothing to restore.
        origQuality = stage->quality();
        stage->setQuality(TUTO_QUALITY);
    }
    MySystem::setFPS(TUTO_FPS);
    // The waiting clip stays on screen until a tutorial has really been obtained, so a missing one
    // leaves it showing.
    setChildVisible(MC_WAIT_NAME, false);
    if (gameId() == "7") {
        setChildVisible(MC_BOARD_NAME, false);
    }
}

void ScreenAide::initBtMenu()
{
    auto clip = getBtMenuGraphic();
    // Keeps an existing button, so a repeated call does not wire the click twice.
    if (!clip || btMenu) {
        return;
    }
    const pf::Rectangle rect = visibleRect();
    clip->setX(rect.left());
    clip->setY(rect.top());
    btMenu = std::make_unique<MyButton>(clip);
    m_menuClick = btMenu->addEventListener(pf::EventType::Click, listener(&ScreenAide::onBtMenuClicked));
}

void ScreenAide::initBtPlay()
{
    auto clip = getBtPlayGraphic();
    if (clip && !btPlay) {
        btPlay = std::make_unique<MyButton>(clip);
        m_playClick = btPlay->addEventListener(pf::EventType::Click, listener(&ScreenAide::onBtPlayClicked));
    }
    auto box = content();
    if (box && !btBG) {
        // The whole page acts as a second play button. If one tap reaches more than one button,
        // startClose ignores whatever comes after the first close.
        btBG = std::make_unique<MyButton>(box);
        m_bgClick = btBG->addEventListener(pf::EventType::Click, listener(&ScreenAide::onBtPlayClicked));
    }
}

void ScreenAide::onBtMenuClicked()
{
    startClose();
}

void ScreenAide::onBtPlayClicked()
{
    startClose();
}

void ScreenAide::startClose()
{
    if (isDestroyed() || m_closing) {
        return;
    }
    // Set before anything else, so further clicks during the fade cannot start a second close.
    m_closing = true;
    if (tutoAsset) {
        UtilsMovieClip::recursiveStop(*tutoAsset);
        restoreFPS();
        if (pf::Stage* stage = MySystem::stage(); stage && origQuality) {
            stage->setQuality(*origQuality);
        }
    }
    if (menuAsset) {
        fadeTo(menuAsset, 0.0, FADE_DURATION, [](MyScreen& self) { static_cast<ScreenAide&>(self).onCloseComplete(); });
    } else {
        // Posted rather than called, so a caller that sends its close notice right after
        // startClose does so before the end notice, just as with a fade.
        runtime().post(guarded<ScreenAide>([](ScreenAide& self) { self.onCloseComplete(); }));
    }
}

void ScreenAide::onCloseComplete()
{
    tweenFade = {};
    if (shell) {
        shell->onScreenEnd(*this);
    }
}

void ScreenAide::switchPause(bool flag)
{
    // Either clip may be absent: the page may have no play button, and the tutorial exists only
    // after initTuto.
    auto play = getBtPlayGraphic();
    for (pf::DisplayObjectContainer* clip : {play.get(), static_cast<pf::DisplayObjectContainer*>(tutoAsset.get())}) {
        if (!clip) {
            continue;
        }
        UtilsMovieClip::recursivePause(*clip, flag);
    }
    MyScreen::switchPause(flag);
}

void ScreenAide::onDestroy()
{
    // MyScreen::destroy calls this while menuAsset is still held, so the clip lookups below still
    // work. The subclass goes first and still finds the buttons and the tutorial.
    onDestroyAide();
    restoreFPS();
    if (pf::Stage* stage = MySystem::stage(); stage && origQuality) {
        // Repeats what startClose may have done, because the host can destroy a page that never
        // began to close.
        stage->setQuality(*origQuality);
    }
    if (tutoAsset) {
        UtilsMovieClip::free(*tutoAsset);
        tutoAsset->free();
        tutoAsset.reset();
    }
    // Each click is disconnected before its button is destroyed, so no listener outlives the
    // button it was added to.
    m_menuClick.disconnect();
    if (btMenu) {
        btMenu->destroy();
        btMenu.reset();
    }
    m_playClick.disconnect();
    if (btPlay) {
        btPlay->destroy();
        btPlay.reset();
    } else if (auto play = getBtPlayGraphic()) {
        // With no button made, the clip is still put back to frame 1 before the page's asset is
        // given back.
        UtilsMovieClip::recursiveGotoAndStop(*play, 1);
    }
    m_bgClick.disconnect();
    if (btBG) {
        btBG->destroy();
        btBG.reset();
    }
    // Undoes the setting made in onInitScreen, so the asset instance goes back with its pointer
    // handling switched on.
    setDecorSeeThrough(false);
}
