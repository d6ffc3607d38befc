/*
 * Paints an opaque black rectangle into the container and gives derived screens two alpha fades,
 * one that reports ready to the host and one that reports the end.
 */
#include "app/screen/ScreenBlack.hpp"

#include "app/device/MobileDeviceMgr.hpp"
#include "platform/display/Graphics.hpp"
#include "platform/display/Sprite.hpp"

void ScreenBlack::onInitScreen()
{
    MobileDeviceMgr* device = MobileDeviceMgr::getInstance();
    // Without a device manager the cover is 960 by 640, placed at the origin.
    const pf::Rectangle rect = device ? device->mobileFullscreenRect() : pf::Rectangle{0, 0, 960, 640};
    pf::Graphics& g = container->graphics();
    g.beginFill(0x000000, 1.0);
    g.drawRect(rect.x, rect.y, rect.width, rect.height);
    g.endFill();
}

void ScreenBlack::close()
{
    // Without a container there is nothing to fade, and no end is reported.
    if (isDestroyed() || !container) {
        return;
    }
    fadeTo(container, 0.0, FADE_DURATION, [](MyScreen& self) { self.getHost()->onScreenEnd(self); });
}

void ScreenBlack::open()
{
    container->setAlpha(0.0);
    fadeTo(container, 1.0, FADE_DURATION, [](MyScreen& self) { self.getHost()->onScreenReady(self); });
}
