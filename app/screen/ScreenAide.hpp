#pragma once

#include "app/screen/MyScreen.hpp"
#include "platform/core/Connection.hpp"
#include "platform/display/RenderQuality.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

class AssetInstance;
class MyButton;

// The base of the help pages: the mission's number, title line and help text, the waiting clip, and the
// mission's tutorial with a play and a menu button. It builds no button and reports nothing ready itself: the
// subclasses do both and name the next screen. While the tutorial shows the app runs at TUTO_FPS and TUTO_QUALITY;
// both come back on close and on destroy.
class ScreenAide : public MyScreen {
public:
    static constexpr std::string_view ASSET = "main_screen_Aide";
    static constexpr std::string_view TXT_MISSION_NUM_NAME = "txtNumMission";
    static constexpr std::string_view TXT_MISSION_TITLE_NAME = "txtTitle";
    static constexpr std::string_view TXT_MISSION_CONTENT_NAME = "txtContent";
    static constexpr std::string_view TXT_MISSION_TITLE_LINE_SUFFIX = "_titleLine";
    static constexpr std::string_view TXT_MISSION_CONTENT_SUFFIX = "_content";
    static constexpr std::string_view MC_LEFT_NAME = "mcLeft";
    static constexpr std::string_view MC_WAIT_NAME = "mcWait";
    static constexpr std::string_view MC_BOARD_NAME = "mcBoard";
    static constexpr std::string_view MC_CONTENT = "mcContent";
    static constexpr std::string_view BT_MENU_NAME = "btMenu";
    static constexpr std::string_view BT_PLAY_NAME = "btPlay";
    static constexpr double FADE_DURATION = 0.2;
    static constexpr double TUTO_FPS = 24;
    static constexpr pf::RenderQuality TUTO_QUALITY = pf::RenderQuality::Medium;

    ~ScreenAide() override;

    // Stops (or plays again) the play button's clips and the tutorial, then pauses the fade.
    void switchPause(bool flag) override;

    const std::shared_ptr<AssetInstance>& getTutoAsset() const { return tutoAsset; }
    bool isTutoShown() const { return tutoAsset != nullptr; }

protected:
    ScreenAide();

    // The mission id the host holds ("" without a game host).
    std::string gameId() const;
    std::string getTutoAssetName() const;
    pf::DisplayObjectContainerPtr getBtMenuGraphic() const;
    pf::DisplayObjectContainerPtr getBtPlayGraphic() const;
    void initTuto();
    void initBtMenu();
    void initBtPlay();
    virtual void onBtMenuClicked();
    virtual void onBtPlayClicked();
    // Stops the tutorial, gives the frame rate and the quality back, then fades out; the end notice follows.
    void startClose();
    void onCloseComplete();
    bool isClosing() const { return m_closing; }

    // Run after the page is built, and before the page's own parts are released.
    virtual void onInitAide() {}
    virtual void onDestroyAide() {}

    std::unique_ptr<MyButton> btMenu;
    std::unique_ptr<MyButton> btPlay;
    std::unique_ptr<MyButton> btBG;
    std::shared_ptr<AssetInstance> tutoAsset;
    std::optional<pf::RenderQuality> origQuality;

private:
    void onInitScreen() final;
    void onDestroy() final;
    void setChildVisible(std::string_view name, bool visible) const;
    // The page's pictures let the pointer through to the page's own zone, so a tap on them counts as play.
    void setDecorSeeThrough(bool on) const;

    pf::Connection m_menuClick;
    pf::Connection m_playClick;
    pf::Connection m_bgClick;
    bool m_closing = false;
};
