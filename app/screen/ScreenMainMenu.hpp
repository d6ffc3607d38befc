#pragma once

#include "app/screen/ScreenOverlayHost.hpp"
#include "platform/core/Connection.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

class MyBtVignette;
class MyButton;

// The main menu: logo, play button and background (both lead to the player choice), the credits and contact text
// buttons (acting on press, with the click sound) and the more-apps thumbnail. Ready inside initScreen; the back and
// menu keys quit the app. It hosts one overlay at a time over its content.
class ScreenMainMenu : public ScreenOverlayHost {
public:
    static constexpr std::string_view ASSET = "screenMainMenu";
    static constexpr std::string_view BT_PLAY_NAME = "btPlay";
    static constexpr std::string_view LOGO_NAME = "mcLogo";
    static constexpr std::string_view MUSIC_02 = "Musique2.mp3";
    static constexpr double FADE_OUT_DURATION = 0.2;

    ScreenMainMenu();
    ~ScreenMainMenu() override;

    void start() override {}
    void onBrowseBack(pf::KeyEvent& event) override;
    // Stops (or plays again) the play button's clips, then pauses the fade and the overlay.
    void switchPause(bool flag) override;
    // Fades the menu out and reports the close, naming next.
    void close(MyScreenPtr next = nullptr);

    void onScreenClose(MyScreen& screen, MyScreenPtr next = nullptr) override;

protected:
    void onInitScreen() override;
    void onDestroy() override;

private:
    void initBtPos();
    void onAppsClicked();
    void onCreditsPressed();
    void onContactPressed();
    static bool isIOS();
    // A missing next screen (not built yet) leaves the menu as it is; on iOS next goes behind the parental gate.
    void openOrClose(MyScreenPtr next, std::optional<std::string> url);
    void openGate(MyScreenPtr gate);

    std::unique_ptr<MyButton> btPlay;
    std::unique_ptr<MyButton> btBG;
    std::unique_ptr<MyButton> btCredits;
    std::unique_ptr<MyButton> btContact;
    std::shared_ptr<MyBtVignette> btApps;
    pf::Connection m_playClick;
    pf::Connection m_bgClick;
    pf::Connection m_creditsPress;
    pf::Connection m_contactPress;
    bool m_closing = false;
};
