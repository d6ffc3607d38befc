#pragma once

#include "app/screen/MyScreen.hpp"
#include "platform/core/Connection.hpp"

#include <string_view>

// The splash: the picture "screenKiwop" centred in the visible rectangle, ready at once. It leaves by a fade-out at
// the later of the end of its wait (started by start) and the shell's unlock; on destroy its picture leaves memory.
class ScreenKiwop : public MyScreen {
public:
    static constexpr std::string_view ASSET = "screenKiwop";
    static constexpr double FADE_OUT_DURATION = 0.2;
    static constexpr int WAIT_DURATION = 2000;

    ScreenKiwop();

    void start() override;
    // The first call unlocks; the fade-out starts at once when the wait is over.
    void unlock();
    // Stops the wait when paused; resuming restarts it for its full length.
    void switchPause(bool flag) override;

protected:
    void onInitScreen() override;
    void onDestroy() override;
    void onDestroyed() override;

private:
    void startTimer();
    void onTimerComplete();
    void launchFadeOut();

    pf::Connection timer;
    bool isLock = true;
    bool m_waiting = false;
    bool m_fadingOut = false;
    bool m_timerStopped = false;
};
