#pragma once

#include "app/screen/MyScreen.hpp"
#include "platform/core/Connection.hpp"

#include <memory>
#include <vector>

class MyButton;

// What the player choice's two overlays share: a 0.2 s fade-in reporting ready at its end; close reports the close
// first, then fades out and reports the end; the back key closes, the menu key ends at once with nothing applied.
class ScreenProfileOverlay : public MyScreen {
public:
    static constexpr double FADE_DURATION = 0.2;

    ~ScreenProfileOverlay() override;
    void onBrowseBack(pf::KeyEvent& event) override;

protected:
    ScreenProfileOverlay();
    void onInitScreen() override;
    void onDestroy() override;
    virtual void buildOverlay() = 0;
    virtual void releaseOverlay() {}
    void close();
    // A button over clip whose click runs fn on this overlay.
    MyButton& addButton(const pf::DisplayObjectContainerPtr& clip, std::function<void(ScreenProfileOverlay&)> fn);

private:
    std::vector<std::unique_ptr<MyButton>> m_buttons;
    std::vector<pf::Connection> m_clicks;
    bool m_closing = false;
};
