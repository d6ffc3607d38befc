/*
 * Places a web view under the top bar and decides for each address it is about to visit whether to
 * load it there or to hand it to the browser and leave. A load error puts a cover and an alert in
 * place of the view. The close button, outside links, the alert and the keys all end in close,
 * which frees the view before telling the shell. The view's area is given in global coordinates,
 * while the cover is drawn in those of the container, so both are derived from the same marker in
 * the top bar.
 */
#include "app/screen/ScreenMoreApps.hpp"

#include "app/device/MobileDeviceMgr.hpp"
#include "app/local/LocalMgr.hpp"
#include "app/screen/ScreenAlert.hpp"
#include "app/screen/ScreenMainMenu.hpp"
#include "app/ui/MyButton.hpp"
#include "framework/assets/AssetInstance.hpp"
#include "framework/shell/MySystem.hpp"
#include "platform/core/Runtime.hpp"
#include "platform/device/DeviceServices.hpp"
#include "platform/device/LocationChangeEvent.hpp"
#include "platform/device/WebView.hpp"
#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/display/Graphics.hpp"
#include "platform/display/Shape.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/events/KeyEvent.hpp"
#include "platform/net/Browser.hpp"
#include "platform/net/HttpClient.hpp"

namespace {

pf::Rectangle visibleRect()
{
    MobileDeviceMgr* device = MobileDeviceMgr::getInstance();
    return device ? device->mobileFullscreenRect() : pf::Rectangle{0, 0, 960, 640};
}

std::string localTxt(std::string_view id)
{
    const LocalMgr* texts = LocalMgr::getInstance();
    return texts ? texts->getLocalTxt(id) : std::string("undefined");
}

// The address from its last "http" on; the whole address when it holds none.
std::string lastHttp(const std::string& url)
{
    // Searching from the end picks the inner address when one address carries another: if the last
    // "http" starts at index 30, the result is everything from index 30 on.
    const std::size_t at = url.rfind("http");
    return at == std::string::npos ? url : url.substr(at);
}

} // namespace

ScreenMoreApps::ScreenMoreApps()
{
    ASSET_ID = std::string(ASSET);
}

ScreenMoreApps::~ScreenMoreApps() = default;

void ScreenMoreApps::onInitScreen()
{
    const pf::Rectangle rect = visibleRect();
    // The bar must be in place before initWebView, which measures the view's top edge from a
    // marker inside it.
    if (auto top = getMcTop()) {
        top->setY(rect.top());
    }
    if (auto clip = getBtClose()) {
        clip->setX(rect.right());
        btClose = std::make_unique<MyButton>(clip);
        m_closeClick = btClose->addEventListener(pf::EventType::Click, [weak = weak_from_this()](pf::Event&) {
            auto self = std::static_pointer_cast<ScreenMoreApps>(weak.lock());
            if (self && !self->isDestroyed()) {
                self->onCloseClicked();
            }
        });
    }
    initWebView();
    shell->onScreenReady(*this);
}

pf::DisplayObjectContainerPtr ScreenMoreApps::getMcTop() const
{
    auto box = content();
    return box ? box->findChild<pf::DisplayObjectContainer>("mcTop") : nullptr;
}

pf::DisplayObjectContainerPtr ScreenMoreApps::getBtClose() const
{
    auto top = getMcTop();
    return top ? top->findChild<pf::DisplayObjectContainer>("btClose") : nullptr;
}

// Gives the global y of the marker in the top bar. Without the marker it uses the top of the
// visible rectangle, and 0 when there is no container either.
double ScreenMoreApps::getGlobalTopWebViewPosY() const
{
    auto top = getMcTop();
    auto marker = top ? top->getChildByName("mcTopWebView") : nullptr;
    if (!marker) {
        return container ? container->localToGlobal({0.0, visibleRect().top()}).y : 0.0;
    }
    return marker->localToGlobal({0.0, 0.0}).y;
}

// Takes the marker's height into container coordinates, then converts both corners back to global
// ones. With a container at the origin scaled by 2, a visible area of 960 by 640 and the marker at
// global y 100, top is 50, the corners are (0, 100) and (1920, 1280), and the result is 1920 by
// 1180. Negative sizes are cut to 0.
pf::Rectangle ScreenMoreApps::getWebViewRect() const
{
    const pf::Rectangle rect = visibleRect();
    if (!container) {
        return {};
    }
    const double top = container->globalToLocal({0.0, getGlobalTopWebViewPosY()}).y;
    const pf::Point from = container->localToGlobal({rect.left(), top});
    const pf::Point to = container->localToGlobal({rect.right(), rect.bottom()});
    return {from.x, from.y, std::max(0.0, to.x - from.x), std::max(0.0, to.y - from.y)};
}

void ScreenMoreApps::initWebView()
{
    pf::Runtime& rt = runtime();
    view = pf::WebView::create(rt);
    view->setViewPort(getWebViewRect());
    // The listeners are attached before loadURL so that they also see the first load. They capture
    // a bare this, which relies on freeView disconnecting them before the page goes away.
    m_viewChange = view->addEventListener(std::string(pf::WebView::LocationChanging),
                                          [this](pf::Event& event) { onWebViewChangeUrl(event); });
    m_viewError = view->addEventListener(pf::EventType::IoError, [this](pf::Event& event) { onWebViewError(event); });
    m_viewLoaded =
        view->addEventListener(pf::EventType::Complete, [this](pf::Event& event) { onWebViewLoaded(event); });
    MobileDeviceMgr* device = MobileDeviceMgr::getInstance();
    const pf::DeviceServices* services = rt.findService<pf::DeviceServices>();
    const std::string version = services ? services->appVersion() : std::string(pf::DeviceServices::BuildVersion);
    // The app version is appended directly to the localised address, so that text must end where
    // the version belongs.
    const std::string url = localTxt(device && device->isIOS() ? URL_IOS : URL_ANDROID) + version;
    MySystem::traceDebug("INFO : ScreenMoreApps::initWebView : " + url);
    view->loadURL(url);
}

// Can be called twice, as happens when close is followed by onDestroy: the view is moved out the
// first time, so the second call finds none. The handlers go first so that disposing cannot call
// back into the page. releaseLater is used because close may be running inside one of the view's
// own events.
void ScreenMoreApps::freeView()
{
    m_viewChange.disconnect();
    m_viewError.disconnect();
    m_viewLoaded.disconnect();
    if (view) {
        auto gone = std::move(view);
        gone->setViewPort(std::nullopt);
        gone->dispose();
        runtime().releaseLater(gone);
    }
}

void ScreenMoreApps::onWebViewChangeUrl(pf::Event& event)
{
    // Every change of address is cancelled first; one that may stay is then loaded explicitly
    // below.
    event.preventDefault();
    // The close at the end may make the shell drop its reference to this page.
    auto keep = shared_from_this();
    auto* change = dynamic_cast<pf::LocationChangeEvent*>(&event);
    if (!change || m_closing) {
        return;
    }
    const std::string url = change->location();
    const std::string outside = lastHttp(url);
    MySystem::traceDebug("INFO : ScreenMoreApps::onWebViewChangeUrl : " + url);
    MySystem::traceDebug("INFO : ScreenMoreApps::onWebViewChangeUrl : " + outside);
    if (url.find(STICK_URL) != std::string::npos) {
        view->loadURL(url);
        return;
    }
    pf::Runtime& rt = runtime();
    // The full address is still requested and its answer ignored, while the browser gets only the
    // part from the last "http" on. The request is detached so that it does not depend on a
    // connection kept by this page, which is about to close.
    rt.service<pf::HttpClient>(rt).get(url, [](const pf::HttpClient::Response&) {}).detach();
    rt.service<pf::Browser>(rt).open(outside);
    close(std::make_shared<ScreenMainMenu>());
}

void ScreenMoreApps::onWebViewError(pf::Event& /*event*/)
{
    if (curSubScreen || m_closing || !container) {
        return;
    }
    // The cover is added before the alert's layer, so the alert is drawn above it.
    initFakeView();
    auto alert = std::make_shared<ScreenAlert>(localTxt(ALERT_TEXT), std::make_shared<ScreenMainMenu>());
    curSubScreen = alert;
    auto layer = std::make_shared<pf::Sprite>();
    container->addChild(layer);
    alert->initScreen(*this, layer);
    switchLock(true);
}

void ScreenMoreApps::onWebViewLoaded(pf::Event& /*event*/)
{
}

void ScreenMoreApps::initFakeView()
{
    if (fake || !container) {
        return;
    }
    const pf::Rectangle rect = visibleRect();
    const double top = container->globalToLocal({0.0, getGlobalTopWebViewPosY()}).y;
    auto cover = std::make_shared<pf::Shape>();
    cover->setName("fakeView");
    cover->graphics().beginFill(0xFFFFFF);
    cover->graphics().drawRect(rect.left(), top, rect.width, std::max(0.0, rect.bottom() - top));
    cover->graphics().endFill();
    container->addChild(cover);
    fake = cover;
    // The view loses its area while the cover is up; freeFakeView gives it back.
    if (view) {
        view->setViewPort(std::nullopt);
    }
}

void ScreenMoreApps::freeFakeView()
{
    if (!fake) {
        return;
    }
    if (auto* parent = fake->parent()) {
        parent->removeChild(fake.get());
    }
    fake.reset();
    if (view) {
        view->setViewPort(getWebViewRect());
    }
}

void ScreenMoreApps::onCloseClicked()
{
    close();
}

// Leaves once, without a fade. The cover and the view are freed before the shell hears of the
// close, so the view is already gone when the next screen appears.
void ScreenMoreApps::close(MyScreenPtr next)
{
    if (isDestroyed() || m_closing) {
        return;
    }
    m_closing = true;
    auto keep = shared_from_this();
    // Every way out leads to the main menu.
    if (!next) {
        next = std::make_shared<ScreenMainMenu>();
    }
    freeFakeView();
    freeView();
    // The shell may destroy this page during onScreenClose, hence the copied pointer and the test
    // before the end is reported.
    IShell* host = shell;
    host->onScreenClose(*this, std::move(next));
    if (!isDestroyed()) {
        host->onScreenEnd(*this);
    }
}

// Only the Back key is passed to an open alert. Any other key that arrives here closes the page
// even with the alert up.
void ScreenMoreApps::onBrowseBack(pf::KeyEvent& event)
{
    if (curSubScreen && event.keyCode() == pf::Keys::Back) {
        curSubScreen->onBrowseBack(event);
        return;
    }
    close();
}

// Ignores screens other than the current alert. Unlike in the main menu, a missing next still
// closes the page, because close then supplies a main menu. The alert stays in curSubScreen until
// it reports its end or onDestroy releases it.
void ScreenMoreApps::onScreenClose(MyScreen& screen, MyScreenPtr next)
{
    if (screen.isDestroyed() || curSubScreen.get() != &screen) {
        return;
    }
    switchLock(true);
    close(std::move(next));
}

void ScreenMoreApps::onScreenEnd(MyScreen& screen)
{
    if (screen.isDestroyed() || curSubScreen.get() != &screen) {
        return;
    }
    // Gives the view its area back if the page is still open; after close there is no view left
    // and nothing to remove.
    freeFakeView();
    ScreenOverlayHost::onScreenEnd(screen);
}

// The base class would forward this to the shell; here an overlay gets no saved data, and what it
// saves is dropped.
std::optional<SavedDatasPelmoProfile> ScreenMoreApps::getSavedDatas(std::optional<std::string_view> /*id*/,
                                                                    bool /*create*/)
{
    return std::nullopt;
}

void ScreenMoreApps::setSavedDatas(std::optional<std::string_view> /*id*/, const SavedDatas* /*record*/)
{
}

void ScreenMoreApps::onDestroy()
{
    m_closeClick.disconnect();
    if (btClose) {
        btClose->destroy();
    }
    // The alert is moved out before its destroy, so an end report from it no longer matches
    // curSubScreen.
    if (curSubScreen) {
        auto alert = std::move(curSubScreen);
        alert->destroy();
        runtime().releaseLater(alert);
    }
    freeView();
    // The cover is removed directly, since the view is already gone and has no area to restore.
    if (fake) {
        if (auto* parent = fake->parent()) {
            parent->removeChild(fake.get());
        }
        fake.reset();
    }
}
