/*
 * Works out, from the constructor, the scale and visible rectangle that fit the design stage to
 * the screen, then lets display code apply them to an object and a border. It also listens to the
 * application's events: going to the background starts an exit timer, slows the frame rate and
 * mutes the sound, and coming back undoes all three. The flag _isDeactivate pairs the two, so a
 * repeated notice of either kind has no effect. Input locking has no flag of its own: the blocker
 * sprite on the stage is the state.
 */
#include "app/device/MobileDeviceMgr.hpp"

#include "framework/shell/MySystem.hpp"
#include "framework/utils/UtilsMovieClip.hpp"
#include "platform/core/Runtime.hpp"
#include "platform/device/DeviceServices.hpp"
#include "platform/display/Graphics.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/display/Stage.hpp"
#include "platform/events/KeyEvent.hpp"
#include "platform/sound/Mixer.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

MobileDeviceMgr* MobileDeviceMgr::_current = nullptr;

MobileDeviceMgr::MobileDeviceMgr(pf::Stage& stage, double w, double h, double maxW, double maxH, double screenW,
                                 double screenH)
    : _stage(stage)
    , m_device(stage.runtime().service<pf::DeviceServices>(stage.runtime()))
    , _stageWidth(w)
    , _stageHeight(h)
    , _screenWidth(screenW)
    , _screenHeight(screenH)
    , MAX_WIDTH(maxW)
    , MAX_HEIGHT(maxH)
{
    // Tested before anything is registered, so a refused second instance leaves the first one
    // untouched; its destructor does not run either, since its constructor never finished.
    if (_current != nullptr) {
        throw std::logic_error("MobileDeviceMgr::MobileDeviceMgr : il y a déjà une instance de déclarée en singleton");
    }
    _current = this;
    defineBaseScale();
    registerBrowseEvents();
    initIOSPlaybackMode();
}

MobileDeviceMgr::~MobileDeviceMgr()
{
    if (_current == this) {
        _current = nullptr;
    }
}

double MobileDeviceMgr::screenWidth() const
{
    // Width and height use the same test, so a forced size with just one positive value is ignored
    // as a whole and the two never come from different sources.
    return _screenWidth > 0 && _screenHeight > 0 ? _screenWidth : m_device.screenWidth();
}

double MobileDeviceMgr::screenHeight() const
{
    return _screenWidth > 0 && _screenHeight > 0 ? _screenHeight : m_device.screenHeight();
}

void MobileDeviceMgr::defineBaseScale()
{
    const double W = screenWidth();
    const double H = screenHeight();
    const double w = _stageWidth;
    const double h = _stageHeight;
    // Fits by width first and falls back to height when the result would be too tall. For a 960 x
    // 640 stage on a 1280 x 640 screen, the full width would need 853 pixels of height, so fitW
    // becomes 960 and the scale is 1.
    double fitW = W;
    if (W * h / w > H) {
        fitW = H * w / h;
    }
    const double s = fitW / w;
    _baseScale = s;
    // The pixels left beside the centred stage, divided by the scale, give the edge in design
    // units. With a largest scene no smaller than the stage, both candidates are zero or negative,
    // so max keeps the one nearer the stage. On a 1280 x 640 screen with a 1136 x 720 limit, x is
    // max(-160, -88) = -88, y is max(0, -40) = 0, and the size is 1136 x 640.
    _mobileFullscreenRect.x = std::max((w * s - W) / (2 * s), (w - MAX_WIDTH) / 2);
    _mobileFullscreenRect.y = std::max((h * s - H) / (2 * s), (h - MAX_HEIGHT) / 2);
    _mobileFullscreenRect.width = std::min(W / s, MAX_WIDTH);
    _mobileFullscreenRect.height = std::min(H / s, MAX_HEIGHT);

    char text[32];
    // to_chars writes no terminating null, so the length comes from the returned pointer; the
    // shortest form of a double fits in 32 characters.
    const auto written = std::to_chars(text, text + sizeof(text), s);
    MySystem::traceDebug(std::string_view(text, static_cast<std::size_t>(written.ptr - text)));
}

void MobileDeviceMgr::matchMobileFullscreen(pf::DisplayObject& obj) const
{
    // The offset is in screen pixels, so obj is expected to sit directly in an unscaled parent
    // such as the stage. A 960-wide stage at scale 1 on a 1280-wide screen is placed at x = 160.
    obj.setX((screenWidth() - _stageWidth * _baseScale) / 2);
    obj.setY((screenHeight() - _stageHeight * _baseScale) / 2);
    obj.setScaleX(_baseScale);
    obj.setScaleY(_baseScale);
}

void MobileDeviceMgr::drawMobileBorder(pf::Sprite& sprite, std::uint32_t colour) const
{
    const pf::Rectangle& r = _mobileFullscreenRect;
    const double t = BORDER_THICKNESS;
    pf::Graphics& g = sprite.graphics();
    g.beginFill(colour);
    g.drawRect(r.left() - t, r.top(), t, r.height);
    g.drawRect(r.right(), r.top(), t, r.height);
    // The top and bottom bands run past the rectangle by the thickness at both ends, which fills
    // the corners the side bands leave open.
    g.drawRect(r.left() - t, r.top() - t, r.width + 2 * t, t);
    g.drawRect(r.left() - t, r.bottom(), r.width + 2 * t, t);
    g.endFill();
}

void MobileDeviceMgr::setDeviceCurRenderMgr(std::weak_ptr<IDeviceCurRenderMgr> receiver)
{
    _deviceCurRenderMgr = std::move(receiver);
}

void MobileDeviceMgr::switchLock(bool on)
{
    // Besides avoiding a second blocker, this guarantees that the release branch finds a child to
    // dereference.
    if (on == isLocked()) {
        return;
    }
    if (on) {
        auto locker = std::make_shared<pf::Sprite>();
        locker->setName(std::string(LOCKER_NAME));
        locker->graphics().beginFill(0, 0);
        // Sized in screen pixels because the blocker is a child of the stage, outside the scaled
        // scene.
        locker->graphics().drawRect(0, 0, screenWidth(), screenHeight());
        locker->graphics().endFill();
        _stage.addChild(locker);
    } else {
        UtilsMovieClip::free(*_stage.getChildByName(LOCKER_NAME));
    }
}

bool MobileDeviceMgr::isLocked() const
{
    return _stage.getChildByName(LOCKER_NAME) != nullptr;
}

void MobileDeviceMgr::exit()
{
    m_device.exit();
}

void MobileDeviceMgr::setDefaultKeepAlive()
{
    _keepAliveMode = "keepAwake";
    m_device.setKeepAwake(true);
}

void MobileDeviceMgr::setDefaultNoKeepAlive()
{
    _keepAliveMode = "normal";
    m_device.setKeepAwake(false);
}

bool MobileDeviceMgr::isIOS() const
{
    return m_device.osDescription().find("iP") != std::string::npos;
}

bool MobileDeviceMgr::isTablet() const
{
    if (isIOS()) {
        return m_device.osDescription().find("iPa") != std::string::npos;
    }
    return getDeviceDiag() > TABLET_DIAG_LIMIT;
}

double MobileDeviceMgr::getDeviceDiag() const
{
    // Uses the forced screen size when there is one, but always the device's own density. For
    // example, 1280 x 800 at 160 dpi is 8 x 5 inches, a diagonal of about 9.4, which is above the
    // tablet limit of 6.5.
    const double dpi = m_device.screenDpi();
    const double inchesW = screenWidth() / dpi;
    const double inchesH = screenHeight() / dpi;
    return std::sqrt(inchesW * inchesW + inchesH * inchesH);
}

void MobileDeviceMgr::initIOSPlaybackMode()
{
    m_device.setAmbientAudio();
}

void MobileDeviceMgr::registerBrowseEvents()
{
    pf::EventDispatcher& app = _stage.application();
    m_onDeactivate = app.addEventListener(pf::EventType::Deactivate, [this](pf::Event&) { onBrowseDeactivate(); });
    m_onActivate = app.addEventListener(pf::EventType::Activate, [this](pf::Event&) { onBrowseReactivate(); });
    m_onKeyDown = app.on<pf::KeyEvent>(pf::EventType::KeyDown, [this](pf::KeyEvent& event) { onBrowseBack(event); });
}

void MobileDeviceMgr::onBrowseDeactivate()
{
    // Without this test a second notice would save the volume already muted, and coming back would
    // restore 0.
    if (_isDeactivate) {
        return;
    }
    _isDeactivate = true;
    // The delay is in milliseconds, so the app exits after five minutes in the background unless
    // it is reactivated first.
    exitTimer = _stage.runtime().callLater(pf::fromMilliseconds(EXIT_TIMER_DELAY), [this] { onDeactivateComplete(); });
    if (const auto receiver = _deviceCurRenderMgr.lock()) {
        receiver->onBrowseDeactivate();
    }
    MySystem::forceFPS(DEACTIVATE_FPS);
    // Without a mixer the saved volume stays empty, and reactivation then leaves the sound alone.
    if (pf::Mixer* mixer = _stage.runtime().findService<pf::Mixer>()) {
        tmpDeactivateSnd = mixer->globalVolume();
        mixer->setGlobalVolume(0);
    }
}

void MobileDeviceMgr::onDeactivateComplete()
{
    exitTimer = {};
    exit();
}

void MobileDeviceMgr::onBrowseReactivate()
{
    if (!_isDeactivate) {
        return;
    }
    _isDeactivate = false;
    exitTimer.disconnect();
    MySystem::restaureFPS();
    if (tmpDeactivateSnd) {
        if (pf::Mixer* mixer = _stage.runtime().findService<pf::Mixer>()) {
            mixer->setGlobalVolume(*tmpDeactivateSnd);
        }
        tmpDeactivateSnd.reset();
    }
    // Told last, so the receiver resumes with the frame rate and volume already restored.
    if (const auto receiver = _deviceCurRenderMgr.lock()) {
        receiver->onBrowseReactivate();
    }
}

void MobileDeviceMgr::onBrowseBack(pf::KeyEvent& event)
{
    // Done before the lock test, so that Back cannot leave the app while input is locked.
    if (event.keyCode() == pf::Keys::Back || event.keyCode() == pf::Keys::Menu) {
        event.preventDefault();
    }
    if (isLocked()) {
        return;
    }
    if (const auto receiver = _deviceCurRenderMgr.lock()) {
        receiver->onBrowseBack(event);
    }
}
