#pragma once

#include "app/game/hud/IMyHUD.hpp"
#include "platform/core/Connection.hpp"
#include "platform/core/Fwd.hpp"
#include "platform/display/Sprite.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

class AssetInstance;
class IGameShell;
class InterpoPiloter;
class MyButton;
class MyCounter;
class MyLifePictoGauge;

// The heads-up display over a running game: a score counter that scrolls toward new scores, a time counter in
// minutes and seconds with a warning over the last seconds, a gauge of life icons with a red blink on a loss, and
// the menu and help buttons. A time of 0 or 0 lives with the end flag calls the shell's game over, at each such
// call while the HUD runs; a paused HUD (the shell pauses it at the game over) ignores them. Starts paused. A
// counter missing from the art disables its operations (getters answer -1).
class MyPelmoHUD : public pf::Sprite, public IMyHUD {
public:
    static constexpr std::string_view TYPE_SCORE_TIME_LIFE = "score_time_life";
    static constexpr std::string_view TYPE_SCORE_TIME = "score_time";

    static constexpr std::string_view ASSET_ID = "main_HUD_";
    static constexpr std::string_view BT_MENU_NAME = "btMenu";
    static constexpr std::string_view BT_HELP_NAME = "btHelp";
    static constexpr std::string_view COUNTERS_NAME = "mcCounters";
    static constexpr std::string_view TIME_NAME = "mcTime";
    static constexpr std::string_view TIME_WARN_NAME = "mcTimeWarnPilot";
    static constexpr std::string_view SCORE_NAME = "mcScore";
    static constexpr std::string_view LIFE_NAME = "mcLife";
    static constexpr std::string_view STAT_HELP = "btn_consigne_jeu";
    // The warning runs while 1 to TIME_LIMIT seconds remain.
    static constexpr int TIME_LIMIT = 5;
    static constexpr int SCROLL_SCORE_STEP = 5;
    static constexpr std::uint32_t LIFE_FX_COLOR = 0xFF0000;
    static constexpr double LIFE_FX_ALPHA = 0.5;
    struct LifeFxStep {
        int delayMs;
        bool shown;
    };
    // 340 ms in all.
    static constexpr std::array<LifeFxStep, 9> LIFE_FX_CYCLE{{{20, true},
                                                              {80, false},
                                                              {20, true},
                                                              {40, false},
                                                              {20, true},
                                                              {100, false},
                                                              {20, true},
                                                              {20, false},
                                                              {20, true}}};

    MyPelmoHUD();
    ~MyPelmoHUD() override;

    void init(IGameShell& shell, const pf::DisplayObjectContainerPtr& container, std::string_view type) override;
    // With a time counter, pausing stops the warning and resuming re-evaluates it; the tick sound starts again
    // only when the last one has ended.
    void switchPause(bool flag) override;
    // Gives every pooled instance back, stops every timer and detaches the HUD. A second call does nothing.
    void destroy() override;

    // Inertia exactly 1 shows the score at once (ending a running scroll); otherwise the counter scrolls toward it,
    // at once and then once per frame, by whole steps (step <= 0 means SCROLL_SCORE_STEP). Plays the point sound
    // when the score is above getScoreCtr(). A negative score counts as 0.
    void updateScoreCtr(int score, double inertia = 1, int step = -1);
    // The target of a running scroll, else the score shown; -1 without a score counter.
    int getScoreCtr() const;
    // Shows seconds as minutes * 100 + seconds and runs the warning; at 0 or less with end calls the game over
    // unless paused.
    void updateTimeCtr(int seconds, bool end = true);
    // The seconds shown; -1 without a time counter.
    int getTimeCtr() const;
    // A loss plays the hurt sound (sound) and blinks the screen red (blink); 0 or less with end calls the game over
    // unless paused.
    void updateLifeCtr(int lives, bool end = true, bool blink = false, bool sound = true);
    // -1 without a gauge.
    int getLifeCtr() const;
    // The number of life icons; -1 without a gauge.
    int getLifeMaxCtr() const;
    // The icon of the highest kept life, or null when none is kept or there is no gauge.
    pf::DisplayObjectPtr getHighLifeDisp() const;

    bool isPaused() const { return isPause; }
    // The red blink, or null without a gauge. It is a child of the HUD only while it blinks.
    const pf::SpritePtr& getLifeFx() const { return lifeFx; }
    const std::shared_ptr<InterpoPiloter>& getTimeWarn() const { return timeWarn; }

private:
    std::shared_ptr<MyPelmoHUD> self();
    std::shared_ptr<MyButton> makeButton(const pf::DisplayObjectContainerPtr& box, std::string_view name, double x,
                                         pf::Connection& click, void (MyPelmoHUD::*handler)());
    void onBtMenuClicked();
    void onBtHelpClicked();
    void scrollScoreStep();
    void stopScroll();
    void updateTimeWarn();
    void playTicTac();
    void onTicTacEnd();
    // The warning stopped: the sound playing plays out without a repeat, and the next warning plays it again.
    void forgetTicTac();
    void startLifeFx();
    void nextLifeFx();
    void gameOver();

    IGameShell* shell = nullptr;
    std::shared_ptr<AssetInstance> asset;
    std::shared_ptr<MyButton> btMenu;
    std::shared_ptr<MyButton> btHelp;
    pf::Connection m_menuClick;
    pf::Connection m_helpClick;
    bool isPause = true;

    std::unique_ptr<MyCounter> _timeCounter;
    std::shared_ptr<InterpoPiloter> timeWarn;
    bool isTicTacSnd = false;
    std::uint64_t m_ticTacCallback = 0;

    std::unique_ptr<MyCounter> _scoreCounter;
    pf::Connection scoreScrollIterator;
    int scrollScoreTo = 0;
    double scrollScoreInertia = 1;
    int curScrollScoreStep = SCROLL_SCORE_STEP;

    std::unique_ptr<MyLifePictoGauge> _lifeCtr;
    pf::SpritePtr lifeFx;
    pf::Connection lifeFxTimer;
    int lifeFxCycle = -1;
};
