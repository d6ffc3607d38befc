#pragma once

#include "app/screen/MyScreen.hpp"
#include "platform/core/Connection.hpp"

#include <memory>
#include <string>
#include <string_view>

class MyButton;
class ScreenCreditsScrollBar;

// The credits' text overlay: one html text of the texts file in a field with a scroll bar, shown only when the
// text is longer than the field. Its back button leaves the credits (its host) for the main menu; its close button,
// a tap on its background and either key close only the overlay. Fades in and out over FADE_DURATION; ready at the
// end of the fade-in.
class ScreenCreditsScrollContent : public MyScreen {
public:
    static constexpr std::string_view ASSET = "main_screen_Credits_ScrollContent";
    static constexpr double FADE_DURATION = 0.2;
    static constexpr std::string_view TXT_NAME = "txt";
    static constexpr std::string_view SLIDER_NAME = "mcSlider";
    static constexpr std::string_view BT_BACK_NAME = "btBack";
    static constexpr std::string_view BT_CLOSE_NAME = "btClose";

    explicit ScreenCreditsScrollContent(std::string localId);
    ~ScreenCreditsScrollContent() override;

    void onBrowseBack(pf::KeyEvent& event) override;

    const std::string& getLocalId() const { return localId; }
    // The scroll bar over the art's slider, or null.
    ScreenCreditsScrollBar* getScrollBar() const { return m_scrollBar.get(); }

protected:
    void onInitScreen() override;
    void onDestroy() override;

    void onFadeInComplete();
    void onFadeOutComplete();
    void onBackClicked();
    void onCloseClicked();
    void close();

private:
    std::string localId;
    std::unique_ptr<MyButton> btBack;
    std::unique_ptr<MyButton> btClose;
    std::unique_ptr<MyButton> btBg;
    std::unique_ptr<ScreenCreditsScrollBar> m_scrollBar;
    pf::Connection m_backClick;
    pf::Connection m_closeClick;
    pf::Connection m_bgClick;
    bool m_sliderWasVisible = true;
    bool m_closing = false;
};
