/*
 * Fades to black at init and, once started, tells the shell it is closing before the fade-out
 * begins.
 */
#include "app/screen/ScreenBlackPlayAgain.hpp"

void ScreenBlackPlayAgain::onInitScreen()
{
    ScreenBlack::onInitScreen();
    open();
}

void ScreenBlackPlayAgain::start()
{
    close();
}

void ScreenBlackPlayAgain::close()
{
    if (isDestroyed() || !shell) {
        return;
    }
    // The shell may drop its reference during the report, and the fade below still needs the
    // object.
    auto keep = shared_from_this();
    shell->onScreenClose(*this);
    ScreenBlack::close();
}
