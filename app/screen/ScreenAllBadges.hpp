#pragma once

#include "app/screen/MyScreen.hpp"
#include "platform/core/Connection.hpp"
#include "platform/display/RenderQuality.hpp"

#include <memory>
#include <string_view>

class MyButton;

// The all-badges reward, the game menu's overlay: fades in, plays its animation one frame per display frame to the
// win jingle with input locked, then waits on its last frame (at the best render quality) for a tap on its close
// button or its background, or a key, to fade out; the menu music plays again after it.
class ScreenAllBadges : public MyScreen {
public:
    static constexpr std::string_view ASSET = "main_screen_AllBadges";
    static constexpr std::string_view BT_CLOSE_NAME = "btClose";
    static constexpr std::string_view ANIM_NAME = "mcAnim";
    // Seconds.
    static constexpr double FADE_DURATION = 0.2;
    // Animation frames per display frame.
    static constexpr double STEP = 1;
    static constexpr pf::RenderQuality ANIM_QUALITY = pf::RenderQuality::Best;

    ScreenAllBadges();
    ~ScreenAllBadges() override;

    // Any key closes the reward.
    void onBrowseBack(pf::KeyEvent& event) override;
    // Pauses the fade and the animation.
    void switchPause(bool flag) override;
    void close();

    bool isRunning() const { return doMode == &ScreenAllBadges::doModeRun; }
    double getFrame() const { return frame; }

protected:
    void onInitScreen() override;
    void onDestroy() override;

private:
    void onFadeInEnd();
    void setModeVoid();
    void setModeRun();
    void doModeVoid() {}
    void doModeRun();
    void onFrame();
    pf::DisplayObjectContainerPtr anim() const;

    std::unique_ptr<MyButton> btClose;
    std::unique_ptr<MyButton> btBG;
    pf::Connection m_closeClick;
    pf::Connection m_bgClick;
    pf::Connection framer;
    void (ScreenAllBadges::*doMode)() = &ScreenAllBadges::doModeVoid;
    bool isPause = false;
    bool m_closing = false;
    bool m_qualityChanged = false;
    double frame = 0;
    pf::RenderQuality origQuality = pf::RenderQuality::High;
};
