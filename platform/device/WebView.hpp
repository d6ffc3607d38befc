#pragma once

#include "platform/core/Connection.hpp"
#include "platform/core/Fwd.hpp"
#include "platform/display/Rectangle.hpp"
#include "platform/events/EventDispatcher.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace pf {

class LocationChangeEvent;

// A web view of our own: it fetches a page over HTTP and shows its title and links in a panel over the view port,
// above the whole display tree and any input lock. Events come on later turns: Complete when a page has loaded,
// IoError (an IoErrorEvent) when it failed, and "locationChanging" (a LocationChangeEvent) for each link the
// user taps, never for loadURL; unless a listener prevents it, the view then loads the link. dispose() may be
// called from inside any of its events.
class WebView : public EventDispatcher {
    struct Passkey {};

public:
    static constexpr std::string_view LocationChanging = "locationChanging";

    static std::shared_ptr<WebView> create(Runtime& runtime);
    WebView(Passkey, Runtime& runtime);
    ~WebView() override;
    WebView(const WebView&) = delete;
    WebView& operator=(const WebView&) = delete;

    // In stage pixels; none (or an empty rectangle) hides the view, a new rectangle shows it again.
    std::optional<Rectangle> viewPort() const { return m_viewPort; }
    void setViewPort(std::optional<Rectangle> rect);

    // Starts loading an http or https address; the one running is dropped.
    void loadURL(std::string url);
    // The address of the page shown or being loaded.
    const std::string& location() const { return m_location; }
    const std::string& title() const { return m_title; }
    // Absolute addresses of the links shown, in page order.
    const std::vector<std::string>& links() const { return m_links; }

    // Stops loading, takes the panel off the stage and drops every listener. Idempotent.
    void dispose();
    bool isDisposed() const { return m_disposed; }

    // The panel on the stage while the view shows; children named "title" and "link0", "link1"...
    const SpritePtr& panel() const { return m_panel; }

private:
    static void deliver(std::shared_ptr<WebView> self, Event& event);
    void onPage(const std::string& url, int status, const std::string& body, const std::string& error);
    void buildPanel();
    void tapLink(std::size_t index);
    void keepOnTop();

    Runtime& m_runtime;
    std::optional<Rectangle> m_viewPort;
    std::string m_location;
    std::string m_title;
    std::vector<std::string> m_links;
    std::vector<std::string> m_linkTexts;
    SpritePtr m_panel;
    std::vector<Connection> m_linkTaps;
    Connection m_request;
    Connection m_onTop;
    bool m_disposed = false;
};

} // namespace pf
