/*
 * Drives the reward through a member function pointer, doMode, which the frame callback calls on
 * each display frame unless paused. It is idle during the fade-in, advances the clip once the
 * shell has been told the screen is ready, and goes idle again on the last frame. Closing reports
 * to the shell first, then fades, then reports the end and restarts the menu music. The render
 * quality is saved at init and put back by whichever of close() and onDestroy() comes first.
 */
#include "app/screen/ScreenAllBadges.hpp"

#include "app/device/MobileDeviceMgr.hpp"
#include "app/shell/GameShellPelmo.hpp"
#include "app/ui/MyButton.hpp"
#include "framework/assets/AssetInstance.hpp"
#include "framework/shell/MySystem.hpp"
#include "framework/utils/UtilsMovieClip.hpp"
#include "platform/core/Runtime.hpp"
#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/display/Stage.hpp"
#include "platform/movie/MovieClip.hpp"
#include "toolkit/soundManager.hpp"

namespace {

// Does nothing when there is no device manager.
void switchLock(bool on)
{
    if (MobileDeviceMgr* device = MobileDeviceMgr::getInstance()) {
        device->switchLock(on);
    }
}

} // namespace

ScreenAllBadges::ScreenAllBadges()
{
    ASSET_ID = std::string(ASSET);
}

ScreenAllBadges::~ScreenAllBadges() = default;

// Looks the clip up afresh on each call and gives null when the asset or the clip is missing, so
// callers test the result.
pf::DisplayObjectContainerPtr ScreenAllBadges::anim() const
{
    auto box = content();
    return box ? box->findChild<pf::DisplayObjectContainer>(ANIM_NAME) : nullptr;
}

void ScreenAllBadges::onInitScreen()
{
    auto onClose = [weak = weak_from_this()](pf::Event&) {
        auto self = std::static_pointer_cast<ScreenAllBadges>(weak.lock());
        if (self && !self->isDestroyed()) {
            self->close();
        }
    };
    if (auto box = content()) {
        if (auto clip = box->findChild<pf::DisplayObjectContainer>(BT_CLOSE_NAME)) {
            btClose = std::make_unique<MyButton>(clip);
            m_closeClick = btClose->addEventListener(pf::EventType::Click, onClose);
        }
        btBG = std::make_unique<MyButton>(box);
        m_bgClick = btBG->addEventListener(pf::EventType::Click, onClose);
    }
    // The callback holds a plain this, so onDestroy() has to disconnect it before the object goes.
    framer = runtime().onEnterFrame([this] { onFrame(); });
    if (auto clip = anim()) {
        clip->setVisible(false);
    }
    // Saved before anything changes it, because close() and onDestroy() restore this value.
    if (pf::Stage* stage = MySystem::stage()) {
        origQuality = stage->quality();
    }
    setModeVoid();
    if (menuAsset) {
        menuAsset->setAlpha(0.0);
        fadeTo(menuAsset, 1.0, FADE_DURATION,
               [](MyScreen& self) { static_cast<ScreenAllBadges&>(self).onFadeInEnd(); });
    } else {
        onFadeInEnd();
    }
}

void ScreenAllBadges::onFadeInEnd()
{
    // The shell may close or destroy the screen from inside onScreenReady(). The reference keeps
    // the object valid for the test below, which then skips the animation and its sounds.
    auto keep = shared_from_this();
    shell->onScreenReady(*this);
    if (isDestroyed() || m_closing) {
        return;
    }
    setModeRun();
    soundManager::getInstance().playMusic();
    soundManager::getInstance().playSFX(std::string(GameShellPelmo::JINGLE_WIN));
}

void ScreenAllBadges::setModeVoid()
{
    doMode = &ScreenAllBadges::doModeVoid;
}

void ScreenAllBadges::setModeRun()
{
    switchLock(true);
    frame = 1;
    if (auto clip = anim()) {
        clip->setVisible(true);
    }
    doMode = &ScreenAllBadges::doModeRun;
}

void ScreenAllBadges::doModeRun()
{
    // The step comes before the display, so the first tick shows frame 2. With STEP at 1, a clip
    // of 30 frames reaches its end on the 29th tick.
    frame += STEP;
    const int f = static_cast<int>(frame);
    auto clip = std::dynamic_pointer_cast<pf::MovieClip>(anim());
    // Without a movie clip the total is 1, so the first tick already takes the ending branch. That
    // is why the other branch can use clip without a test.
    const int total = clip ? clip->totalFrames() : 1;
    if (f >= total) {
        if (clip) {
            clip->gotoAndStop(total);
        }
        if (pf::Stage* stage = MySystem::stage()) {
            stage->setQuality(ANIM_QUALITY);
            // Records that the quality was really changed, so that a screen closed before this
            // point leaves the stage as it is.
            m_qualityChanged = true;
        }
        switchLock(false);
        setModeVoid();
    } else {
        clip->gotoAndStop(f);
    }
}

void ScreenAllBadges::onFrame()
{
    // A paused frame leaves the counter untouched, and the animation resumes where it stopped.
    if (!isPause) {
        (this->*doMode)();
    }
}

void ScreenAllBadges::onBrowseBack(pf::KeyEvent& /*event*/)
{
    close();
}

void ScreenAllBadges::switchPause(bool flag)
{
    MyScreen::switchPause(flag);
    isPause = flag;
}

void ScreenAllBadges::close()
{
    if (isDestroyed() || m_closing) {
        return;
    }
    m_closing = true;
    setModeVoid();
    if (pf::Stage* stage = MySystem::stage(); stage && m_qualityChanged) {
        stage->setQuality(origQuality);
        m_qualityChanged = false;
    }
    // onScreenClose() may destroy the screen, hence the reference and the second test before the
    // fade starts.
    auto keep = shared_from_this();
    shell->onScreenClose(*this, nullptr);
    if (isDestroyed()) {
        return;
    }
    // The same ending serves both cases: after the fade-out, or at once when there is no asset to
    // fade.
    auto ended = [](MyScreen& self) {
        self.getHost()->onScreenEnd(self);
        soundManager::getInstance().playMusic(std::string(GameShellPelmo::MUSIC_02));
    };
    if (menuAsset) {
        fadeTo(menuAsset, 0.0, FADE_DURATION, ended);
    } else {
        ended(*this);
    }
}

void ScreenAllBadges::onDestroy()
{
    m_closeClick.disconnect();
    m_bgClick.disconnect();
    for (auto* bt : {btClose.get(), btBG.get()}) {
        if (bt) {
            bt->destroy();
        }
    }
    framer.disconnect();
    // Destroyed while its animation runs (the menu goes): the lock it took goes with it.
    if (isRunning()) {
        switchLock(false);
    }
    setModeVoid();
    if (auto clip = anim()) {
        // Puts the clip back to frame 1 and makes it visible, undoing the hiding done at init.
        UtilsMovieClip::recursiveGotoAndStop(*clip, 1);
        clip->setVisible(true);
    }
    if (pf::Stage* stage = MySystem::stage(); stage && m_qualityChanged) {
        stage->setQuality(origQuality);
        m_qualityChanged = false;
    }
}
