#pragma once

#include "app/game/GameMgrFrameLevels.hpp"
#include "platform/core/Connection.hpp"
#include "platform/display/Point.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game5 {
class MyCard;
class MyLeftCard;
class MyRightCard;
} // namespace game5

// Mission "5", spot the difference: two cards side by side, the right one with some areas changed. A tap on a
// difference circles it on both cards and fills a gauge token; a tap that finds none shows the error clip and
// costs a life. When the card's goal is reached the pair pulses and slides away and the next pair, loaded behind
// the input lock, slides in; the goal grows from 3 to 7 over the first eight cards. Each pair is a piece of the
// frame: the group "game5_level_<id>".
//
// Durations of the cards are ticks of the game's own ticker; the clock is ms; positions design units.
class GameMgrDifference : public GameMgrFrameLevels {
public:
    static constexpr std::string_view BG_ID = "game5_bg";
    static constexpr int NB_CARDS = 7;
    static constexpr int NB_DRAW_CARDS = 7;
    static constexpr int NB_CARDS_PROG_MAX = 8;
    static constexpr std::string_view FIELD_LAST_PLAYED_CARD = "lastPlayedCard";
    static constexpr std::string_view JAUGE_ASSET_RADIX = "game5_jauge";
    static constexpr std::string_view JAUGE_TOKEN_RADIX = "mc";
    static constexpr std::string_view LEVEL_GROUP_RADIX = "game5_level_";
    static constexpr int ITEM_SCORE = 50;
    static constexpr int PUZZLE_SCORE = 0;
    static constexpr pf::Point JAUGE_POSITION{50.25, 366};
    static constexpr pf::Point CARD_LEFT_POSITION{301.35, 359.45};
    static constexpr pf::Point CARD_RIGHT_POSITION{702.45, 359.45};

    // The index round(r * (n - 1)) of a pick from a list of n > 0 elements, r in [0, 1).
    static int pick(int n, double r);
    // The play's order of card ids 1 to NB_CARDS: the first never the card last played (a stored id outside 1 to
    // NB_CARDS counts as none); random gives values in [0, 1).
    static std::vector<int> drawCardsOrder(const std::optional<std::string>& lastPlayed,
                                           const std::function<double()>& random);
    // The rate of the k-th card of a play (k from 0): min(1, k / NB_CARDS_PROG_MAX).
    static double progressRate(int cardsDone);

    GameMgrDifference();
    ~GameMgrDifference() override;

    // Draws the order from the record given, then the frame's init with the first card's group.
    void init(IGameShell& shell, const pf::SpritePtr& gameContainer,
              std::shared_ptr<SavedDatasPelmoGame> record) override;
    std::string gameId() const override { return "5"; }

    // Play starts when the pair is on screen and startGame has come.
    bool tryTriggerCurCards() { return tryTrigger(); }

    // Asked by the cards.
    // A release turned into a click, for this tick only; never while paused.
    bool isControlClicked() const { return _isControlClicked && !isPause; }
    void onDiffFound(int index);
    void onError(game5::MyCard& card);
    void onErrorEnd(game5::MyCard& card);
    void onCardReady();
    void onCardLeaveEnd();
    double random();

    // State, for tests.
    const std::vector<int>& getDrawnCardsId() const { return drawnCardsId; }
    int getCurCardInd() const { return curCardInd; }
    int getCurCardId() const;
    int getCurNbCardsProg() const { return curNbCardsProg; }
    int getCtrDiff() const { return ctrDiff; }
    bool getIsControlDown() const { return isControlDown; }
    const std::shared_ptr<game5::MyLeftCard>& getLeftCard() const { return leftCard; }
    const std::shared_ptr<game5::MyRightCard>& getRightCard() const { return rightCard; }
    const std::shared_ptr<AssetInstance>& getJauge() const { return jauge; }

protected:
    std::string firstPieceGroup() const override;
    void startCurPiece() override;
    void onPieceLoaded(const std::string& group) override;

    void buildScene() override;
    void freeScene() override;
    void initControl() override;
    void freeControl() override;
    void onResumed() override;
    void onReset() override;
    void beforeTick() override;

private:
    static std::string groupOf(int cardId);
    void initCard();
    void freeCards();
    void freeJauge();
    void updateJauge();
    bool bothIdle() const;

    void setModePlay();
    void setModeInterWait();
    void doModePlay(std::int32_t dt);
    void doModeInterWait(std::int32_t dt);

    std::vector<int> drawnCardsId;
    int curCardInd = 0;
    int curNbCardsProg = 0;
    int ctrDiff = 0;
    std::shared_ptr<AssetInstance> jauge;
    std::shared_ptr<game5::MyLeftCard> leftCard;
    std::shared_ptr<game5::MyRightCard> rightCard;
    // The group of the pair on screen, freed with it.
    std::string m_cardsGroup;
    bool isControlDown = false;
    bool wasControlDown = false;
    bool _isControlClicked = false;
    pf::Connection m_stageDown;
    pf::Connection m_stageUp;
};
