#pragma once

#include "app/screen/ScreenAide.hpp"

// The pause screen of a running game: fades in over the paused game (or shows at once with ignoreFadeOpen),
// shows the tutorial and reports ready. Play, a click on the page and the back key resume the game; menu and the
// menu key lead back to the game menu through a black screen that carries the running game's id.
class ScreenAideInGame : public ScreenAide {
public:
    explicit ScreenAideInGame(bool ignoreFadeOpen = false);
    ~ScreenAideInGame() override;

    void onBrowseBack(pf::KeyEvent& event) override;
    bool ignoresFadeOpen() const { return ignoreFadeOpen; }

protected:
    void onInitAide() override;
    void onBtMenuClicked() override;
    void onBtPlayClicked() override;
    void onFadeInComplete();

private:
    // The running game's id, else the mission chosen last.
    std::string runningGameId() const;

    bool ignoreFadeOpen;
};
