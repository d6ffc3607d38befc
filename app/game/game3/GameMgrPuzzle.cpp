/*
 * Plays puzzles one after another along a drawn level order until the clock ends the game. Each
 * tick goes through the current mode to the current level, which calls back when a part is placed,
 * the puzzle is won, its content is ready or the saucer has gone. onCurPuzzleEnd then moves to the
 * next level and requests its group, onPieceLoaded passes the loaded group on to that level, and
 * startCurPiece switches back to play. The clock is driven only by the play mode.
 */
#include "app/game/game3/GameMgrPuzzle.hpp"

#include "app/game/game3/PuzzleLevel.hpp"
#include "app/game/hud/MyPelmoHUD.hpp"
#include "framework/shell/MySystem.hpp"
#include "framework/utils/UtilsMovieClip.hpp"
#include "platform/core/Runtime.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/display/Stage.hpp"
#include "platform/events/Event.hpp"

#include <algorithm>
#include <cmath>

double GameMgrPuzzle::rateOf(int finishedPuzzles)
{
    // Two finished puzzles give 0.25, eight or more give 1, and a negative count is taken as 0.
    return std::min(1.0, static_cast<double>(std::max(finishedPuzzles, 0)) / NB_PUZZLE_PROG_MAX);
}

std::vector<int> GameMgrPuzzle::drawLevelOrder(const std::function<double()>& random)
{
    std::vector<int> left;
    for (int i = 0; i < TOTAL_LEVELS; ++i) {
        left.push_back(i);
    }
    std::vector<int> order;
    for (int k = 0; k < DRAW_N_LEVELS && !left.empty(); ++k) {
        const int last = static_cast<int>(left.size()) - 1;
        // With eight levels left, last is 7, and a random value of 0.5 gives 3.5, rounded to index
        // 4, which is level 5. The clamp keeps the index valid for values outside the expected
        // range.
        const int at = std::clamp(static_cast<int>(std::lround(random() * last)), 0, last);
        order.push_back(left[static_cast<std::size_t>(at)] + 1);
        // A picked level leaves the list, so no level comes twice in one order.
        left.erase(left.begin() + at);
    }
    return order;
}

GameMgrPuzzle::GameMgrPuzzle()
    : GameMgrFrameLevels(MyPelmoHUD::TYPE_SCORE_TIME, false)
{
}

GameMgrPuzzle::~GameMgrPuzzle()
{
    // The listeners capture this, so they must not outlive the manager.
    m_stageDown.disconnect();
    m_stageUp.disconnect();
}

void GameMgrPuzzle::init(IGameShell& host, const pf::SpritePtr& container, std::shared_ptr<SavedDatasPelmoGame> record)
{
    pf::Runtime* rt = container && container->runtime() ? container->runtime() : pf::Runtime::current();
    drawnLevels.clear();
    // The levels are made before the frame's init, because firstPieceGroup and buildScene read
    // them. Without a runtime each pick takes index 0, and the order is simply 1 to 8.
    for (const int number : drawLevelOrder([rt] { return rt ? rt->random() : 0.0; })) {
        drawnLevels.push_back(std::make_shared<game3::PuzzleLevel>(*this, number));
    }
    curLevel = 0;
    curNbPuzzleProg = 0;
    GameMgrFrameLevels::init(host, container, std::move(record));
}

void GameMgrPuzzle::reset(std::shared_ptr<SavedDatasPelmoGame> record)
{
    GameMgrFrameLevels::reset(std::move(record));
    _isControlDown = false;
    setModeInterLvl();
}

void GameMgrPuzzle::destroy()
{
    GameMgrFrameLevels::destroy();
    // The list is emptied last, since freeScene walks it to destroy the levels.
    drawnLevels.clear();
}

std::string GameMgrPuzzle::firstPieceGroup() const
{
    return drawnLevels.empty() ? std::string() : drawnLevels.front()->groupId();
}

game3::PuzzleLevel* GameMgrPuzzle::getCurLevel() const
{
    return curLevel >= 0 && curLevel < static_cast<int>(drawnLevels.size())
               ? drawnLevels[static_cast<std::size_t>(curLevel)].get()
               : nullptr;
}

// The first level comes with the game's group: built at once, at rate 0, its parts lying still.
void GameMgrPuzzle::buildScene()
{
    isFirstLvlPreloaded = true;
    addBackground(std::string(BG_ID));
    lvlContainer = std::make_shared<pf::Sprite>();
    itemsContainer = std::make_shared<pf::Sprite>();
    if (gameContainer) {
        // The level layer is added first, so the parts are drawn above it.
        gameContainer->addChild(lvlContainer);
        gameContainer->addChild(itemsContainer);
    }
    if (game3::PuzzleLevel* level = getCurLevel()) {
        level->initContent(lvlContainer, itemsContainer, true, rateOf(curNbPuzzleProg));
    }
}

void GameMgrPuzzle::freeScene()
{
    // The levels were given these layers to fill, so they are destroyed before the layers go.
    for (const auto& level : drawnLevels) {
        level->destroy();
    }
    for (pf::SpritePtr* layer : {&lvlContainer, &itemsContainer}) {
        if (*layer) {
            UtilsMovieClip::clearFromParent(**layer);
            layer->reset();
        }
    }
}

void GameMgrPuzzle::initControl()
{
    pf::Stage* stage = MySystem::stage();
    if (!stage) {
        return;
    }
    m_stageDown = stage->addEventListener(pf::EventType::PointerDown, [this](pf::Event&) {
        if (!isPause) {
            _isControlDown = true;
        }
    });
    // A release counts during a pause too; otherwise the press would seem held after the pause.
    m_stageUp = stage->addEventListener(pf::EventType::PointerUp, [this](pf::Event&) { _isControlDown = false; });
}

void GameMgrPuzzle::freeControl()
{
    m_stageDown.disconnect();
    m_stageUp.disconnect();
    // With the listeners gone no release can arrive, so the flag is cleared by hand.
    _isControlDown = false;
}

// Within the frame's reset: the current level is released and the first of the order waits for its load.
void GameMgrPuzzle::onReset()
{
    // This needs the old index, so it comes before curLevel goes back to 0.
    if (game3::PuzzleLevel* level = getCurLevel()) {
        level->reset();
    }
    curLevel = 0;
    curNbPuzzleProg = 0;
    _isControlDown = false;
    if (game3::PuzzleLevel* level = getCurLevel()) {
        level->initContent(lvlContainer, itemsContainer, false, rateOf(curNbPuzzleProg));
    }
}

void GameMgrPuzzle::startCurPiece()
{
    if (game3::PuzzleLevel* level = getCurLevel()) {
        level->startPuzzle();
    }
    setModePlay();
    // A press held over from before the start must not pick up a part at once.
    _isControlDown = false;
}

void GameMgrPuzzle::onPieceLoaded(const std::string& group)
{
    game3::PuzzleLevel* level = getCurLevel();
    // A group that is not the current level's is ignored.
    if (level && level->groupId() == group) {
        level->onContentLoaded();
    }
}

void GameMgrPuzzle::onItemPlaced()
{
    score += ITEM_SCORE;
    updateScore();
}

void GameMgrPuzzle::onCurLvlWon()
{
    score += PUZZLE_SCORE;
    updateScore();
    // Leaving the play mode stops the clock while the saucer flies off and the next level loads.
    setModeInterLvl();
}

void GameMgrPuzzle::onCurLvlReady()
{
    tryTrigger();
}

// The saucer has flown off: the level is released and the next one of the order is loaded behind the lock.
void GameMgrPuzzle::onCurPuzzleEnd()
{
    if (game3::PuzzleLevel* level = getCurLevel()) {
        level->reset();
    }
    // An empty order would make the modulo below divide by zero.
    if (drawnLevels.empty()) {
        return;
    }
    // After the eighth level the index goes from 7 back to 0, while the count of finished puzzles
    // goes on, so the rate stays at 1.
    curLevel = (curLevel + 1) % static_cast<int>(drawnLevels.size());
    ++curNbPuzzleProg;
    game3::PuzzleLevel* next = getCurLevel();
    // The level is prepared before its load is requested, so it can take onPieceLoaded even if
    // that comes at once.
    next->initContent(lvlContainer, itemsContainer, false, rateOf(curNbPuzzleProg));
    loadPiece(next->groupId());
}

double GameMgrPuzzle::random() const
{
    pf::Runtime* rt = runtime();
    return rt ? rt->random() : 0.0;
}

void GameMgrPuzzle::updateScore()
{
    if (MyPelmoHUD* h = hud()) {
        h->updateScoreCtr(score, SCORE_INERTIA);
    }
}

void GameMgrPuzzle::setModePlay()
{
    setMode("Play", [this](std::int32_t dt) { doModePlay(dt); });
}

void GameMgrPuzzle::setModeInterLvl()
{
    setMode("InterLvl", [this](std::int32_t dt) { doModeInterLvl(dt); });
}

// The clock first; the level's frame still runs in the tick that ends the play.
void GameMgrPuzzle::doModePlay(std::int32_t dt)
{
    runCountdown(dt);
    if (game3::PuzzleLevel* level = getCurLevel()) {
        level->doFrame(dt);
    }
}

void GameMgrPuzzle::doModeInterLvl(std::int32_t dt)
{
    if (game3::PuzzleLevel* level = getCurLevel()) {
        level->doFrame(dt);
    }
}
