/*
 * Holds a centred picture until its wait has run out and the shell has unlocked it, then fades it
 * away. onTimerComplete and unlock each test the flag the other clears, so in an unpaused run the
 * later one calls launchFadeOut. The m_fadingOut latch keeps a second launch from doing anything.
 */
#include "app/screen/ScreenKiwop.hpp"

#include "app/device/MobileDeviceMgr.hpp"
#include "framework/assets/AssetInstance.hpp"
#include "framework/assets/AssetsMgr.hpp"
#include "framework/assets/PatternAsset.hpp"
#include "platform/core/Runtime.hpp"

#include <chrono>
#include <string>

ScreenKiwop::ScreenKiwop()
{
    ASSET_ID = std::string(ASSET);
}

void ScreenKiwop::onInitScreen()
{
    if (menuAsset) {
        MobileDeviceMgr* device = MobileDeviceMgr::getInstance();
        const pf::Rectangle rect = device ? device->mobileFullscreenRect() : pf::Rectangle{0, 0, 960, 640};
        // Half of what is left over goes on each side: a picture 1136 wide in a 0 to 960 rectangle
        // gets x = -88 and overhangs both edges equally.
        menuAsset->setX((rect.left() + rect.right() - menuAsset->width()) / 2);
        menuAsset->setY((rect.top() + rect.bottom() - menuAsset->height()) / 2);
    }
    shell->onScreenReady(*this);
}

void ScreenKiwop::start()
{
    startTimer();
}

void ScreenKiwop::startTimer()
{
    m_waiting = true;
    timer = runtime().callLater(std::chrono::milliseconds(WAIT_DURATION),
                                guarded<ScreenKiwop>([](ScreenKiwop& self) { self.onTimerComplete(); }));
}

void ScreenKiwop::onTimerComplete()
{
    timer.disconnect();
    m_waiting = false;
    if (!isLock) {
        launchFadeOut();
    }
}

void ScreenKiwop::unlock()
{
    if (!isLock) {
        return;
    }
    isLock = false;
    if (!m_waiting) {
        launchFadeOut();
    }
}

void ScreenKiwop::switchPause(bool flag)
{
    MyScreen::switchPause(flag);
    if (flag && m_waiting) {
        timer.disconnect();
        m_waiting = false;
        // Remembers that this pause cut a running wait, so that resuming does not start a timer
        // where none was running.
        m_timerStopped = true;
    } else if (!flag && m_timerStopped) {
        m_timerStopped = false;
        startTimer();
    }
}

void ScreenKiwop::launchFadeOut()
{
    if (m_fadingOut) {
        return;
    }
    m_fadingOut = true;
    auto keep = shared_from_this();
    if (menuAsset) {
        fadeTo(menuAsset, 0.0, FADE_OUT_DURATION, [](MyScreen& self) { self.getHost()->onScreenEnd(self); });
        shell->onScreenClose(*this);
    } else {
        // onScreenClose may destroy this screen, so the shell pointer is copied first and the end
        // is reported only if the screen survived.
        IShell* host = shell;
        host->onScreenClose(*this);
        if (!isDestroyed()) {
            host->onScreenEnd(*this);
        }
    }
}

void ScreenKiwop::onDestroy()
{
    timer.disconnect();
    m_waiting = false;
    m_timerStopped = false;
}

void ScreenKiwop::onDestroyed()
{
    if (AssetsMgr::hasInstance()) {
        const PatternAsset pattern(ASSET_ID, PatternAsset::FIND_ON_ID, PatternAsset::MATCH_ALL);
        AssetsMgr::getInstance().freeAssets(pattern);
        AssetsMgr::getInstance().unloadAssets(nullptr, nullptr, pattern);
    }
}
