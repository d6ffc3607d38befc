#pragma once

#include "platform/core/Fwd.hpp"
#include "platform/tween/TweenHandle.hpp"

#include <memory>
#include <string>
#include <string_view>

class AssetInstance;
class GameMgrMemoire;

namespace game8 {

// One card of the memory game's answer row: the picture of a ship kind in a card slot. It judges a tap once: the
// right card cross-fades to its glowing picture, which then pulses until the card is destroyed; a wrong card shows
// the error sign, blinking, then for good. Effects run on the runtime's tweens, in seconds.
class MyCard : public std::enable_shared_from_this<MyCard> {
public:
    static constexpr std::string_view ASSET_RADIX = "game8_picto";
    static constexpr std::string_view HIGHLIGHT_SUFFIX = "_glow";
    static constexpr std::string_view ERROR_ASSET_NAME = "game8_error";
    static constexpr double HIGHLIGHT_DURATION = 0.15;
    static constexpr double PULSE_DURATION = 0.2;
    static constexpr double PULSE_SCALE = 0.9;
    static constexpr double BLINK_ON_DURATION = 0.4;
    static constexpr double BLINK_OFF_DURATION = 0.2;
    static constexpr int BLINK_REPEAT = 3;

    // Takes the picture of the kind into the slot. The manager outlives its cards: it destroys them.
    MyCard(GameMgrMemoire& manager, int kind, const pf::DisplayObjectContainerPtr& zone);
    ~MyCard();
    MyCard(const MyCard&) = delete;
    MyCard& operator=(const MyCard&) = delete;

    // Judges the pointer's stage position once it hits the picture's template: the right kind glows and calls the
    // manager's onSuccess, another kind blinks the error sign and calls onFail. A card already judged ignores it.
    void testHitAndValidate();
    void switchPause(bool paused);
    // Kills the running tween and gives every picture back. A second call does nothing.
    void destroy();

    // Whether the error sign is shown at that many seconds of its blink.
    static bool isErrorShownAt(double seconds);
    // The length of the blink, seconds.
    static double blinkDuration();

    int kind() const { return _assetSuffix; }
    bool isJudged() const { return highlightAsset || errorAsset; }
    const std::shared_ptr<AssetInstance>& picture() const { return asset; }
    const std::shared_ptr<AssetInstance>& getErrorAsset() const { return errorAsset; }
    const std::shared_ptr<AssetInstance>& getHighlightAsset() const { return highlightAsset; }
    bool isTweening() const { return curTween.isActive(); }

private:
    void showHighlight();
    void startPulse();
    void showError();
    void onBlinkUpdate();
    std::shared_ptr<AssetInstance> takeInstance(const std::string& id);
    static void release(std::shared_ptr<AssetInstance>& instance);

    GameMgrMemoire* gMgr;
    int _assetSuffix;
    pf::DisplayObjectContainerPtr zone;
    std::shared_ptr<AssetInstance> asset;
    std::shared_ptr<AssetInstance> errorAsset;
    std::shared_ptr<AssetInstance> highlightAsset;
    pf::TweenHandle curTween;
    // Carries the blink's time as its x: the blink is one pausable tween.
    pf::SpritePtr m_blinkClock;
};

} // namespace game8
