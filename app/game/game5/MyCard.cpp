/*
 * Runs one card as a small state machine: doFrame calls the current mode's method once per tick,
 * and the setMode functions swap that method together with its name. The entrance and exit slides
 * and an error end by choosing the next mode first and calling the manager afterwards, so the
 * manager's callback may start another mode. Clicks are matched against diffs, which drawDiffs
 * fills and discover shortens. The picture and the error clip are borrowed instances, so destroy
 * puts the picture back to neutral before releasing it.
 */
#include "app/game/game5/MyCard.hpp"

#include "app/game/game5/GameMgrDifference.hpp"
#include "framework/assets/AssetDesc.hpp"
#include "framework/assets/AssetInstance.hpp"
#include "framework/assets/AssetsMgr.hpp"
#include "framework/shell/MySystem.hpp"
#include "framework/utils/UtilsMovieClip.hpp"
#include "platform/core/Log.hpp"
#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/display/Stage.hpp"
#include "platform/movie/MovieClip.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace game5 {

namespace {

// Builds the child names shared by areas, tap shapes and circles: 0 gives "mc0", 12 gives "mc12".
std::string numbered(int i)
{
    return std::string(MyCard::CONTENT_RADIX) + std::to_string(i);
}

} // namespace

int MyCard::goalFor(int nbActive, double rate)
{
    // NaN would pass through clamp and make the int conversion undefined, so it counts as rate 0.
    // With 7 active differences, rate 0.5 gives floor(3 + 2 + 0.5) = 5.
    const double r = std::clamp(std::isnan(rate) ? 0.0 : rate, 0.0, 1.0);
    const int goal = static_cast<int>(std::floor(NB_DIFFS_MIN + (NB_DIFFS - NB_DIFFS_MIN) * r + 0.5));
    return std::min(nbActive, goal);
}

MyCard::MyCard() = default;

MyCard::~MyCard()
{
    // A virtual call from a destructor stops at MyCard's version, so a subclass's own steps run
    // only through an explicit destroy() beforehand.
    destroy();
}

void MyCard::init(GameMgrDifference& manager, int cardId, bool slideIn)
{
    gMgr = &manager;
    asset = AssetsMgr::getInstance().getAssetInstance(std::string(CARD_ASSET_RADIX) + std::to_string(cardId));
    if (asset) {
        addChild(asset);
        for (std::string_view hidden : {"mcMasks", "mcHits"}) {
            if (const auto p = part(hidden)) {
                p->setVisible(false);
            }
        }
        for (std::string_view circles : {"mcCirclesA", "mcCirclesB"}) {
            if (const auto p = part(circles)) {
                // The circles are hidden one by one while their container keeps its visibility, so
                // discover can show a single one.
                for (int i = 0; i < p->numChildren(); ++i) {
                    p->getChildAt(i)->setVisible(false);
                }
            }
        }
    }
    if (slideIn) {
        setModeInitTrans();
    } else {
        setModePlay();
    }
}

std::shared_ptr<pf::DisplayObjectContainer> MyCard::part(std::string_view name) const
{
    // Null covers three cases alike: no picture, content that is not a container, and no container
    // child of that name.
    const auto content = asset ? std::dynamic_pointer_cast<pf::DisplayObjectContainer>(asset->content()) : nullptr;
    return content ? content->findChild<pf::DisplayObjectContainer>(name) : nullptr;
}

int MyCard::countParts(std::string_view partName) const
{
    const auto p = part(partName);
    int n = 0;
    // Counting stops at the first gap: with mc0, mc1 and mc3 the result is 2, so mc3 is never
    // drawn as a difference.
    while (p && p->getChildByName(numbered(n))) {
        ++n;
    }
    return n;
}

std::vector<int> MyCard::drawDiffs(double rate)
{
    const int m = countParts("mcMasks");
    if (m < NB_DIFFS_MIN) {
        const auto desc = asset ? asset->desc() : nullptr;
        const std::string line = "WARNING : MyCard::drawDiffs : carte=" + (desc ? desc->id : std::string("?")) +
                                 " ; zones=" + std::to_string(m) + " ; moins de " + std::to_string(NB_DIFFS_MIN) +
                                 " differences";
        MySystem::traceAndLog(pf::Level::Warning, "game5", line);
    }
    // A card with 9 areas activates 7 of them; one with 2 activates both, and goalFor then caps
    // the goal at 2.
    const int n = std::min(m, NB_DIFFS);
    _goalNbDiffs = goalFor(n, rate);
    std::vector<int> areas;
    for (int i = 0; i < m; ++i) {
        areas.push_back(i);
    }
    std::vector<int> drawn;
    for (int k = 0; k < n && !areas.empty(); ++k) {
        const double r = gMgr ? gMgr->random() : 0.0;
        const auto at = areas.begin() + GameMgrDifference::pick(static_cast<int>(areas.size()), r);
        drawn.push_back(*at);
        // Removing the picked area makes this a draw without repeats, so the list holds distinct
        // indices in draw order.
        areas.erase(at);
    }
    // This call is virtual: a subclass can adapt its picture to the drawn list before the caller
    // gets it.
    setDiffs(drawn);
    return drawn;
}

void MyCard::setDiffs(std::vector<int> list)
{
    diffs = std::move(list);
}

void MyCard::discover(int index)
{
    // An index that is no longer listed is harmless here, and its circle still shows.
    const auto at = std::find(diffs.begin(), diffs.end(), index);
    if (at != diffs.end()) {
        diffs.erase(at);
    }
    if (const auto circles = part(circlesName())) {
        if (const auto circle = circles->getChildByName(numbered(index))) {
            circle->setVisible(true);
        }
    }
}

void MyCard::startCard()
{
    setModePlay();
}

void MyCard::startFinal()
{
    setModeFinalPulse();
}

void MyCard::onError()
{
    setModeVoid();
}

void MyCard::onErrorEnd()
{
    setModePlay();
}

bool MyCard::isIDLE() const
{
    // Void is also the mode set by onError, so this is true while the other card plays its error,
    // not only after a slide.
    return doMode == &MyCard::doModeVoid;
}

void MyCard::doFrame(std::int32_t)
{
    (this->*doMode)();
}

void MyCard::destroy()
{
    // Void comes first so that no mode keeps working on instances that are about to go.
    setModeVoid();
    releaseError();
    if (asset) {
        // A slide or pulse may have been cut short; the pooled instance must not carry its offset
        // or scale to its next user.
        asset->setX(0);
        asset->setY(0);
        asset->setScaleX(1);
        asset->setScaleY(1);
        UtilsMovieClip::free(*asset);
        asset->free();
        asset.reset();
    }
    gMgr = nullptr;
}

void MyCard::setMode(std::string_view name, Mode mode)
{
    // Only a view is stored, so name must outlive the card's use of it; the callers pass string
    // literals.
    m_modeName = name;
    doMode = mode;
}

void MyCard::setModeVoid()
{
    setMode("Void", &MyCard::doModeVoid);
}

void MyCard::setModePlay()
{
    setMode("Play", &MyCard::doModePlay);
}

// A click on the tap zone finds the first remaining difference under the pointer, or is an error.
void MyCard::doModePlay()
{
    const pf::Stage* stage = MySystem::stage();
    if (!gMgr || !stage || !gMgr->isControlClicked()) {
        return;
    }
    const pf::Point at = stage->pointerPosition();
    const auto content = asset ? std::dynamic_pointer_cast<pf::DisplayObjectContainer>(asset->content()) : nullptr;
    const auto zone = content ? content->getChildByName("mcClickZone") : nullptr;
    if (!zone || !zone->hitTestPoint(at.x, at.y, true)) {
        return;
    }
    if (const auto hits = part("mcHits")) {
        // The shapes are tried in draw order, not index order, so where two overlap the one drawn
        // earlier wins.
        for (const int i : diffs) {
            const auto hit = hits->getChildByName(numbered(i));
            if (hit && hit->hitTestPoint(at.x, at.y, true)) {
                gMgr->onDiffFound(i);
                // Leave at once: if the manager answers with discover, diffs loses an element and
                // this loop's iterators are no longer valid.
                return;
            }
        }
    }
    startError(at.x, at.y);
}

void MyCard::startError(double stageX, double stageY)
{
    // At most one error clip is held, so an earlier one goes back before another is taken.
    releaseError();
    errorAsset = AssetsMgr::getInstance().getAssetInstance(std::string(ERROR_ASSET_NAME));
    if (errorAsset) {
        // The pointer is in stage coordinates, while the clip is placed as a child of this card.
        const pf::Point local = globalToLocal({stageX, stageY});
        errorAsset->setX(local.x);
        errorAsset->setY(local.y);
        addChild(errorAsset);
        UtilsMovieClip::recursivePlay(*errorAsset);
    }
    setModeClickedError();
    if (gMgr) {
        gMgr->onError(*this);
    }
}

void MyCard::setModeClickedError()
{
    setMode("ClickedError", &MyCard::doModeClickedError);
}

// Waits for the error clip's last frame (a card without the clip waits one tick).
void MyCard::doModeClickedError()
{
    const auto clip = errorAsset ? std::dynamic_pointer_cast<pf::MovieClip>(errorAsset->content()) : nullptr;
    // Without a movie clip this test fails at once, so the error ends on the first tick.
    if (clip && clip->currentFrame() < clip->totalFrames()) {
        return;
    }
    releaseError();
    setModePlay();
    if (gMgr) {
        gMgr->onErrorEnd(*this);
    }
}

void MyCard::releaseError()
{
    if (errorAsset) {
        UtilsMovieClip::free(*errorAsset);
        errorAsset->free();
        errorAsset.reset();
    }
}

void MyCard::setModeInitTrans()
{
    if (asset) {
        // The entrance starts SLIDE_DIST below the resting place, which is y = 0.
        asset->setY(SLIDE_DIST);
    }
    setMode("InitTrans", &MyCard::doModeInitTrans);
}

void MyCard::doModeInitTrans()
{
    double y = asset ? asset->y() : 0;
    // Each tick removes a third of the remaining distance: 1000, 667, 444 and so on. That alone
    // would never reach 0, so a distance of 1 or less snaps to it, on the 18th tick. With no
    // picture y is 0 and the entrance ends on the first tick.
    y -= y * SLIDE_INERTIA_COEF;
    if (std::abs(y) <= SLIDE_DIST_MIN) {
        y = 0;
    }
    if (asset) {
        asset->setY(y);
    }
    if (y == 0) {
        setModeVoid();
        if (gMgr) {
            gMgr->onCardReady();
        }
    }
}

void MyCard::setModeFinalPulse()
{
    ctrState = 0;
    setMode("FinalPulse", &MyCard::doModeFinalPulse);
}

void MyCard::doModeFinalPulse()
{
    ++ctrState;
    // The sine is mapped to 0..1, so 0.5 means scale 1. The pulse starts from normal size, swings
    // between 0.95 and 1.05, and repeats every 30 ticks.
    const double s = (std::sin(2 * std::numbers::pi * (ctrState % FINAL_PUSLE_CYCLE) / FINAL_PUSLE_CYCLE) + 1) / 2;
    const double scale = FINAL_PUSLE_MIN_SCALE + (FINAL_PUSLE_MAX_SCALE - FINAL_PUSLE_MIN_SCALE) * s;
    if (asset) {
        asset->setScaleX(scale);
        asset->setScaleY(scale);
    }
    // 90 ticks are three whole cycles, so the last one gives scale 1 again and the exit starts at
    // normal size.
    if (ctrState >= FINAL_PULSE_DURATION) {
        setModeFinalLeave();
    }
}

void MyCard::setModeFinalLeave()
{
    if (asset) {
        // The exit multiplies the offset, so it needs a start other than 0, which would stay 0 for
        // good.
        asset->setY(-SLIDE_DIST_MIN);
    }
    setMode("FinalLeave", &MyCard::doModeFinalLeave);
}

void MyCard::doModeFinalLeave()
{
    double y = asset ? asset->y() : -SLIDE_DIST;
    // The offset grows by a third each tick, from -1 to -1.33, -1.78 and so on, passing -1000 on
    // the 25th tick. With no picture the limit is passed at once.
    y += y * SLIDE_INERTIA_COEF;
    if (asset) {
        asset->setY(y);
    }
    if (y <= -SLIDE_DIST) {
        setModeVoid();
        if (gMgr) {
            gMgr->onCardLeaveEnd();
        }
    }
}

} // namespace game5
