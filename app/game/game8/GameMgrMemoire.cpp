/*
 * Plays the memory round as a chain of frame modes: ShipAppear, WaitPlanet, Planet, ShowCards,
 * WaitCardChoice, WaitNext and TransNext, which builds the next turn and goes back to ShipAppear;
 * losing the last life leads to End. A setMode method prepares a step and installs the matching
 * doMode method, which runs per frame and decides when to move on. The modes share ctrMode, whose
 * meaning changes with the mode, so a mode that uses it sets it on entry. Ships and cards call
 * back to report arrivals and answers.
 */
#include "app/game/game8/GameMgrMemoire.hpp"

#include "app/device/MobileDeviceMgr.hpp"
#include "app/game/game8/MyCard.hpp"
#include "app/game/game8/MyShip.hpp"
#include "app/game/hud/MyPelmoHUD.hpp"
#include "framework/assets/AssetInstance.hpp"
#include "framework/assets/AssetsMgr.hpp"
#include "framework/display/DepthMgr.hpp"
#include "framework/shell/MySystem.hpp"
#include "framework/utils/UtilsMovieClip.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Runtime.hpp"
#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/display/Stage.hpp"
#include "platform/events/Event.hpp"
#include "platform/movie/MovieClip.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

constexpr std::array<GameMgrMemoire::GameConfig, 7> TURNS{{
    {2, 3, 3},
    {1, 3, 3},
    {1, 3, 3},
    {0, 3, 3},
    {0, 3, 3},
    {2, 4, 3},
    {2, 4, 3},
}};
constexpr GameMgrMemoire::GameConfig DEFAULT_TURN{1, 4, 3};

// Gives null both for a missing instance and for content that cannot hold children, so callers
// test one result.
pf::DisplayObjectContainerPtr contentOf(const std::shared_ptr<AssetInstance>& instance)
{
    return instance ? std::dynamic_pointer_cast<pf::DisplayObjectContainer>(instance->content()) : nullptr;
}

// The children radix + 0, radix + 1, ... up to the first missing one.
int countSeries(const std::shared_ptr<AssetInstance>& instance, std::string_view radix)
{
    const auto content = contentOf(instance);
    int n = 0;
    // Null content ends the loop at once, so a missing asset counts as 0; children numbered 0, 1
    // and 3 count as 2.
    while (content && content->getChildByName(std::string(radix) + std::to_string(n))) {
        ++n;
    }
    return n;
}

// The series of a pooled asset's instance, the instance given back at once; 0 when the asset has none.
int countAssetSeries(const std::string& id, std::string_view radix)
{
    const auto instance = AssetsMgr::getInstance().getAssetInstance(id);
    const int n = countSeries(instance, radix);
    if (instance) {
        instance->free();
    }
    return n;
}

// The area the planet crosses; 960 by 640 applies when there is no device manager.
pf::Rectangle visibleRect()
{
    const MobileDeviceMgr* device = MobileDeviceMgr::getInstance();
    return device ? device->mobileFullscreenRect() : pf::Rectangle{0, 0, 960, 640};
}

} // namespace

GameMgrMemoire::GameConfig GameMgrMemoire::getGameConfig(int turn)
{
    return turn >= 0 && turn < static_cast<int>(TURNS.size()) ? TURNS[static_cast<std::size_t>(turn)] : DEFAULT_TURN;
}

int GameMgrMemoire::getSuccessScore(int frames)
{
    if (frames <= MIN_TIME_MAX_SCORE) {
        return SUCCESS_SCORE;
    }
    if (frames >= MAX_TIME_MIN_SCORE) {
        return MIN_SCORE;
    }
    // 150 times the linear value, then to the nearest multiple of 5, a half going up.
    const int span = MAX_TIME_MIN_SCORE - MIN_TIME_MAX_SCORE;
    // At 105 frames scaled is 37500 - 125 * 75 = 28125; then (56250 + 750) / 1500 = 38 and the
    // score is 190, the linear value being 187.5.
    const int scaled = SUCCESS_SCORE * span - (SUCCESS_SCORE - MIN_SCORE) * (frames - MIN_TIME_MAX_SCORE);
    return 5 * ((2 * scaled + 5 * span) / (10 * span));
}

// With mystery 4, shown {2, 7}, one decoy and three slots, the list becomes 4, then 2 or 7, then a
// kind from outside the formation.
std::vector<int> GameMgrMemoire::getCardKinds(int mysteryKind, const std::vector<int>& shownKinds,
                                              const std::vector<int>& formationKinds, int nbCardsSame, int slots,
                                              const std::function<double()>& random)
{
    std::vector<int> kinds;
    if (mysteryKind > 0) {
        kinds.push_back(mysteryKind);
    }
    // A copy, since pickOut removes what it draws; that keeps one entry from being dealt twice.
    std::vector<int> shown = shownKinds;
    for (int i = 0; i < nbCardsSame && !shown.empty(); ++i) {
        kinds.push_back(pickOut(shown, random));
    }
    std::vector<int> absent;
    for (int kind = 1; kind <= NB_SHIPS; ++kind) {
        if (std::find(formationKinds.begin(), formationKinds.end(), kind) == formationKinds.end()) {
            absent.push_back(kind);
        }
    }
    while (static_cast<int>(kinds.size()) < slots && !absent.empty()) {
        kinds.push_back(pickOut(absent, random));
    }
    // Drawing from the list in random order is the shuffle. When the mystery and the decoys
    // outnumber the slots, chance decides which are left out, the mystery included; turnFault
    // reports such a row.
    std::vector<int> dealt;
    while (static_cast<int>(dealt.size()) < slots && !kinds.empty()) {
        dealt.push_back(pickOut(kinds, random));
    }
    return dealt;
}

std::string GameMgrMemoire::turnFault(const GameConfig& row, int ships, int slots)
{
    const std::string formation = std::string(SHIPS_MODEL_ASSET_RADIX) + std::to_string(row.shipsModel);
    const std::string cards = std::string(CARDS_MODEL_ASSET_RADIX) + std::to_string(row.cardsModel);
    const int needed = row.nbCardsSame + 1;
    if (ships < needed || ships > NB_SHIPS) {
        return formation + " : " + std::to_string(ships) + " vaisseaux, il en faut de " + std::to_string(needed) +
               " a " + std::to_string(NB_SHIPS);
    }
    if (slots < needed) {
        return cards + " : " + std::to_string(slots) + " cartes, il en faut au moins " + std::to_string(needed);
    }
    // With two decoys, 6 slots and 10 ships, 2 kinds are free for 3 cards, which is reported; with
    // 9 ships 3 are free, which is enough.
    if (NB_SHIPS - ships < slots - needed) {
        return cards + " : " + std::to_string(slots) + " cartes pour " + std::to_string(NB_SHIPS - ships) +
               " sortes absentes de " + formation;
    }
    return {};
}

std::vector<std::string> GameMgrMemoire::checkTurnTable()
{
    std::vector<std::string> faults;
    // Runs one past the table's end so that the default row is checked too.
    for (int turn = 0; turn <= static_cast<int>(TURNS.size()); ++turn) {
        const GameConfig row = getGameConfig(turn);
        const std::string fault = turnFault(
            row,
            countAssetSeries(std::string(SHIPS_MODEL_ASSET_RADIX) + std::to_string(row.shipsModel),
                             SHIP_MODEL_ITEM_RADIX),
            countAssetSeries(std::string(CARDS_MODEL_ASSET_RADIX) + std::to_string(row.cardsModel), CARD_ITEM_RADIX));
        if (!fault.empty()) {
            const std::string line =
                "ERROR : GameMgrMemoire::checkTurnTable : tour=" + std::to_string(turn) + " ; " + fault;
            MySystem::traceAndLog(pf::Level::Error, "game8", line);
            faults.push_back(line);
        }
    }
    return faults;
}

GameMgrMemoire::GameMgrMemoire()
    : GameMgrFrame(MyPelmoHUD::TYPE_SCORE_TIME_LIFE, true)
{
}

GameMgrMemoire::~GameMgrMemoire()
{
    // Ships and cards were given the manager's address, so they are destroyed while its members
    // still exist.
    freeTurn();
}

void GameMgrMemoire::startGame()
{
    switchPause(false);
    // buildScene and onReset create the formation without installing a mode; the turn starts
    // moving here.
    setModeShipAppear();
}

// Content ready: the first turn's row, the background, the three layers and the first formation.
void GameMgrMemoire::buildScene()
{
    // Faults are logged and the returned list is dropped, so an unsound row does not stop the
    // game.
    checkTurnTable();
    I_CONFIG = 0;
    initGameConfig();
    addBackground(std::string(BG_ID));
    zoneShips = std::make_shared<pf::Sprite>();
    zoneCards = std::make_shared<pf::Sprite>();
    zonePlanet = std::make_shared<pf::Sprite>();
    if (gameContainer) {
        gameContainer->addChild(zoneShips);
        gameContainer->addChild(zoneCards);
        gameContainer->addChild(zonePlanet);
    }
    // Must exist before initShips, which creates no ships without it.
    zoneShipsDepth = std::make_unique<DepthMgr>(zoneShips);
    initShips();
}

void GameMgrMemoire::freeScene()
{
    // Ships were placed with a reference to the depth manager, so they are destroyed before it and
    // the layers go.
    freeTurn();
    for (pf::SpritePtr* zone : {&zoneShips, &zoneCards, &zonePlanet}) {
        if (*zone) {
            UtilsMovieClip::clearFromParent(**zone);
            zone->reset();
        }
    }
    zoneShipsDepth.reset();
}

void GameMgrMemoire::initControl()
{
    pf::Stage* stage = MySystem::stage();
    if (!stage) {
        return;
    }
    // The listeners just record the pointer's state; doModeWaitCardChoice reads it on its next
    // frame.
    m_stageDown = stage->addEventListener(pf::EventType::PointerDown, [this](pf::Event&) { isControlDown = true; });
    m_stageUp = stage->addEventListener(pf::EventType::PointerUp, [this](pf::Event&) { isControlDown = false; });
}

void GameMgrMemoire::freeControl()
{
    m_stageDown.disconnect();
    m_stageUp.disconnect();
    isControlDown = false;
}

void GameMgrMemoire::onPaused()
{
    for (const auto& ship : ships) {
        ship->switchPause(true);
    }
    for (const auto& card : cards) {
        card->switchPause(true);
    }
    if (cardsModel) {
        UtilsMovieClip::recursiveStop(*cardsModel);
    }
}

void GameMgrMemoire::onResumed()
{
    // A press from before the pause does not count as an answer; the player has to press again.
    isControlDown = false;
    for (const auto& ship : ships) {
        ship->switchPause(false);
    }
    for (const auto& card : cards) {
        card->switchPause(false);
    }
    const auto clip = cardsClip();
    // A row at its last frame has finished opening and stays stopped.
    if (cardsModel && !(clip && clip->currentFrame() >= clip->totalFrames())) {
        UtilsMovieClip::recursivePlay(*cardsModel);
    }
}

void GameMgrMemoire::onReset()
{
    freeTurn();
    I_CONFIG = 0;
    ctrMode = 0;
    isControlDown = false;
    // A reset can interrupt TransNext, which leaves these two layers partly faded.
    for (const pf::SpritePtr& zone : {zoneShips, zoneCards}) {
        if (zone) {
            zone->setAlpha(1);
        }
    }
    // initShips loads the formation whose name initGameConfig derives from I_CONFIG, so this order
    // matters.
    initGameConfig();
    initShips();
}

pf::Point GameMgrMemoire::getShipModelPosition(int slot) const
{
    const auto content = contentOf(shipsModel);
    const auto item =
        content ? content->getChildByName(std::string(SHIP_MODEL_ITEM_RADIX) + std::to_string(slot)) : nullptr;
    return item ? pf::Point{item->x(), item->y()} : pf::Point{};
}

// ctrMode counts arrivals during ShipAppear; a call in another mode would disturb that mode's
// counter.
void GameMgrMemoire::onShipAppeared()
{
    ++ctrMode;
}

bool GameMgrMemoire::isMysteryItem(int kind) const
{
    // Requiring a positive kind keeps the -1 of a formation without a mystery from matching.
    return kind > 0 && kind == getMysteryShipInitialDraw();
}

int GameMgrMemoire::getMysteryShipInitialDraw() const
{
    // A negative next draw marks the ship that turns into the mystery; its initial draw is the
    // kind to recall.
    for (const auto& ship : ships) {
        if (ship->nextDraw() < 0) {
            return ship->initialDraw();
        }
    }
    return -1;
}

void GameMgrMemoire::onSuccess()
{
    // ctrMode still holds the frame of the choice; setModeWaitNext sets it to 0, so scoring comes
    // first.
    score += getSuccessScore(ctrMode);
    if (MyPelmoHUD* h = hud()) {
        h->updateScoreCtr(score, SCORE_INERTIA);
    }
    setModeWaitNext();
}

void GameMgrMemoire::onFail()
{
    // While lives remain the mode is not reinstalled, so ctrMode keeps counting and a right answer
    // after a wrong one is scored from the start of the choice.
    --life;
    if (life >= 0) {
        if (MyPelmoHUD* h = hud()) {
            h->updateLifeCtr(life, true, true);
        }
    }
    if (life <= 0) {
        setModeEnd();
    }
}

void GameMgrMemoire::initGameConfig()
{
    const GameConfig row = getGameConfig(I_CONFIG);
    NB_CARDS_SAME = row.nbCardsSame;
    // Turn 5, with the row {2, 4, 3}, gives game8_model4 and game8_model_picto3.
    SHIPS_MODEL_ASSET_NAME = std::string(SHIPS_MODEL_ASSET_RADIX) + std::to_string(row.shipsModel);
    CARDS_MODEL_ASSET_NAME = std::string(CARDS_MODEL_ASSET_RADIX) + std::to_string(row.cardsModel);
}

// The formation's slots each get a ship of a kind of its own; one ship, drawn at random, turns into the mystery.
void GameMgrMemoire::initShips()
{
    shipsModel = AssetsMgr::getInstance().getAssetInstance(SHIPS_MODEL_ASSET_NAME);
    // Capped at NB_SHIPS because each slot takes a kind out of a list of that length; a 13th draw
    // would find it empty.
    NB_SHIPS_SLOTS = zoneShipsDepth ? std::min(countSeries(shipsModel, SHIP_MODEL_ITEM_RADIX), NB_SHIPS) : 0;
    const auto draw = [this] { return random(); };
    std::vector<int> kinds;
    for (int kind = 1; kind <= NB_SHIPS; ++kind) {
        kinds.push_back(kind);
    }
    for (int slot = 0; slot < NB_SHIPS_SLOTS; ++slot) {
        auto ship = std::make_shared<game8::MyShip>(*this);
        ship->initInZone(zoneShips, *zoneShipsDepth, pickOut(kinds, draw), slot);
        ships.push_back(std::move(ship));
    }
    if (ships.empty()) {
        return;
    }
    const int mystery = pick(static_cast<int>(ships.size()), random());
    for (int i = 0; i < static_cast<int>(ships.size()); ++i) {
        auto& ship = ships[static_cast<std::size_t>(i)];
        if (i == mystery) {
            ship->setNextDrawAsMystery();
        } else {
            // Keeping its own kind as next draw lets the planet call swapNextDraw on every ship
            // alike.
            ship->setNextDrawAs(ship->initialDraw());
        }
    }
}

// The row holds the vanished ship's kind, NB_CARDS_SAME kinds still on screen and kinds absent from the formation
// for the other slots, in random order.
void GameMgrMemoire::drawCards()
{
    cardsModel = AssetsMgr::getInstance().getAssetInstance(CARDS_MODEL_ASSET_NAME);
    if (!cardsModel) {
        return;
    }
    if (zoneCards) {
        zoneCards->addChild(cardsModel);
    }
    UtilsMovieClip::recursivePlay(*cardsModel);

    const int mystery = getMysteryShipInitialDraw();
    std::vector<int> shown;
    std::vector<int> formation;
    for (const auto& ship : ships) {
        formation.push_back(ship->initialDraw());
        // Kinds within a formation are distinct, so comparing kinds singles out one ship.
        if (ship->initialDraw() != mystery) {
            shown.push_back(ship->nextDraw());
        }
    }
    const std::vector<int> kinds = getCardKinds(mystery, shown, formation, NB_CARDS_SAME,
                                                countSeries(cardsModel, CARD_ITEM_RADIX), [this] { return random(); });
    const auto content = contentOf(cardsModel);
    // kinds has at most as many entries as the row has slots and is empty without content, so
    // content is not null inside the loop.
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        auto zone = std::dynamic_pointer_cast<pf::DisplayObjectContainer>(
            content->getChildByName(std::string(CARD_ITEM_RADIX) + std::to_string(i)));
        cards.push_back(std::make_shared<game8::MyCard>(*this, kinds[i], zone));
    }
}

void GameMgrMemoire::drawNext()
{
    freeTurn();
    // TransNext ends with both layers at alpha 0; without this the new ships would fly in unseen.
    for (const pf::SpritePtr& zone : {zoneShips, zoneCards}) {
        if (zone) {
            zone->setAlpha(1);
        }
    }
    ++I_CONFIG;
    initGameConfig();
    initShips();
    setModeShipAppear();
}

void GameMgrMemoire::freeTurn()
{
    freeShips();
    freeCards();
    freePlanet();
}

void GameMgrMemoire::freeShips()
{
    // This list shares ownership of the ships, so destroyed ships would live on in it if it were
    // not emptied.
    planetProcessShips.clear();
    for (const auto& ship : ships) {
        ship->destroy();
    }
    ships.clear();
    NB_SHIPS_SLOTS = 0;
    if (shipsModel) {
        UtilsMovieClip::free(*shipsModel);
        shipsModel->free();
        shipsModel.reset();
    }
}

void GameMgrMemoire::freeCards()
{
    // Cards sit in the row's slots with instances of their own, which go back before the row does.
    for (const auto& card : cards) {
        card->destroy();
    }
    cards.clear();
    if (cardsModel) {
        UtilsMovieClip::free(*cardsModel);
        cardsModel->free();
        cardsModel.reset();
    }
}

// Called at the end of the crossing and again by freeTurn, which covers a crossing cut short by a
// reset.
void GameMgrMemoire::freePlanet()
{
    if (planetAsset) {
        UtilsMovieClip::free(*planetAsset);
        planetAsset->free();
        planetAsset.reset();
    }
}

void GameMgrMemoire::shipsFrame(std::int32_t dt)
{
    for (const auto& ship : ships) {
        ship->doFrame(dt);
    }
}

// The countdown; a play ended within this tick (the game paused by the game over) sends no more time.
void GameMgrMemoire::doTime(std::int32_t dt)
{
    if (!isPause) {
        runCountdown(dt);
    }
}

void GameMgrMemoire::install(std::string_view name, void (GameMgrMemoire::*operation)(std::int32_t))
{
    // Unlike a comparison of names, the count also reveals a mode that was left and entered again.
    ++m_modeSerial;
    setMode(name, [this, operation](std::int32_t dt) { (this->*operation)(dt); });
}

void GameMgrMemoire::setModeShipAppear()
{
    // Set to 0 before the ships start, so an arrival reported from within appear() still counts.
    ctrMode = 0;
    install("ShipAppear", &GameMgrMemoire::doModeShipAppear);
    for (const auto& ship : ships) {
        ship->appear();
    }
}

void GameMgrMemoire::doModeShipAppear(std::int32_t dt)
{
    shipsFrame(dt);
    // An empty formation matches at once, 0 == 0, and the turn goes on.
    if (ctrMode == static_cast<int>(ships.size())) {
        setModeWaitPlanet();
    }
    doTime(dt);
}

void GameMgrMemoire::setModeWaitPlanet()
{
    // More ships give more time to memorise: 5 ships make 30 + 30 * 5 = 180.
    ctrMode = DELAY_WAIT_PLANET + DELAY_WAIT_PLANET_PER_I * NB_SHIPS_SLOTS;
    install("WaitPlanet", &GameMgrMemoire::doModeWaitPlanet);
}

void GameMgrMemoire::doModeWaitPlanet(std::int32_t dt)
{
    shipsFrame(dt);
    // Tested before the decrement, so a start value of 180 leaves the mode on the 181st frame.
    const bool due = ctrMode <= 0;
    --ctrMode;
    if (due) {
        setModePlanet();
    }
    doTime(dt);
}

void GameMgrMemoire::setModePlanet()
{
    install("Planet", &GameMgrMemoire::doModePlanet);
    // A working copy: ships leave it as the planet reaches them, while the formation itself stays
    // whole.
    planetProcessShips = ships;
    planetAsset = AssetsMgr::getInstance().getAssetInstance(std::string(PLANET_ASSET_NAME));
    if (!planetAsset) {
        return;
    }
    if (zonePlanet) {
        zonePlanet->addChild(planetAsset);
    }
    const auto content = contentOf(shipsModel);
    const auto path = content ? content->getChildByName(PLANET_MODEL_ITEM_NAME) : nullptr;
    planetAsset->setY(path ? path->y() : 0);
    // Starts just outside the right edge, taking x as the picture's centre; doModePlanet ends the
    // crossing by the same half width on the left.
    planetAsset->setX(visibleRect().right() + planetAsset->width() / 2);
}

void GameMgrMemoire::doModePlanet(std::int32_t dt)
{
    shipsFrame(dt);
    // Without a planet, minus infinity lies left of everything, so the ships swap and the mode
    // ends in a single frame.
    const double planetX = planetAsset ? planetAsset->x() - PLANET_SPEED : -std::numeric_limits<double>::infinity();
    if (planetAsset) {
        planetAsset->setX(planetX);
    }
    // Walks from the back, erasing as it goes. std::next(it).base() is the forward iterator to the
    // ship just swapped; erase returns its successor, which as a reverse iterator designates the
    // ship before. With {A, B, C} and B erased, the walk continues at A.
    for (auto it = planetProcessShips.rbegin(); it != planetProcessShips.rend();) {
        // The planet moves in steps of 32, so the test is for reached or passed: a step from 510
        // to 478 swaps a ship at 500.
        if ((*it)->x() >= planetX) {
            (*it)->swapNextDraw();
            it = decltype(it)(planetProcessShips.erase(std::next(it).base()));
        } else {
            ++it;
        }
    }
    const double halfWidth = planetAsset ? planetAsset->width() / 2 : 0;
    if (planetX < visibleRect().left() - halfWidth) {
        freePlanet();
        setModeShowCards();
    }
    doTime(dt);
}

void GameMgrMemoire::setModeShowCards()
{
    install("ShowCards", &GameMgrMemoire::doModeShowCards);
    drawCards();
}

void GameMgrMemoire::doModeShowCards(std::int32_t dt)
{
    shipsFrame(dt);
    const auto clip = cardsClip();
    // A row that is no clip has no opening to wait for, so the choice starts on the first frame.
    if (!clip || clip->currentFrame() >= clip->totalFrames()) {
        if (cardsModel) {
            UtilsMovieClip::recursiveStop(*cardsModel);
        }
        setModeWaitCardChoice();
    }
    doTime(dt);
}

void GameMgrMemoire::setModeWaitCardChoice()
{
    // A finger held down since before the choice must not pick a card.
    isControlDown = false;
    ctrMode = 0;
    install("WaitCardChoice", &GameMgrMemoire::doModeWaitCardChoice);
}

void GameMgrMemoire::doModeWaitCardChoice(std::int32_t dt)
{
    // Judging a card can change the mode or pause the game; this value tells whether the call
    // still belongs to the current mode.
    const int serial = m_modeSerial;
    ++ctrMode;
    shipsFrame(dt);
    if (isControlDown) {
        // The copy keeps the cards alive and the loop valid if an answer leads to the list being
        // emptied.
        const auto judged = cards;
        for (const auto& card : judged) {
            // A held pointer is tested again on each frame; a card already judged ignores it, so
            // one wrong card costs one life however long the press lasts.
            card->testHitAndValidate();
            if (serial != m_modeSerial || isPause) {
                break;
            }
        }
    }
    if (serial == m_modeSerial) {
        doTime(dt);
    }
}

void GameMgrMemoire::setModeWaitNext()
{
    ctrMode = 0;
    install("WaitNext", &GameMgrMemoire::doModeWaitNext);
}

void GameMgrMemoire::doModeWaitNext(std::int32_t dt)
{
    shipsFrame(dt);
    // Tested before the increment, so the mode ends on the 101st frame; the countdown keeps
    // running meanwhile.
    const bool due = ctrMode >= DELAY_WAIT_NEXT;
    ++ctrMode;
    if (due) {
        setModeTransNext();
    }
    doTime(dt);
}

void GameMgrMemoire::setModeTransNext()
{
    ctrMode = 0;
    install("TransNext", &GameMgrMemoire::doModeTransNext);
}

void GameMgrMemoire::doModeTransNext(std::int32_t dt)
{
    // The ships get no frame call here. Frame 3 of 15 gives alpha 0.8; frame 15 gives 0 and starts
    // the next turn.
    ++ctrMode;
    const double alpha = 1 - std::min(static_cast<double>(ctrMode) / DELAY_TRANS_NEXT, 1.0);
    for (const pf::SpritePtr& zone : {zoneShips, zoneCards}) {
        if (zone) {
            zone->setAlpha(alpha);
        }
    }
    if (ctrMode >= DELAY_TRANS_NEXT) {
        drawNext();
    }
    doTime(dt);
}

void GameMgrMemoire::setModeEnd()
{
    install("End", &GameMgrMemoire::doModeEnd);
}

void GameMgrMemoire::doModeEnd(std::int32_t dt)
{
    // No countdown runs here, so the clock stands still after the last life.
    shipsFrame(dt);
}

int GameMgrMemoire::pick(int n, double r)
{
    // For n = 5 and r = 0.9, 3.6 rounds to 4. Rounding gives the end indices half the share of an
    // inner one: for n = 3, r below 0.25 gives 0, and from 0.25 to just under 0.75 gives 1.
    return std::clamp(static_cast<int>(std::lround(r * (n - 1))), 0, n - 1);
}

int GameMgrMemoire::pickOut(std::vector<int>& kinds, const std::function<double()>& random)
{
    const auto at = kinds.begin() + pick(static_cast<int>(kinds.size()), random());
    const int kind = *at;
    kinds.erase(at);
    return kind;
}

double GameMgrMemoire::random() const
{
    pf::Runtime* rt = runtime();
    // Without a runtime the draws are fixed: ship kinds run 1, 2, 3 in slot order and slot 0 holds
    // the mystery.
    return rt ? rt->random() : 0.0;
}

std::shared_ptr<pf::MovieClip> GameMgrMemoire::cardsClip() const
{
    return cardsModel ? std::dynamic_pointer_cast<pf::MovieClip>(cardsModel->content()) : nullptr;
}
