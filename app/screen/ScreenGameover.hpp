#pragma once

#include "app/screen/ScreenGameoverBase.hpp"

#include <memory>

// The game-over screen the shell shows: its menu button and menu key lead back to the game menu behind a
// ScreenBlackToGUI carrying the running game's id; its play-again button and back key play the same game again
// behind a ScreenBlackPlayAgain. Buttons and keys act only once the screen is ready, and once.
class ScreenGameover : public ScreenGameoverBase {
public:
    explicit ScreenGameover(std::shared_ptr<MyScorePelmo> score, bool isBest = false);
    ~ScreenGameover() override;

    void onBrowseBack(pf::KeyEvent& event) override;

protected:
    void onBtMenuClicked() override;
    void onBtPlayAgainClicked() override;
};
