/*
 * Runs a spot-the-difference play as a sequence of card pairs. init draws the order, initCard
 * builds a pair, and play begins once both cards are idle and onCardReady triggers it. On each
 * tick beforeTick turns a release into a short-lived click for the cards, which report back
 * through onDiffFound and onError. Reaching the goal starts the final animation; onCardLeaveEnd
 * then loads the next pair, which comes back through onPieceLoaded. Both modes tick the cards, but
 * only Play also runs the countdown.
 */
#include "app/game/game5/GameMgrDifference.hpp"

#include "app/game/game5/MyLeftCard.hpp"
#include "app/game/game5/MyRightCard.hpp"
#include "app/game/hud/MyPelmoHUD.hpp"
#include "app/shell/datas/SavedDatasPelmoGame.hpp"
#include "framework/assets/AssetInstance.hpp"
#include "framework/assets/AssetsMgr.hpp"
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
#include <charconv>
#include <cmath>

// Rounding gives the two end indices half the share of the inner ones: with n = 7, r below 1/12
// gives 0, while r from 1/12 up to 1/4 gives 1. An empty list also gives 0, which is no valid
// index there, so drawCardsOrder tests for emptiness before it draws again.
int GameMgrDifference::pick(int n, double r)
{
    return std::clamp(static_cast<int>(std::lround(r * (n - 1))), 0, std::max(n - 1, 0));
}

// Draws without replacement from numbers that start at 0 and stores them plus 1. As NB_DRAW_CARDS
// equals NB_CARDS, the result holds each id from 1 to 7 once.
std::vector<int> GameMgrDifference::drawCardsOrder(const std::optional<std::string>& lastPlayed,
                                                   const std::function<double()>& random)
{
    std::vector<int> numbers;
    for (int i = 0; i < NB_CARDS; ++i) {
        numbers.push_back(i);
    }
    const auto takeOut = [&numbers, &random] {
        const auto at = numbers.begin() + pick(static_cast<int>(numbers.size()), random());
        const int number = *at;
        numbers.erase(at);
        return number;
    };
    std::vector<int> order;
    int last = 0;
    if (lastPlayed) {
        const char* begin = lastPlayed->data();
        const char* end = begin + lastPlayed->size();
        // Text that does not start with a number, or a number too large for an int, counts as no
        // last card. Text after the number is ignored, so 3x reads as 3.
        if (std::from_chars(begin, end, last).ec != std::errc{}) {
            last = 0;
        }
    }
    if (last >= 1 && last <= NB_CARDS) {
        const int i = last - 1;
        // The list still runs from 0 to 6 here, so index and value agree. With last 4 the value 3
        // is taken out, and r = 0.5 then picks index 3 of 0 1 2 4 5 6, which is 4, so card 5 comes
        // first.
        numbers.erase(numbers.begin() + i);
        order.push_back(takeOut() + 1);
        // The last played card rejoins the later draws. The list has lost two numbers by now, so
        // for last 7 the index 6 lies beyond its size of 5 and the bound puts the number at the
        // end.
        numbers.insert(numbers.begin() + std::min(i, static_cast<int>(numbers.size())), i);
    }
    while (static_cast<int>(order.size()) < NB_DRAW_CARDS && !numbers.empty()) {
        order.push_back(takeOut() + 1);
    }
    return order;
}

// Four cards done give 0.5, and from eight on the rate stays at 1, however often the order starts
// over.
double GameMgrDifference::progressRate(int cardsDone)
{
    return std::min(1.0, static_cast<double>(cardsDone) / NB_CARDS_PROG_MAX);
}

GameMgrDifference::GameMgrDifference()
    : GameMgrFrameLevels(MyPelmoHUD::TYPE_SCORE_TIME_LIFE, true)
{
}

GameMgrDifference::~GameMgrDifference()
{
    // The cards were given a reference to this manager in their init, so they are destroyed before
    // it goes.
    for (const auto& card : {std::shared_ptr<game5::MyCard>(leftCard), std::shared_ptr<game5::MyCard>(rightCard)}) {
        if (card) {
            card->destroy();
        }
    }
}

void GameMgrDifference::init(IGameShell& host, const pf::SpritePtr& container,
                             std::shared_ptr<SavedDatasPelmoGame> record)
{
    // The record is read before it is moved into the frame's init, and the order is drawn before
    // that call because firstPieceGroup depends on it. With no runtime each draw is 0, so without
    // a last card the ids come out in rising order.
    const auto last = record ? record->getKeyValue(FIELD_LAST_PLAYED_CARD) : std::nullopt;
    pf::Runtime* rt = container && container->runtime() ? container->runtime() : pf::Runtime::current();
    drawnCardsId = drawCardsOrder(last, [rt] { return rt ? rt->random() : 0.0; });
    curCardInd = 0;
    curNbCardsProg = 0;
    GameMgrFrameLevels::init(host, container, std::move(record));
}

// Falls back to card 1 when the order is empty, as it is before init and after freeScene.
int GameMgrDifference::getCurCardId() const
{
    return curCardInd >= 0 && curCardInd < static_cast<int>(drawnCardsId.size())
               ? drawnCardsId[static_cast<std::size_t>(curCardInd)]
               : 1;
}

std::string GameMgrDifference::groupOf(int cardId)
{
    return std::string(LEVEL_GROUP_RADIX) + std::to_string(cardId);
}

std::string GameMgrDifference::firstPieceGroup() const
{
    return groupOf(drawnCardsId.empty() ? 1 : drawnCardsId.front());
}

double GameMgrDifference::random()
{
    pf::Runtime* rt = runtime();
    return rt ? rt->random() : 0.0;
}

// Content ready: the background and the first pair, which waits still; from now on every pair slides in.
void GameMgrDifference::buildScene()
{
    addBackground(std::string(BG_ID));
    initCard();
    // Raised after initCard, because the cards receive the flag there.
    isFirstLvlPreloaded = true;
}

void GameMgrDifference::freeScene()
{
    freeCards();
    freeJauge();
    drawnCardsId.clear();
}

void GameMgrDifference::initControl()
{
    pf::Stage* stage = MySystem::stage();
    if (!stage) {
        return;
    }
    m_stageDown = stage->addEventListener(pf::EventType::PointerDown, [this](pf::Event&) { isControlDown = true; });
    // A release only leaves a mark, which beforeTick picks up, so a quick tap that falls between
    // two ticks is not lost.
    m_stageUp = stage->addEventListener(pf::EventType::PointerUp, [this](pf::Event&) {
        isControlDown = false;
        wasControlDown = true;
    });
}

void GameMgrDifference::freeControl()
{
    m_stageDown.disconnect();
    m_stageUp.disconnect();
    isControlDown = false;
    wasControlDown = false;
    _isControlClicked = false;
}

void GameMgrDifference::beforeTick()
{
    // If the pointer is down again before the tick, the mark is kept and the click comes after the
    // next release. Two quick taps can therefore count as one click.
    if (wasControlDown && !isControlDown) {
        _isControlClicked = true;
        wasControlDown = false;
    } else {
        _isControlClicked = false;
    }
}

void GameMgrDifference::onResumed()
{
    isControlDown = false;
    _isControlClicked = false;
}

// Play again: the same order from its first card, which the frame then loads again.
void GameMgrDifference::onReset()
{
    freeCards();
    curCardInd = 0;
    curNbCardsProg = 0;
    ctrDiff = 0;
    _isControlClicked = false;
    wasControlDown = false;
}

void GameMgrDifference::startCurPiece()
{
    if (leftCard) {
        leftCard->startCard();
    }
    if (rightCard) {
        rightCard->startCard();
    }
    // Stored when the pair starts, so a card left halfway still counts as the last played one at
    // the next draw.
    if (savedDatas) {
        savedDatas->setKeyValue(std::string(FIELD_LAST_PLAYED_CARD), std::to_string(getCurCardId()));
    }
    setModePlay();
}

void GameMgrDifference::onPieceLoaded(const std::string&)
{
    // This mode ticks the cards without the countdown, so the slide-in costs no playing time.
    setModeInterWait();
    initCard();
}

void GameMgrDifference::initCard()
{
    freeCards();
    if (!gameContainer) {
        return;
    }
    const int id = getCurCardId();
    leftCard = std::make_shared<game5::MyLeftCard>();
    rightCard = std::make_shared<game5::MyRightCard>();
    m_cardsGroup = groupOf(id);
    leftCard->setX(CARD_LEFT_POSITION.x);
    leftCard->setY(CARD_LEFT_POSITION.y);
    rightCard->setX(CARD_RIGHT_POSITION.x);
    rightCard->setY(CARD_RIGHT_POSITION.y);
    gameContainer->addChild(leftCard);
    gameContainer->addChild(rightCard);
    leftCard->init(*this, id, isFirstLvlPreloaded);
    rightCard->init(*this, id, isFirstLvlPreloaded);
    // The right card draws the differences and the left one takes them over, so an index given to
    // onDiffFound can be used on both.
    leftCard->setDiffs(rightCard->drawDiffs(progressRate(curNbCardsProg)));
    leftCard->setGoalNbDiffs(rightCard->goalNbDiffs());

    ctrDiff = 0;
    // freeCards leaves the gauge alone, so the old one stays up while the next pair loads and is
    // replaced here.
    freeJauge();
    // The asset is chosen by the goal, so 5 differences ask for game5_jauge5. If it cannot be had,
    // a warning is logged and the pair is played without a gauge.
    const std::string jaugeId = std::string(JAUGE_ASSET_RADIX) + std::to_string(rightCard->goalNbDiffs());
    jauge = AssetsMgr::getInstance().getAssetInstance(jaugeId);
    if (jauge) {
        jauge->setX(JAUGE_POSITION.x);
        jauge->setY(JAUGE_POSITION.y);
        gameContainer->addChild(jauge);
    } else {
        const std::string line = "WARNING : GameMgrDifference::initCard : pas de jauge " + jaugeId + " ; aucune jauge";
        MySystem::traceAndLog(pf::Level::Warning, "game5", line);
    }
    updateJauge();
}

// The cards are detached and released before their group is freed. Clearing m_cardsGroup keeps a
// repeated call from freeing the same group twice.
void GameMgrDifference::freeCards()
{
    for (const auto& card : {std::shared_ptr<game5::MyCard>(leftCard), std::shared_ptr<game5::MyCard>(rightCard)}) {
        if (card) {
            card->destroy();
            UtilsMovieClip::clearFromParent(*card);
        }
    }
    leftCard.reset();
    rightCard.reset();
    if (!m_cardsGroup.empty()) {
        freePieceGroup(m_cardsGroup);
        m_cardsGroup.clear();
    }
}

void GameMgrDifference::freeJauge()
{
    if (jauge) {
        UtilsMovieClip::free(*jauge);
        jauge->free();
        jauge.reset();
    }
}

// Tokens fill by count, not by which difference was found: a goal of 3 with 2 found puts mc0 and
// mc1 on frame 2 and mc2 on frame 1. Without a gauge the loop does not run.
void GameMgrDifference::updateJauge()
{
    const auto content = jauge ? std::dynamic_pointer_cast<pf::DisplayObjectContainer>(jauge->content()) : nullptr;
    const int goal = rightCard ? rightCard->goalNbDiffs() : 0;
    for (int i = 0; content && i < goal; ++i) {
        const auto token = content->findChild<pf::MovieClip>(std::string(JAUGE_TOKEN_RADIX) + std::to_string(i));
        if (token) {
            token->gotoAndStop(i < ctrDiff ? 2 : 1);
        }
    }
}

void GameMgrDifference::onDiffFound(int index)
{
    const auto left = leftCard;
    const auto right = rightCard;
    if (!left || !right) {
        return;
    }
    left->discover(index);
    right->discover(index);
    ++ctrDiff;
    // PUZZLE_SCORE is 0, so the last find is worth 50 like the others and a goal of 3 brings 150
    // in all. Leaving Play stops the countdown while the pair animates out.
    if (ctrDiff >= right->goalNbDiffs()) {
        score += ITEM_SCORE + PUZZLE_SCORE;
        left->startFinal();
        right->startFinal();
        setModeInterWait();
    } else {
        score += ITEM_SCORE;
    }
    updateJauge();
    if (MyPelmoHUD* h = hud()) {
        h->updateScoreCtr(score, SCORE_INERTIA);
    }
}

// The reporting card passes itself so that its partner can be found; only the partner is told from
// here. Life stops at 0.
void GameMgrDifference::onError(game5::MyCard& card)
{
    life = std::max(life - 1, 0);
    const std::shared_ptr<game5::MyCard> other =
        &card == leftCard.get() ? std::shared_ptr<game5::MyCard>(rightCard) : std::shared_ptr<game5::MyCard>(leftCard);
    if (MyPelmoHUD* h = hud()) {
        h->updateLifeCtr(life, true, true);
    }
    if (other) {
        other->onError();
    }
}

void GameMgrDifference::onErrorEnd(game5::MyCard& card)
{
    const std::shared_ptr<game5::MyCard> other =
        &card == leftCard.get() ? std::shared_ptr<game5::MyCard>(rightCard) : std::shared_ptr<game5::MyCard>(leftCard);
    if (other) {
        other->onErrorEnd();
    }
}

bool GameMgrDifference::bothIdle() const
{
    return leftCard && rightCard && leftCard->isIDLE() && rightCard->isIDLE();
}

// While the other card is still busy nothing happens, so play is triggered by the later of the two
// reports.
void GameMgrDifference::onCardReady()
{
    if (bothIdle()) {
        tryTriggerCurCards();
    }
}

// The pair has left: the next card of the order, loaded behind the input lock.
void GameMgrDifference::onCardLeaveEnd()
{
    // The first card to finish finds its partner still moving and returns. After the second,
    // freeCards empties both pointers, so a further report stops here too.
    if (!bothIdle()) {
        return;
    }
    setModeVoid();
    freeCards();
    ++curNbCardsProg;
    // Index 6 of seven cards is followed by 0, while curNbCardsProg goes on counting, so a second
    // round does not fall back to the starting rate.
    curCardInd = drawnCardsId.empty() ? 0 : (curCardInd + 1) % static_cast<int>(drawnCardsId.size());
    loadPiece(groupOf(getCurCardId()));
}

void GameMgrDifference::setModePlay()
{
    setMode("Play", [this](std::int32_t dt) { doModePlay(dt); });
}

void GameMgrDifference::setModeInterWait()
{
    setMode("InterWait", [this](std::int32_t dt) { doModeInterWait(dt); });
}

void GameMgrDifference::doModePlay(std::int32_t dt)
{
    runCountdown(dt);
    const auto left = leftCard;
    const auto right = rightCard;
    if (left) {
        left->doFrame(dt);
    }
    if (right) {
        right->doFrame(dt);
    }
}

void GameMgrDifference::doModeInterWait(std::int32_t dt)
{
    // The copies keep both cards alive through the tick, since a card's frame may lead to
    // onCardLeaveEnd, which resets leftCard and rightCard.
    const auto left = leftCard;
    const auto right = rightCard;
    if (left) {
        left->doFrame(dt);
    }
    if (right) {
        right->doFrame(dt);
    }
}
