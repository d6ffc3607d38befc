/*
 * Lets a screen act as shell for one overlay: the lock is lifted when the overlay is ready or
 * ends, and saved data is passed through to the real shell.
 */
#include "app/screen/ScreenOverlayHost.hpp"

#include "app/device/MobileDeviceMgr.hpp"
#include "platform/core/Runtime.hpp"

void ScreenOverlayHost::switchLock(bool on)
{
    if (MobileDeviceMgr* device = MobileDeviceMgr::getInstance()) {
        device->switchLock(on);
    }
}

void ScreenOverlayHost::initShell(const pf::DisplayObjectContainerPtr& /*root*/, const MyFile& /*fileAssets*/,
                                  const MyFile& /*fileLang*/)
{
}

void ScreenOverlayHost::onScreenEnd(MyScreen& screen)
{
    // A late or repeated report, or one from another screen, must not release the current overlay.
    if (screen.isDestroyed() || curSubScreen.get() != &screen) {
        return;
    }
    switchLock(false);
    auto overlay = std::move(curSubScreen);
    overlay->destroy();
    // The overlay is usually still running the call that led here, so its release is postponed.
    runtime().releaseLater(overlay);
}

void ScreenOverlayHost::onScreenReady(MyScreen& /*screen*/)
{
    switchLock(false);
}

std::optional<SavedDatasPelmoProfile> ScreenOverlayHost::getSavedDatas(std::optional<std::string_view> id, bool create)
{
    return shell ? shell->getSavedDatas(id, create) : std::nullopt;
}

void ScreenOverlayHost::setSavedDatas(std::optional<std::string_view> id, const SavedDatas* record)
{
    if (shell) {
        shell->setSavedDatas(id, record);
    }
}
