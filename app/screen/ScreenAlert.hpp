#pragma once

#include "app/screen/MyScreen.hpp"
#include "platform/core/Connection.hpp"

#include <memory>
#include <string>
#include <string_view>

class MyButton;

// A popup over a host screen: an HTML message, a close button and a tappable background. It fades in and reports
// ready at the fade's end; any close (button, background, a key its host passes on) fades it out, naming the
// screen that should follow it.
class ScreenAlert : public MyScreen {
public:
    static constexpr double FADE_DURATION = 0.2;
    static constexpr std::string_view ALERT_NAME = "txt";
    static constexpr std::string_view BT_CLOSE_NAME = "btClose";

    explicit ScreenAlert(std::string txt = {}, MyScreenPtr next = nullptr);
    ~ScreenAlert() override;

    void onBrowseBack(pf::KeyEvent& event) override;

protected:
    void onInitScreen() override;
    void onDestroy() override;

private:
    void close();

    std::string txt;
    MyScreenPtr next;
    std::unique_ptr<MyButton> btClose;
    std::unique_ptr<MyButton> btBG;
    pf::Connection m_closeClick;
    pf::Connection m_bgClick;
    bool m_closing = false;
};
