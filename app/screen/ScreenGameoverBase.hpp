#pragma once

#include "app/screen/MyScreen.hpp"
#include "platform/core/Connection.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class MyButton;
class MyCounter;
class MyPelmoHUD;
class MyPointsAnim;
class MyScorePelmo;
class MySparkles;

// The game-over picture: the message and jingle chosen by the result, the stars, and the score counted up from 0
// while each life left on the HUD flies into it. Reports ready when the count-up and the lives are done (at the end
// of the fade-in with 0 points). Its two buttons call onBtMenuClicked and onBtPlayAgainClicked once ready.
class ScreenGameoverBase : public MyScreen {
public:
    static constexpr std::string_view ASSET = "main_screen_Gameover";
    static constexpr std::string_view MESSAGE_LOCAL_RADIX = "screen_Gameover_messageStep";
    static constexpr std::string_view SCORE_LOCAL_ID = "screen_Gameover_score";
    static constexpr double FADE_DURATION = 0.2;
    static constexpr std::string_view POINTS_ASSET_NAME = "main_FX_100";
    static constexpr std::string_view SPARKLES_ASSET_NAME = "main_FX_star";
    static constexpr std::int32_t CONVERT_NEXT_DELAY = 25;
    static constexpr double SCORE_SCROLL_INERTIA = 0.05;
    static constexpr std::int32_t SCORE_SCROLL_STEP = 5;

    // One converted life: its burst and its flying points, keyed by the life count before the conversion.
    struct Life2ScoreProc {
        std::string id;
        std::shared_ptr<MySparkles> sparkles;
        std::shared_ptr<MyPointsAnim> points;
    };

    // A null score counts as 0 points and 0 stars.
    explicit ScreenGameoverBase(std::shared_ptr<MyScorePelmo> score, bool isBest = false);
    ~ScreenGameoverBase() override;

    const std::shared_ptr<MyScorePelmo>& getScore() const { return score; }
    bool getIsBest() const { return isBest; }
    bool isReady() const { return m_ready; }
    // The jingle played at initScreen, empty before.
    const std::string& getJingle() const { return jingle; }
    // Pauses or resumes the fade and the count-up.
    void switchPause(bool flag) override;
    // The value the score counter shows; -1 before initScreen and after destroy.
    std::int32_t getScoreCtr() const;
    // The effects container of the count-up phase, or null outside it.
    const pf::SpritePtr& getLife2ScoreContainer() const { return life2ScoreContainer; }
    const std::map<std::string, Life2ScoreProc>& getLife2ScoreProcs() const { return life2ScoreProcs; }

    pf::DisplayObjectContainerPtr getScoreContainer() const;
    pf::TextFieldPtr getTxtMessage() const;
    pf::TextFieldPtr getTxtScore() const;
    pf::DisplayObjectPtr getPictos() const;
    pf::DisplayObjectPtr getStar(int i) const;
    pf::DisplayObjectContainerPtr getBtMenuContainer() const;
    pf::DisplayObjectContainerPtr getBtPlayAgainContainer() const;

protected:
    void onInitScreen() override;
    void onDestroy() override;

    virtual void onBtMenuClicked() {}
    virtual void onBtPlayAgainClicked() {}

    void initContent();
    void initBt();
    void freeBt();
    // Tells the host the screen closes towards next, then fades out; the end of the fade reports the end.
    void startClose(MyScreenPtr next);
    void onCloseComplete();
    void onFadeInComplete();
    void initScoreScrollAnims();
    void freeScoreScrollAnims();
    void doFrame();
    bool doScrollScore();
    bool doAnimLife();
    // The sparkles and the flying points of the life count lives, from its icon to the score.
    void startLifeEffect(int lives, const pf::DisplayObject& icon);
    // The running game's HUD, or null.
    std::shared_ptr<MyPelmoHUD> getHUD() const;
    // The running game's id, or none.
    std::optional<std::string> getGameId() const;
    bool isClosing() const { return m_closing; }

private:
    std::int32_t points() const;
    int stars() const;

    std::shared_ptr<MyScorePelmo> score;
    bool isBest;
    std::unique_ptr<MyCounter> myScoreCounter;
    std::int32_t ctrNextConvert = -1;
    std::unique_ptr<MyButton> btMenu;
    std::unique_ptr<MyButton> btPlayAgain;
    pf::Connection m_menuClick;
    pf::Connection m_playAgainClick;
    pf::Connection framer;
    pf::SpritePtr life2ScoreContainer;
    std::map<std::string, Life2ScoreProc> life2ScoreProcs;
    std::string jingle;
    bool m_paused = false;
    bool m_ready = false;
    bool m_closing = false;
};
