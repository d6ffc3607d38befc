#pragma once

#include "app/screen/ScreenOverlayHost.hpp"
#include "platform/core/Connection.hpp"
#include "platform/display/Rectangle.hpp"

#include <memory>
#include <string>
#include <string_view>

class MyButton;

namespace pf {
class Event;
class WebView;
} // namespace pf

// The more-apps page: a web view below a top bar with a close button. Links on the more-apps site stay in the
// view; any other link opens in the system browser and the page leaves for the main menu. A page that cannot load
// is covered in white and shows the network alert. Ready inside initScreen; every close is at once, without a
// fade.
class ScreenMoreApps : public ScreenOverlayHost {
public:
    static constexpr std::string_view ASSET = "main_screen_MoreApps";
    // The host name of the more-apps site: an address holding it stays in the view.
    static constexpr std::string_view STICK_URL = "apps.example.com";
    static constexpr std::string_view URL_IOS = "moreApps_url_ios";
    static constexpr std::string_view URL_ANDROID = "moreApps_url_android";
    static constexpr std::string_view ALERT_TEXT = "alert_net";

    ScreenMoreApps();
    ~ScreenMoreApps() override;

    void onBrowseBack(pf::KeyEvent& event) override;

    // The web view while the page shows, or null.
    const std::shared_ptr<pf::WebView>& getView() const { return view; }
    // The white cover while a load error is shown, or null.
    const pf::DisplayObjectPtr& getFakeView() const { return fake; }
    // The open alert, or null.
    const MyScreenPtr& getSubScreen() const { return curSubScreen; }

    void onScreenClose(MyScreen& screen, MyScreenPtr next = nullptr) override;
    void onScreenEnd(MyScreen& screen) override;
    std::optional<SavedDatasPelmoProfile> getSavedDatas(std::optional<std::string_view> id = std::nullopt,
                                                        bool create = false) override;
    void setSavedDatas(std::optional<std::string_view> id, const SavedDatas* record) override;

protected:
    void onInitScreen() override;
    void onDestroy() override;

    pf::DisplayObjectContainerPtr getMcTop() const;
    pf::DisplayObjectContainerPtr getBtClose() const;
    double getGlobalTopWebViewPosY() const;
    pf::Rectangle getWebViewRect() const;
    void initWebView();
    void freeView();
    void onWebViewChangeUrl(pf::Event& event);
    void onWebViewError(pf::Event& event);
    void onWebViewLoaded(pf::Event& event);
    void initFakeView();
    void freeFakeView();
    void onCloseClicked();
    void close(MyScreenPtr next = nullptr);

private:
    std::unique_ptr<MyButton> btClose;
    pf::Connection m_closeClick;
    std::shared_ptr<pf::WebView> view;
    pf::Connection m_viewChange;
    pf::Connection m_viewError;
    pf::Connection m_viewLoaded;
    pf::DisplayObjectPtr fake;
    bool m_closing = false;
};
