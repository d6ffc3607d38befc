#pragma once

#include "app/game/GameMgrFrame.hpp"
#include "platform/core/Connection.hpp"
#include "platform/display/Point.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class DepthMgr;

namespace pf {
class MovieClip;
}

namespace game8 {
class MyCard;
class MyShip;
} // namespace game8

// Mission "8", the memory game, in turns: a formation of ships flies in and floats; after a pause a planet crosses
// from right to left and one ship turns into a mystery mark as it passes; a row of answer cards opens and the
// player taps the card of the ship that vanished. A right answer scores by its speed and leads to the next turn; a
// wrong one costs a life and the player chooses again. A fixed table of turns sets the formation and how many
// decoy cards show ships still on screen.
//
// Counters count display frames (ticks of the game's own ticker); the clock is ms; positions design units.
class GameMgrMemoire : public GameMgrFrame {
public:
    static constexpr std::string_view BG_ID = "game8_bg";
    static constexpr int NB_SHIPS = 12;
    static constexpr std::string_view SHIPS_MODEL_ASSET_RADIX = "game8_model";
    static constexpr std::string_view SHIP_MODEL_ITEM_RADIX = "mcShip";
    static constexpr std::string_view CARDS_MODEL_ASSET_RADIX = "game8_model_picto";
    static constexpr std::string_view CARD_ITEM_RADIX = "mcPicto";
    static constexpr std::string_view PLANET_ASSET_NAME = "game8_planet";
    static constexpr std::string_view PLANET_MODEL_ITEM_NAME = "mcPlanet";
    static constexpr double PLANET_SPEED = 32;
    static constexpr int DELAY_WAIT_PLANET = 30;
    static constexpr int DELAY_WAIT_PLANET_PER_I = 30;
    static constexpr int DELAY_WAIT_NEXT = 100;
    static constexpr int DELAY_TRANS_NEXT = 15;
    static constexpr int SUCCESS_SCORE = 250;
    static constexpr int MIN_SCORE = 125;
    static constexpr int MIN_TIME_MAX_SCORE = 30;
    static constexpr int MAX_TIME_MIN_SCORE = 180;

    // One row of the turn table.
    struct GameConfig {
        int nbCardsSame;
        int shipsModel;
        int cardsModel;
    };
    // The row of a turn; every turn after the table's last uses the default row.
    static GameConfig getGameConfig(int turn);
    // Points of a right answer given on the frames-th frame of the choice.
    static int getSuccessScore(int frames);
    // The kinds of the answer row, slot by slot: the mystery kind (when above 0), nbCardsSame kinds drawn from
    // those still shown, and kinds absent from the formation for the other slots, in random order; random gives
    // values in [0, 1). Never more kinds than slots, and fewer when the lists run out.
    static std::vector<int> getCardKinds(int mysteryKind, const std::vector<int>& shownKinds,
                                         const std::vector<int>& formationKinds, int nbCardsSame, int slots,
                                         const std::function<double()>& random);
    // What keeps a turn's row from being played as the table means it, with a formation of that many ships and an
    // answer row of that many card slots: the formation holds the vanished ship and the decoys, the row their cards,
    // and enough kinds stay out of the formation for the other cards. Empty when the row is sound.
    static std::string turnFault(const GameConfig& row, int ships, int slots);
    // Checks every row of the table against the catalogue's formations and answer rows; each fault is logged as an
    // error and returned.
    static std::vector<std::string> checkTurnTable();

    GameMgrMemoire();
    ~GameMgrMemoire() override;

    std::string gameId() const override { return "8"; }
    // Resumes and starts the turn with the ships' fly-in.
    void startGame() override;

    // Asked by the ships and the cards.
    pf::Point getShipModelPosition(int slot) const;
    void onShipAppeared();
    bool isMysteryItem(int kind) const;
    void onSuccess();
    void onFail();
    // The kind of the first ship, in slot order, that turns into the mystery mark; -1 when none.
    int getMysteryShipInitialDraw() const;

    // State, for tests.
    int getIConfig() const { return I_CONFIG; }
    int getNbCardsSame() const { return NB_CARDS_SAME; }
    const std::string& getShipsModelAssetName() const { return SHIPS_MODEL_ASSET_NAME; }
    const std::string& getCardsModelAssetName() const { return CARDS_MODEL_ASSET_NAME; }
    int getCtrMode() const { return ctrMode; }
    bool getIsControlDown() const { return isControlDown; }
    const std::vector<std::shared_ptr<game8::MyShip>>& getShips() const { return ships; }
    const std::vector<std::shared_ptr<game8::MyCard>>& getCards() const { return cards; }
    const std::shared_ptr<AssetInstance>& getPlanet() const { return planetAsset; }
    const std::shared_ptr<AssetInstance>& getCardsModel() const { return cardsModel; }
    const pf::SpritePtr& getZoneShips() const { return zoneShips; }
    const pf::SpritePtr& getZoneCards() const { return zoneCards; }
    const pf::SpritePtr& getZonePlanet() const { return zonePlanet; }

protected:
    void buildScene() override;
    void freeScene() override;
    void initControl() override;
    void freeControl() override;
    void onPaused() override;
    void onResumed() override;
    void onReset() override;

private:
    void initGameConfig();
    void initShips();
    void drawCards();
    void drawNext();
    void freeTurn();
    void freeShips();
    void freeCards();
    void freePlanet();
    void shipsFrame(std::int32_t dt);
    void doTime(std::int32_t dt);

    void setModeShipAppear();
    void setModeWaitPlanet();
    void setModePlanet();
    void setModeShowCards();
    void setModeWaitCardChoice();
    void setModeWaitNext();
    void setModeTransNext();
    void setModeEnd();
    void doModeShipAppear(std::int32_t dt);
    void doModeWaitPlanet(std::int32_t dt);
    void doModePlanet(std::int32_t dt);
    void doModeShowCards(std::int32_t dt);
    void doModeWaitCardChoice(std::int32_t dt);
    void doModeWaitNext(std::int32_t dt);
    void doModeTransNext(std::int32_t dt);
    void doModeEnd(std::int32_t dt);

    // Installs a mode; every installation counts, so that a frame sees whether its mode was left.
    void install(std::string_view name, void (GameMgrMemoire::*operation)(std::int32_t));
    // The index round(r * (n - 1)) for n > 0.
    static int pick(int n, double r);
    // A kind taken out of the list by a pick; the list is not empty.
    static int pickOut(std::vector<int>& kinds, const std::function<double()>& random);
    double random() const;
    // The answer row's content as a clip, or null.
    std::shared_ptr<pf::MovieClip> cardsClip() const;

    int I_CONFIG = 0;
    int NB_CARDS_SAME = 0;
    std::string SHIPS_MODEL_ASSET_NAME;
    std::string CARDS_MODEL_ASSET_NAME;
    std::shared_ptr<AssetInstance> shipsModel;
    int NB_SHIPS_SLOTS = 0;
    std::vector<std::shared_ptr<game8::MyShip>> ships;
    std::shared_ptr<AssetInstance> cardsModel;
    std::vector<std::shared_ptr<game8::MyCard>> cards;
    pf::SpritePtr zoneShips;
    pf::SpritePtr zoneCards;
    pf::SpritePtr zonePlanet;
    std::unique_ptr<DepthMgr> zoneShipsDepth;
    std::shared_ptr<AssetInstance> planetAsset;
    std::vector<std::shared_ptr<game8::MyShip>> planetProcessShips;
    int ctrMode = 0;
    bool isControlDown = false;
    pf::Connection m_stageDown;
    pf::Connection m_stageUp;
    int m_modeSerial = 0;
};
