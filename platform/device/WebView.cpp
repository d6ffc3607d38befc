/*
 * Fetches a page, shows its title and links as a panel on the stage, and turns taps into further
 * loads. loadURL() leads to onPage(), which parses the answer, stores title and links and has
 * buildPanel() redraw; a tap goes through tapLink() and a posted task back to loadURL().
 * m_location names the page wanted now, and onPage() ignores answers for another address. Posted
 * tasks and the HTTP callback hold weak references, so waiting work does not keep the view alive,
 * and m_disposed stops what still arrives after dispose().
 */
#include "platform/device/WebView.hpp"

#include "platform/core/Log.hpp"
#include "platform/core/Runtime.hpp"
#include "platform/device/HtmlPage.hpp"
#include "platform/device/LocationChangeEvent.hpp"
#include "platform/display/Graphics.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/display/Stage.hpp"
#include "platform/events/IoErrorEvent.hpp"
#include "platform/net/Browser.hpp"
#include "platform/net/HttpClient.hpp"
#include "platform/text/TextField.hpp"

#include <algorithm>

namespace pf {
namespace {

// In stage pixels, like the view port. The first link row starts 12 + 32 = 44 below the panel's
// top.
constexpr double Padding = 12.0;
constexpr double TitleHeight = 32.0;
constexpr double LinkHeight = 32.0;

TextFieldPtr makeText(const std::string& text, double width, double size, std::uint32_t color, bool bold,
                      bool underline)
{
    auto field = std::make_shared<TextField>();
    TextFormat format;
    format.size = size;
    format.color = color;
    format.bold = bold;
    format.underline = underline;
    field->setDefaultTextFormat(format);
    // A view port narrower than two paddings would give a negative width.
    field->setBoxWidth(std::max(width, 0.0));
    // Size 20 gives a height of 32 and size 16 gives 25.6, so both fit their 32-pixel rows.
    field->setBoxHeight(size * 1.6);
    field->setText(text);
    return field;
}

// A link without text shows its address, cut at the length of page texts on a character boundary.
std::string addressLabel(const std::string& address)
{
    std::size_t size = std::min(address.size(), HtmlPage::MaxTextBytes);
    // address[size] is the first byte cut off. A UTF-8 continuation byte there means the cut
    // splits a character, so it moves back: a two-byte character at 255 and 256 puts it at 255.
    while (size > 0 && size < address.size() && (static_cast<unsigned char>(address[size]) & 0xC0) == 0x80) {
        --size;
    }
    return address.substr(0, size);
}

} // namespace

// The view must be owned by a shared_ptr, because loadURL() and tapLink() get their weak
// references from weak_from_this().
std::shared_ptr<WebView> WebView::create(Runtime& runtime)
{
    return std::make_shared<WebView>(Passkey{}, runtime);
}

WebView::WebView(Passkey, Runtime& runtime)
    : m_runtime(runtime)
    , m_panel(std::make_shared<Sprite>())
{
    m_panel->setName("webView");
}

// Covers a view dropped without dispose(), whose panel may still be on the stage.
WebView::~WebView()
{
    if (auto parent = m_panel->parentPtr()) {
        parent->removeChild(m_panel);
    }
}

// Hiding keeps title and links, so a later rectangle rebuilds the panel from them without a new
// load.
void WebView::setViewPort(std::optional<Rectangle> rect)
{
    if (m_disposed) {
        return;
    }
    if (rect && rect->isEmpty()) {
        rect.reset();
    }
    m_viewPort = rect;
    if (!m_viewPort) {
        m_onTop.disconnect();
        if (auto parent = m_panel->parentPtr()) {
            parent->removeChild(m_panel);
        }
        return;
    }
    m_panel->setX(m_viewPort->x);
    m_panel->setY(m_viewPort->y);
    buildPanel();
    m_runtime.stage().addChild(m_panel);
    // A view that is only moved or resized keeps its one subscription.
    if (!m_onTop.connected()) {
        m_onTop = m_runtime.subscribe(FramePhase::Tick, [this] { keepOnTop(); });
    }
}

void WebView::loadURL(std::string url)
{
    if (m_disposed) {
        return;
    }
    m_request.disconnect();
    m_location = std::move(url);
    std::weak_ptr<Object> weak = weak_from_this();
    if (!Browser::isOpenable(m_location)) {
        // The failure is posted, not reported from inside loadURL(), so the caller can still add
        // its listeners after the call.
        m_runtime.post(
            [weak, url = m_location] {
                if (auto self = std::static_pointer_cast<WebView>(weak.lock())) {
                    self->onPage(url, 0, {}, "only http and https addresses load");
                }
            },
            weak);
        return;
    }
    // The callback keeps its own copy of the address, since m_location may name another page by
    // the time the answer comes.
    m_request = m_runtime.service<HttpClient>(m_runtime).get(
        m_location, [weak, url = m_location](const HttpClient::Response& response) {
            // The view lives to the end of this call even when a handler drops it.
            if (auto self = std::static_pointer_cast<WebView>(weak.lock())) {
                self->onPage(url, response.status, response.body, response.error);
            }
        });
}

void WebView::onPage(const std::string& url, int status, const std::string& body, const std::string& error)
{
    if (m_disposed || url != m_location) {
        return;
    }
    // A failed load leaves title, links and panel as they were, though location() already gives
    // the new address.
    if (!error.empty() || status < 200 || status >= 300) {
        const std::string text =
            "cannot load " + url + ": " + (error.empty() ? "HTTP status " + std::to_string(status) : error);
        log(Level::Warning, "webview", text);
        IoErrorEvent event(text);
        dispatchEvent(event);
        return;
    }
    const HtmlPage page = HtmlPage::parse(body);
    m_title = page.title();
    // m_links and m_linkTexts share their indexes, which buildPanel() and tapLink() depend on; a
    // link that does not resolve enters neither.
    m_links.clear();
    m_linkTexts.clear();
    for (const auto& link : page.links()) {
        if (auto resolved = HtmlPage::resolve(url, link.href)) {
            m_linkTexts.push_back(link.text.empty() ? addressLabel(*resolved) : link.text);
            m_links.push_back(std::move(*resolved));
        }
    }
    // The panel is rebuilt before the event, so a Complete listener finds the new page.
    // Dispatching comes last because a listener may dispose the view or start another load.
    buildPanel();
    Event complete(EventType::Complete);
    dispatchEvent(complete);
}

void WebView::buildPanel()
{
    m_linkTaps.clear();
    m_panel->removeChildren();
    Graphics& graphics = m_panel->graphics();
    graphics.clear();
    // A page that loads while the view is hidden is drawn later by setViewPort().
    if (!m_viewPort) {
        return;
    }
    const double width = m_viewPort->width;
    const double height = m_viewPort->height;
    graphics.beginFill(0xFFFFFF);
    graphics.drawRect(0.0, 0.0, width, height);
    graphics.endFill();

    auto title = makeText(m_title, width - 2 * Padding, 20.0, 0x222222, true, false);
    title->setName("title");
    title->setX(Padding);
    title->setY(Padding);
    m_panel->addChild(title);

    for (std::size_t i = 0; i < m_links.size(); ++i) {
        const double y = Padding + TitleHeight + static_cast<double>(i) * LinkHeight;
        // Only rows that fit whole are shown. At height 120 they start at 44 and 76; a third would
        // end at 140. links() still holds the rest.
        if (y + LinkHeight > height) {
            break;
        }
        auto link = std::make_shared<Sprite>();
        link->setName("link" + std::to_string(i));
        // The click then lands on the row that carries the listener, not on its text field.
        link->setMouseChildren(false);
        link->setX(Padding);
        link->setY(y);
        // The transparent fill gives the row its full width and height, so a tap beside the text
        // counts too.
        link->graphics().beginFill(0xFFFFFF, 0.0);
        link->graphics().drawRect(0.0, 0.0, width - 2 * Padding, LinkHeight);
        link->graphics().endFill();
        link->addChild(makeText(m_linkTexts[i], width - 2 * Padding, 16.0, 0x0645AD, false, true));
        m_linkTaps.push_back(link->addEventListener(EventType::Click, [this, i](Event&) { tapLink(i); }));
        m_panel->addChild(link);
    }
}

void WebView::tapLink(std::size_t index)
{
    if (m_disposed || index >= m_links.size()) {
        return;
    }
    std::weak_ptr<Object> weak = weak_from_this();
    // Posting lets the click finish first; loading could otherwise rebuild the panel and remove
    // the row while its own click is being dispatched.
    m_runtime.post(
        [weak, url = m_links[index]] {
            auto self = std::static_pointer_cast<WebView>(weak.lock());
            if (!self || self->m_disposed) {
                return;
            }
            LocationChangeEvent event(std::string(LocationChanging), url);
            self->dispatchEvent(event);
            // A listener may have disposed the view without preventing the event; loadURL() then
            // returns at once.
            if (!event.isDefaultPrevented()) {
                self->loadURL(url);
            }
        },
        weak);
}

// Runs on the Tick phase and changes the order only when another child of the stage has come above
// the panel.
void WebView::keepOnTop()
{
    Stage& stage = m_runtime.stage();
    if (m_panel->parent() == &stage && stage.getChildIndex(m_panel.get()) != stage.numChildren() - 1) {
        stage.setChildIndex(m_panel.get(), stage.numChildren() - 1);
    }
}

void WebView::dispose()
{
    if (m_disposed) {
        return;
    }
    // Set before the rest, so a call back into the view during the steps below does nothing.
    m_disposed = true;
    m_request.disconnect();
    m_onTop.disconnect();
    m_linkTaps.clear();
    if (auto parent = m_panel->parentPtr()) {
        parent->removeChild(m_panel);
    }
    m_viewPort.reset();
    removeAllEventListeners();
}

} // namespace pf
