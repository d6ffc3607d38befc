#pragma once

#include "app/screen/ScreenBlack.hpp"

// Hides the reset of a game before it is played again: fades in, and closes as soon as it is started.
class ScreenBlackPlayAgain : public ScreenBlack {
public:
    ScreenBlackPlayAgain() = default;
    void start() override;
    // Reports the close (no next screen), then fades out.
    void close() override;

protected:
    void onInitScreen() override;
};
