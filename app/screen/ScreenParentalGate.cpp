/*
 * Runs a press-and-hold check through doMode, the member pointer that doFrame calls on each frame:
 * idle until the fade-in ends, then the hold check, then idle again once closing starts. The
 * stage's pointer events just set isControlDown; doModeRun joins that flag with the pointer
 * position and either grows the token, passes or gives up. Passing, giving up, the buttons and the
 * keys all go through close, which acts once, tells the host and lets the fade-out end in
 * onScreenEnd. The host may destroy the screen during such a report, so isDestroyed is tested
 * before the work goes on.
 */
#include "app/screen/ScreenParentalGate.hpp"

#include "app/ui/MyButton.hpp"
#include "framework/assets/AssetInstance.hpp"
#include "platform/core/Runtime.hpp"
#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/display/Stage.hpp"
#include "platform/net/Browser.hpp"

ScreenParentalGate::ScreenParentalGate(MyScreenPtr nextScreen, std::optional<std::string> url)
    : next(std::move(nextScreen))
    , nextUrl(std::move(url))
{
    ASSET_ID = std::string(ASSET);
}

ScreenParentalGate::~ScreenParentalGate() = default;

void ScreenParentalGate::onInitScreen()
{
    if (menuAsset) {
        menuAsset->setAlpha(0.0);
        fadeTo(menuAsset, 1.0, FADE_DURATION,
               [](MyScreen& self) { static_cast<ScreenParentalGate&>(self).onFadeInComplete(); });
    }
    // The listener holds a weak reference, so a button owned by the screen does not keep that
    // screen alive.
    auto onClose = [weak = weak_from_this()](pf::Event&) {
        if (auto self = std::static_pointer_cast<ScreenParentalGate>(weak.lock()); self && !self->isDestroyed()) {
            self->onCloseClicked();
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
    pf::Stage& stage = runtime().stage();
    // Listening on the stage also catches a release outside the picture. The handlers capture
    // this, so onDestroy has to disconnect them.
    m_stageDown = stage.addEventListener(pf::EventType::PointerDown, [this](pf::Event&) { onControlDown(); });
    m_stageUp = stage.addEventListener(pf::EventType::PointerUp, [this](pf::Event&) { onControlUp(); });
    framer = runtime().onEnterFrame([this] { doFrame(); });
    // Taken before setModeVoid hides the token; later, the saved visibility would be false
    // whatever the art had.
    if (auto token = getToken()) {
        m_tokenInitial = TokenState{token->visible(), token->alpha(), token->scaleX(), token->scaleY()};
    }
    setModeVoid();
    if (!menuAsset) {
        onFadeInComplete();
    }
}

pf::DisplayObjectPtr ScreenParentalGate::getToken() const
{
    auto box = content();
    return box ? box->getChildByName(MC_TOKEN_NAME) : nullptr;
}

pf::DisplayObjectPtr ScreenParentalGate::getHitZone() const
{
    auto box = content();
    return box ? box->getChildByName(MC_HITZONE_NAME) : nullptr;
}

// Where the press began is not kept, so a pointer pressed elsewhere and slid into the zone starts
// a hold too.
void ScreenParentalGate::onControlDown()
{
    isControlDown = true;
}

void ScreenParentalGate::onControlUp()
{
    isControlDown = false;
}

void ScreenParentalGate::doFrame()
{
    // The host may drop the gate while a mode runs.
    auto keep = shared_from_this();
    if (!isPause && !isDestroyed()) {
        (this->*doMode)();
    }
}

void ScreenParentalGate::setModeVoid()
{
    if (auto token = getToken()) {
        token->setVisible(false);
    }
    doMode = &ScreenParentalGate::doModeVoid;
}

// An empty step, so that doFrame can call doMode without a null test.
void ScreenParentalGate::doModeVoid()
{
}

void ScreenParentalGate::setModeRun()
{
    doMode = &ScreenParentalGate::doModeRun;
}

std::int64_t ScreenParentalGate::nowMs() const
{
    return runtime().timerMs();
}

// The token's visibility doubles as the "hold in progress" flag: hidden means that no hold has
// started, visible that fromTime is valid.
void ScreenParentalGate::doModeRun()
{
    auto token = getToken();
    auto zone = getHitZone();
    if (!token || !zone) {
        return;
    }
    const pf::Point pointer = runtime().stage().pointerPosition();
    if (isControlDown && zone->hitTestPoint(pointer.x, pointer.y, true)) {
        if (!token->visible()) {
            token->setVisible(true);
            // Transparent for this one frame, because the scale is still the old one; the next
            // frame sets the scale and the full alpha together.
            token->setAlpha(0.0);
            fromTime = nowMs();
            return;
        }
        token->setAlpha(1.0);
        const std::int64_t held = nowMs() - fromTime;
        if (held >= TOKEN_TIME) {
            token->setScaleX(1.0);
            token->setScaleY(1.0);
            // The address and the runtime are fetched before close, since the host may destroy the
            // screen in there.
            const std::optional<std::string> url = nextUrl;
            pf::Runtime& rt = runtime();
            close(std::move(next));
            // close hid the token through setModeVoid; it is shown again at full size for the
            // fade-out.
            if (!isDestroyed()) {
                token->setVisible(true);
            }
            if (url) {
                rt.service<pf::Browser>(rt).open(*url);
            }
            return;
        }
        // The cast avoids an integer division: 500 ms held gives 500 / 2000 = 0.25, where integers
        // would give 0.
        const double scale = static_cast<double>(held) / TOKEN_TIME;
        token->setScaleX(scale);
        token->setScaleY(scale);
    } else if (token->visible()) {
        close();
    }
}

void ScreenParentalGate::onFadeInComplete()
{
    auto keep = shared_from_this();
    shell->onScreenReady(*this);
    if (!isDestroyed()) {
        setModeRun();
    }
}

void ScreenParentalGate::onFadeOutComplete()
{
    shell->onScreenEnd(*this);
}

void ScreenParentalGate::onCloseClicked()
{
    close();
}

void ScreenParentalGate::close(MyScreenPtr nextScreen)
{
    if (isDestroyed() || m_closing) {
        return;
    }
    // Set before the host is called, so a close that comes back from there returns at once.
    m_closing = true;
    auto keep = shared_from_this();
    setModeVoid();
    IShell* host = shell;
    if (menuAsset) {
        // The fade starts before the report, so nothing here touches the screen after the host has
        // replied.
        fadeTo(menuAsset, 0.0, FADE_DURATION,
               [](MyScreen& self) { static_cast<ScreenParentalGate&>(self).onFadeOutComplete(); });
        host->onScreenClose(*this, std::move(nextScreen));
    } else {
        host->onScreenClose(*this, std::move(nextScreen));
        if (!isDestroyed()) {
            onFadeOutComplete();
        }
    }
}

void ScreenParentalGate::onBrowseBack(pf::KeyEvent& /*event*/)
{
    close();
}

void ScreenParentalGate::switchPause(bool flag)
{
    MyScreen::switchPause(flag);
    // A hold cut by a pause counts as released: on the first frame after it, doModeRun finds the
    // token visible without a press and closes.
    isControlDown = false;
    isPause = flag;
}

void ScreenParentalGate::onDestroy()
{
    m_closeClick.disconnect();
    m_bgClick.disconnect();
    for (auto* bt : {btClose.get(), btBG.get()}) {
        if (bt) {
            bt->destroy();
        }
    }
    m_stageDown.disconnect();
    m_stageUp.disconnect();
    framer.disconnect();
    if (auto token = getToken(); token && m_tokenInitial) {
        token->setVisible(m_tokenInitial->visible);
        token->setAlpha(m_tokenInitial->alpha);
        token->setScaleX(m_tokenInitial->scaleX);
        token->setScaleY(m_tokenInitial->scaleY);
    }
}
