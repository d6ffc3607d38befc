#pragma once

#include "app/device/IDeviceCurRenderMgr.hpp"
#include "platform/core/Connection.hpp"
#include "platform/display/Rectangle.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace pf {
class DeviceServices;
class DisplayObject;
class Event;
class KeyEvent;
class Sprite;
class Stage;
} // namespace pf

// Fits the design stage to the screen (base scale, visible rectangle, border), owns the one full-screen input
// blocker, handles the app going to the background and back (frame rate, volume, exit after a long absence),
// hands key presses to one receiver, and answers what the device is. One instance at a time.
//
// Sizes: the design stage and the largest scene in design units; the screen in pixels.
class MobileDeviceMgr {
public:
    static constexpr int EXIT_TIMER_DELAY = 300000;
    static constexpr double DEACTIVATE_FPS = 4;
    static constexpr std::string_view LOCKER_NAME = "mcLock";
    static constexpr double BORDER_THICKNESS = 500;
    static constexpr double TABLET_DIAG_LIMIT = 6.5;

    // Becomes the instance; throws std::logic_error when one exists already. A forced screen size applies when
    // both are above 0; otherwise the device's size is read on each use. The stage's runtime gives the device
    // services (and the sound mixer, when there is one).
    MobileDeviceMgr(pf::Stage& stage, double w, double h, double maxW, double maxH, double screenW = -1,
                    double screenH = -1);
    ~MobileDeviceMgr();
    MobileDeviceMgr(const MobileDeviceMgr&) = delete;
    MobileDeviceMgr& operator=(const MobileDeviceMgr&) = delete;

    // The instance, or null.
    static MobileDeviceMgr* getInstance() { return _current; }

    bool isDeactivate() const { return _isDeactivate; }
    double minStageWidth() const { return _stageWidth; }
    double minStageHeight() const { return _stageHeight; }
    double maxStageWidth() const { return MAX_WIDTH; }
    double maxStageHeight() const { return MAX_HEIGHT; }
    double baseScale() const { return _baseScale; }
    // The visible part of the scene, in design units: it holds the whole design stage, centred.
    pf::Rectangle mobileFullscreenRect() const { return _mobileFullscreenRect; }
    double screenWidth() const;
    double screenHeight() const;

    // Scales obj by the base scale and centres the design stage on the screen.
    void matchMobileFullscreen(pf::DisplayObject& obj) const;
    // Four bands of BORDER_THICKNESS around the visible rectangle, in the sprite's own (design) units.
    void drawMobileBorder(pf::Sprite& sprite, std::uint32_t colour) const;

    // The receiver is held weakly: once it is gone, notices go nowhere.
    void setDeviceCurRenderMgr(std::weak_ptr<IDeviceCurRenderMgr> receiver);

    // On: adds the invisible blocker "mcLock" as the stage's topmost child, unless one is there. Off: removes it.
    // Not counted: one release lifts any number of raises.
    void switchLock(bool on);
    bool isLocked() const;

    void exit();
    void setDefaultKeepAlive();
    void setDefaultNoKeepAlive();
    // "normal" or "keepAwake".
    const std::string& keepAliveMode() const { return _keepAliveMode; }

    // The system description holds "iP".
    bool isIOS() const;
    // iOS: the description holds "iPa". Others: the screen diagonal is above TABLET_DIAG_LIMIT inches.
    bool isTablet() const;

protected:
    // The screen diagonal in inches.
    double getDeviceDiag() const;
    void initIOSPlaybackMode();
    void onBrowseDeactivate();
    void onDeactivateComplete();
    void onBrowseReactivate();
    // Back and Menu never get their default action (an Android back would leave the app); every key reaches the
    // receiver only while input is unlocked.
    void onBrowseBack(pf::KeyEvent& event);
    void registerBrowseEvents();
    void defineBaseScale();

private:
    static MobileDeviceMgr* _current;

    pf::Stage& _stage;
    pf::DeviceServices& m_device;
    pf::Connection exitTimer;
    std::optional<double> tmpDeactivateSnd;
    double _stageWidth;
    double _stageHeight;
    double _screenWidth;
    double _screenHeight;
    double _baseScale = 1;
    pf::Rectangle _mobileFullscreenRect;
    double MAX_WIDTH;
    double MAX_HEIGHT;
    std::weak_ptr<IDeviceCurRenderMgr> _deviceCurRenderMgr;
    bool _isDeactivate = false;
    std::string _keepAliveMode = "normal";
    pf::Connection m_onDeactivate;
    pf::Connection m_onActivate;
    pf::Connection m_onKeyDown;
};
