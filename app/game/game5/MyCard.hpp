#pragma once

#include "platform/display/Sprite.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class AssetInstance;
class GameMgrDifference;

namespace pf {
class DisplayObjectContainer;
}

namespace game5 {

// One card of a spot-the-difference pair, placed by the manager: the card picture (pooled, one instance per
// card) with its difference areas, tap shapes, circles and tap zone. It turns the manager's clicks into found
// differences or errors, shows the error clip, and moves its picture for the pair's entrance (slide up from
// below), the end of the card (pulse) and its exit (slide up and away). Durations are ticks of the manager's
// frame, distances design units.
class MyCard : public pf::Sprite {
public:
    static constexpr int NB_DIFFS = 7;
    static constexpr int NB_DIFFS_MIN = 3;
    static constexpr std::string_view CARD_ASSET_RADIX = "game5_card";
    static constexpr std::string_view CONTENT_RADIX = "mc";
    static constexpr std::string_view ERROR_ASSET_NAME = "game5_error";
    static constexpr int FINAL_PULSE_DURATION = 90;
    static constexpr int FINAL_PUSLE_CYCLE = 30;
    static constexpr double FINAL_PUSLE_MIN_SCALE = 0.95;
    static constexpr double FINAL_PUSLE_MAX_SCALE = 1.05;
    static constexpr double SLIDE_DIST = 1000;
    static constexpr double SLIDE_INERTIA_COEF = 1.0 / 3.0;
    static constexpr double SLIDE_DIST_MIN = 1;

    // The goal of a card of n active differences at rate 0 to 1: min(n, 3 + 4 * rate, halves up).
    static int goalFor(int nbActive, double rate);

    MyCard();
    ~MyCard() override;

    // Takes the card picture of the id with its areas, tap shapes and circles hidden; slideIn starts the entrance,
    // else the card waits in Play. The manager outlives its cards: it destroys them.
    virtual void init(GameMgrDifference& manager, int cardId, bool slideIn);
    // Draws the active differences (at most NB_DIFFS of the card's areas, by random picks) and the goal, keeps
    // them through setDiffs and returns the list.
    std::vector<int> drawDiffs(double rate);
    // The active differences not found yet; the two cards of a pair hold the same list.
    virtual void setDiffs(std::vector<int> list);
    int goalNbDiffs() const { return _goalNbDiffs; }
    void setGoalNbDiffs(int goal) { _goalNbDiffs = goal; }
    // The difference leaves the list and its circle shows on this card.
    void discover(int index);

    void startCard();
    void startFinal();
    // The other card shows its error: this one stops reacting until onErrorEnd.
    void onError();
    void onErrorEnd();
    // Entrance or exit done, or stopped.
    bool isIDLE() const;
    void doFrame(std::int32_t dt);
    // Gives every instance back and forgets the manager; the manager detaches the card. A second call does
    // nothing.
    virtual void destroy();

    // State, for tests.
    std::string_view modeName() const { return m_modeName; }
    const std::vector<int>& getDiffs() const { return diffs; }
    const std::shared_ptr<AssetInstance>& picture() const { return asset; }
    const std::shared_ptr<AssetInstance>& getErrorAsset() const { return errorAsset; }
    int getCtrState() const { return ctrState; }
    // A named child of the card picture ("mcHits", "mcCirclesA" ...), or null.
    std::shared_ptr<pf::DisplayObjectContainer> part(std::string_view name) const;
    // The number of children radix + 0, radix + 1 ... of a part, up to the first missing one.
    int countParts(std::string_view partName) const;

protected:
    // "mcCirclesA" or "mcCirclesB".
    virtual std::string_view circlesName() const = 0;

    GameMgrDifference* gMgr = nullptr;
    std::shared_ptr<AssetInstance> asset;
    std::vector<int> diffs;

private:
    using Mode = void (MyCard::*)();
    void setMode(std::string_view name, Mode mode);
    void setModeVoid();
    void setModePlay();
    void setModeClickedError();
    void setModeInitTrans();
    void setModeFinalPulse();
    void setModeFinalLeave();
    void doModeVoid() {}
    void doModePlay();
    void doModeClickedError();
    void doModeInitTrans();
    void doModeFinalPulse();
    void doModeFinalLeave();
    void startError(double stageX, double stageY);
    void releaseError();

    Mode doMode = &MyCard::doModeVoid;
    std::string_view m_modeName = "Void";
    std::shared_ptr<AssetInstance> errorAsset;
    std::int32_t ctrState = 0;
    int _goalNbDiffs = -1;
};

} // namespace game5
