/*
 * Turns each way out of the game-over screen, by button or by key, into one startClose call that
 * differs only in the screen handed on.
 */
#include "app/screen/ScreenGameover.hpp"

#include "app/screen/ScreenBlackPlayAgain.hpp"
#include "app/screen/ScreenBlackToGUI.hpp"
#include "platform/events/KeyEvent.hpp"

ScreenGameover::ScreenGameover(std::shared_ptr<MyScorePelmo> score, bool isBest)
    : ScreenGameoverBase(std::move(score), isBest)
{
}

ScreenGameover::~ScreenGameover() = default;

void ScreenGameover::onBrowseBack(pf::KeyEvent& event)
{
    // Keys do not pass through the base's click handlers, which do their own checking, so the
    // state is tested here before either action.
    if (!isReady() || isClosing() || isDestroyed()) {
        return;
    }
    if (event.keyCode() == pf::Keys::Back) {
        onBtPlayAgainClicked();
    } else if (event.keyCode() == pf::Keys::Menu) {
        onBtMenuClicked();
    }
}

void ScreenGameover::onBtMenuClicked()
{
    startClose(std::make_shared<ScreenBlackToGUI>(false, getGameId()));
}

void ScreenGameover::onBtPlayAgainClicked()
{
    startClose(std::make_shared<ScreenBlackPlayAgain>());
}
