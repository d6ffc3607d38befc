#pragma once

#include "app/screen/MyScreen.hpp"
#include "platform/core/Connection.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class MyButton;

// An overlay a grown-up passes by pressing and holding its zone for TOKEN_TIME ms: the token grows while the hold
// lasts. Passing closes it naming next and opens nextUrl in the system browser; releasing early, sliding out of the
// zone, the close button, the background and either key close it naming nothing. Fades in and out over
// FADE_DURATION; ready at the end of the fade-in.
class ScreenParentalGate : public MyScreen {
public:
    static constexpr std::string_view ASSET = "main_screen_parentalGate";
    static constexpr double FADE_DURATION = 0.2;
    static constexpr std::string_view BT_CLOSE_NAME = "btClose";
    static constexpr std::string_view MC_TOKEN_NAME = "mcToken";
    static constexpr std::string_view MC_HITZONE_NAME = "mcHitZone";
    static constexpr std::int32_t TOKEN_TIME = 2000;

    explicit ScreenParentalGate(MyScreenPtr next = nullptr, std::optional<std::string> nextUrl = std::nullopt);
    ~ScreenParentalGate() override;

    void onBrowseBack(pf::KeyEvent& event) override;
    // Pauses the fade, forgets the press and stops (or resumes) the hold check.
    void switchPause(bool flag) override;

protected:
    void onInitScreen() override;
    void onDestroy() override;

    pf::DisplayObjectPtr getToken() const;
    pf::DisplayObjectPtr getHitZone() const;
    void onControlDown();
    void onControlUp();
    void doFrame();
    void setModeVoid();
    void doModeVoid();
    void setModeRun();
    void doModeRun();
    void onFadeInComplete();
    void onFadeOutComplete();
    void onCloseClicked();
    void close(MyScreenPtr nextScreen = nullptr);

private:
    std::int64_t nowMs() const;

    std::unique_ptr<MyButton> btClose;
    std::unique_ptr<MyButton> btBG;
    pf::Connection m_closeClick;
    pf::Connection m_bgClick;
    pf::Connection m_stageDown;
    pf::Connection m_stageUp;
    pf::Connection framer;
    void (ScreenParentalGate::*doMode)() = &ScreenParentalGate::doModeVoid;
    bool isControlDown = false;
    bool isPause = false;
    std::int64_t fromTime = -1;
    MyScreenPtr next;
    std::optional<std::string> nextUrl;
    bool m_closing = false;
    // The token as the art gave it, put back when the picture goes back to its pool.
    struct TokenState {
        bool visible;
        double alpha;
        double scaleX;
        double scaleY;
    };
    std::optional<TokenState> m_tokenInitial;
};
