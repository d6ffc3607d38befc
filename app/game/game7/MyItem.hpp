#pragma once

#include "platform/core/Fwd.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

class AssetInstance;
class GameMgrTri;

// One falling item of the catch game: falls at a fixed pace from one y to another, is caught when it meets the
// character's zone while the manager allows it, a missed good item bursts near the bottom of the screen, and a
// caught or burst item shows its effect until the effect's last frame. The manager removes it when it is done.
class MyItem {
public:
    static constexpr std::string_view ASSET_RADIX = "game7_item_";
    static constexpr std::string_view GOOD_AFFIX = "good_";
    static constexpr std::string_view BAD_AFFIX = "bad_";
    static constexpr std::string_view EFFECT_STAR_AFFIX = "effect_star";
    static constexpr std::string_view EFFECT_EXPLODE_AFFIX = "effect_explode";
    // A good item bursts once it falls below the visible bottom minus this.
    static constexpr double BOTTOM_SCREEN_BORDER = 60;

    enum class State { Fall, Get, Explode, Finished };

    // elapsed and total are ms of the fall: the item starts part-way down by elapsed / total. The manager
    // outlives the item.
    MyItem(GameMgrTri& manager, const pf::DisplayObjectContainerPtr& container, bool good, int itemNum, double elapsed,
           double total, double x, double fromY, double toY);
    ~MyItem();
    MyItem(const MyItem&) = delete;
    MyItem& operator=(const MyItem&) = delete;

    // Runs the installed mode with the elapsed ms. The manager may release the item inside this call, so the
    // caller holds it.
    void doFrame(std::int32_t dt);
    // Stops or plays every clip of the current picture or effect.
    void switchPause(bool paused);
    // Gives the current instance back, rewound and detached. A second call does nothing.
    void destroy();

    bool isGood() const { return good; }
    State state() const { return m_state; }
    double x() const;
    double y() const;
    double getCurDT() const { return curDT; }
    const std::shared_ptr<AssetInstance>& getAsset() const { return asset; }

private:
    void doModeFall(std::int32_t dt);
    void doModeEffect();
    void showEffect(std::string_view affix, double atY);
    void releaseAsset();
    void finish();
    double visibleBottom() const;

    bool good;
    double curDT;
    double totalDT;
    double fromY;
    double toY;
    double m_x;
    std::shared_ptr<AssetInstance> asset;
    GameMgrTri* gMgr;
    pf::DisplayObjectContainerPtr container;
    std::function<void(std::int32_t)> doMode;
    State m_state = State::Fall;
};
