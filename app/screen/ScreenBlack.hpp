#pragma once

#include "app/screen/MyScreen.hpp"

// A black full-screen cover over the visible rectangle, with no asset; its fades move its container's alpha. It
// ignores taps and keys. Only its kinds are made; the shell closes the current one through close().
class ScreenBlack : public MyScreen {
public:
    static constexpr double FADE_DURATION = 0.2;

    // Fades out, then reports the end.
    virtual void close();

protected:
    ScreenBlack() = default;
    void onInitScreen() override;
    // Fades in from alpha 0, then reports ready.
    void open();
};
