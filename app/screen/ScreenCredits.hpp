#pragma once

#include "app/screen/ScreenOverlayHost.hpp"
#include "platform/core/Connection.hpp"

#include <memory>
#include <string_view>

class MyButton;

// The credits: the art's credit lines, a back button and a tappable background (both lead to a new main menu), a
// privacy button and, on iOS only, a control-information button; each of the last two opens a scrolling text
// overlay. Ready inside initScreen; it leaves by fading its whole layer, an open overlay included.
class ScreenCredits : public ScreenOverlayHost {
public:
    static constexpr std::string_view ASSET = "screenCredits";
    static constexpr std::string_view BT_BACK_NAME = "btBack";
    static constexpr std::string_view BT_CONTROL_NAME = "btControl";
    static constexpr std::string_view BT_CONFIDENTIALITE_NAME = "btConfidentialite";
    static constexpr std::string_view CONTROL_TEXT = "control_content";
    static constexpr std::string_view CONFIDENTIALITE_TEXT = "confidentialite_content";
    static constexpr double FADE_OUT_DURATION = 0.2;

    ScreenCredits();
    ~ScreenCredits() override;

    // Leaves for a new main menu; a second call does nothing.
    void close();
    void onBrowseBack(pf::KeyEvent& event) override;
    void switchPause(bool flag) override;

    // The open overlay, or null.
    const MyScreenPtr& getSubScreen() const { return curSubScreen; }

    void onScreenClose(MyScreen& screen, MyScreenPtr next = nullptr) override;
    void onScreenReady(MyScreen& screen) override;
    std::optional<SavedDatasPelmoProfile> getSavedDatas(std::optional<std::string_view> id = std::nullopt,
                                                        bool create = false) override;
    void setSavedDatas(std::optional<std::string_view> id, const SavedDatas* record) override;

protected:
    void onInitScreen() override;
    void onDestroy() override;

    std::string_view getAssetName() const { return ASSET; }
    void doFadeToScreen(MyScreenPtr next);
    void onBtNextClicked();
    void onBtBackClicked();
    void onControlClicked();
    void onConfidentialiteClicked();
    void onFadeOutComplete();

private:
    void openOverlay(std::string_view textId);

    std::unique_ptr<MyButton> btBack;
    std::unique_ptr<MyButton> btNext;
    std::unique_ptr<MyButton> btControl;
    std::unique_ptr<MyButton> btConfidentialite;
    pf::Connection m_backClick;
    pf::Connection m_nextClick;
    pf::Connection m_controlClick;
    pf::Connection m_confidentialiteClick;
    // The control button's visibility as the art gave it.
    bool m_controlWasVisible = true;
    bool m_closing = false;
};
