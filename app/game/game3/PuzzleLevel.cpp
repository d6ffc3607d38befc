/*
 * Plays one level as a state machine: doFrame runs the mode handler installed last, and the
 * animated modes count their ticks in the shared ctrState, which their setters return to zero.
 * build pairs the markers, creates the parts and puts a random share of them in place. startPuzzle
 * installs Wait, where the parts get their frames and report drags and releases back. The release
 * that completes the saucer starts a chain of fade, bob and flight, at whose end the manager is
 * told. reset undoes the build and forgets the layers, so initContent must come before another
 * build.
 */
#include "app/game/game3/PuzzleLevel.hpp"

#include "app/game/game3/GameMgrPuzzle.hpp"
#include "app/game/game3/PuzzleItem.hpp"
#include "framework/assets/AssetInstance.hpp"
#include "framework/assets/AssetsMgr.hpp"
#include "framework/shell/MySystem.hpp"
#include "framework/utils/UtilsMovieClip.hpp"
#include "platform/core/Log.hpp"
#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/display/Sprite.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace game3 {

namespace {

std::shared_ptr<pf::DisplayObjectContainer> asContainer(const pf::DisplayObjectPtr& object)
{
    return std::dynamic_pointer_cast<pf::DisplayObjectContainer>(object);
}

// The first child whose symbol class is that part's id.
pf::DisplayObjectPtr findByClass(const pf::DisplayObjectContainer* markers, const std::string& id)
{
    if (!markers) {
        return nullptr;
    }
    for (int i = 0; i < markers->numChildren(); ++i) {
        const auto marker = markers->getChildAt(i);
        if (marker && marker->className() == id) {
            return marker;
        }
    }
    return nullptr;
}

} // namespace

std::vector<PuzzleLevel::PartMarkers> PuzzleLevel::playableParts(const pf::DisplayObjectContainer* starts,
                                                                 const pf::DisplayObjectContainer* finals,
                                                                 std::string_view level)
{
    std::vector<PartMarkers> parts;
    const int n = starts ? starts->numChildren() : 0;
    for (int i = 0; i < n; ++i) {
        auto start = starts->getChildAt(i);
        // Two start markers of the same class get the same final marker, because the search takes
        // the first match and does not use it up.
        auto final = findByClass(finals, start->className());
        if (!final) {
            const std::string line = "WARNING : PuzzleLevel::build : level=" + std::string(level) +
                                     " ; item=" + start->className() + " ; pas de place finale, piece ignoree";
            MySystem::traceAndLog(pf::Level::Warning, "game3", line);
            continue;
        }
        parts.push_back({std::move(start), std::move(final)});
    }
    return parts;
}

int PuzzleLevel::todoItems(int n, double rate)
{
    // Rounds to the nearest whole part, halves upwards: 10 parts at rate 0.5 give 3 + 0.5 * 7 =
    // 6.5, hence 7 left to do. The min below matters under 3 parts: 2 parts at rate 0 give 3, cut
    // back to 2.
    const double wanted = MIN_TODO_ITEMS + std::clamp(rate, 0.0, 1.0) * (n - MIN_TODO_ITEMS);
    return std::min(n, static_cast<int>(std::floor(wanted + 0.5)));
}

PuzzleLevel::PuzzleLevel(GameMgrPuzzle& manager, int lvlId)
    : _lvlId(lvlId)
    , gMgr(&manager)
{
}

PuzzleLevel::~PuzzleLevel()
{
    for (const auto& item : items) {
        item->destroy();
    }
}

std::string PuzzleLevel::groupId() const
{
    return std::string(LEVEL_ASSET_RADIX) + std::to_string(_lvlId);
}

std::vector<PatternAsset> PuzzleLevel::getPatternAsset() const
{
    return {PatternAsset(groupId(), PatternAsset::FIND_ON_GROUP, PatternAsset::MATCH_ALL)};
}

void PuzzleLevel::initContent(const pf::SpritePtr& lvl, const pf::SpritePtr& parts, bool atOnce, double r)
{
    lvlLayer = lvl;
    itemsLayer = parts;
    rate = r;
    if (atOnce) {
        build();
    }
    setModeVoid();
}

void PuzzleLevel::onContentLoaded()
{
    // No layer is held before initContent or after reset, and an existing asset means the level is
    // built. Either way the load notice is ignored, which keeps parts from being created twice.
    if (!lvlLayer || asset) {
        return;
    }
    build();
    setModeAppear();
}

void PuzzleLevel::build()
{
    asset = AssetsMgr::getInstance().getAssetInstance(groupId());
    // Leaves the level without picture or parts. After onContentLoaded the fade still runs its
    // ticks, since it tests for null, and the manager is still told that the level is ready.
    if (!asset) {
        MySystem::traceDebug("ERROR : PuzzleLevel::build : level=" + groupId() + " ; pas d'instance");
        return;
    }
    asset->setX(0);
    asset->setY(0);
    if (lvlLayer) {
        lvlLayer->addChild(asset);
    }
    const auto parts =
        playableParts(asContainer(child("mcItems")).get(), asContainer(child("mcFinal")).get(), groupId());
    const int n = static_cast<int>(parts.size());
    for (const PartMarkers& part : parts) {
        auto item = std::make_shared<PuzzleItem>(*this, part.start, part.final);
        if (itemsLayer) {
            itemsLayer->addChild(item);
        }
        items.push_back(std::move(item));
    }
    const int placed = n - todoItems(n, rate);
    std::vector<int> indices;
    for (int i = 0; i < n; ++i) {
        indices.push_back(i);
    }
    // Draws without repeating: a chosen index leaves the list, so no part is picked twice.
    for (int k = 0; k < placed && !indices.empty(); ++k) {
        const int last = static_cast<int>(indices.size()) - 1;
        // The draw is scaled to the last position and rounded: with 5 indices left, 0.6 * 4 = 2.4
        // picks position 2. The clamp keeps the position inside the list.
        const int at = std::clamp(static_cast<int>(std::lround(random() * last)), 0, last);
        items[static_cast<std::size_t>(indices[static_cast<std::size_t>(at)])]->forceItemOnFinal();
        indices.erase(indices.begin() + at);
    }
    for (const char* name : {"mcModel", "mcItems", "mcFinal"}) {
        if (const auto part = child(name)) {
            part->setVisible(false);
        }
    }
    if (const auto shade = child("mcShade")) {
        shade->setVisible(true);
    }
    // The resting place is noted before any animation moves the saucer; the bob swings around it
    // and reset puts the saucer back there.
    if (const auto saucer = child("mcModel")) {
        MODEL_INIT_X = saucer->x();
        MODEL_INIT_Y = saucer->y();
    }
}

pf::DisplayObjectPtr PuzzleLevel::child(std::string_view name) const
{
    const auto content = asset ? asContainer(asset->content()) : nullptr;
    return content ? content->getChildByName(name) : nullptr;
}

void PuzzleLevel::startPuzzle()
{
    setModeWait();
    for (const auto& item : items) {
        item->onPuzzleStarted();
    }
}

void PuzzleLevel::doFrame(std::int32_t dt)
{
    m_dt = dt;
    (this->*doMode)();
}

bool PuzzleLevel::isControlDown() const
{
    return gMgr->isControlDown();
}

void PuzzleLevel::onItemDragged(PuzzleItem& item)
{
    curDraggedItem = &item;
}

void PuzzleLevel::onItemReleased()
{
    // Read before the pointer is cleared, which in turn happens before the manager is called, so
    // isDragFree already holds by then.
    const bool placed = curDraggedItem && curDraggedItem->isOnFinal();
    curDraggedItem = nullptr;
    if (placed) {
        gMgr->onItemPlaced();
    }
    // all_of is true for an empty list, so without the first test a level with no parts would
    // count as won.
    if (!items.empty() && std::all_of(items.begin(), items.end(), [](const auto& item) { return item->isOnFinal(); })) {
        setModeFinalModelAppear();
    }
}

void PuzzleLevel::reset()
{
    // Void comes first, so that no handler stays installed for parts and pictures that are about
    // to go.
    setModeVoid();
    curDraggedItem = nullptr;
    for (const auto& item : items) {
        item->destroy();
    }
    items.clear();
    if (asset) {
        // The saucer is reached through the asset, so its position has to be restored before the
        // asset is given back.
        if (const auto saucer = child("mcModel")) {
            saucer->setX(MODEL_INIT_X);
            saucer->setY(MODEL_INIT_Y);
        }
        asset->setAlpha(1);
        UtilsMovieClip::free(*asset);
        asset->free();
        asset.reset();
    }
    if (itemsLayer) {
        itemsLayer->setVisible(true);
        itemsLayer->setAlpha(1);
    }
    lvlLayer.reset();
    itemsLayer.reset();
    const auto patterns = getPatternAsset();
    AssetsMgr::getInstance().freeAssets(patterns);
    AssetsMgr::getInstance().unloadAssets(nullptr, nullptr, patterns);
}

void PuzzleLevel::destroy()
{
    reset();
}

void PuzzleLevel::setMode(std::string_view name, Mode mode)
{
    // A view, not a copy: the text must outlive the mode, as the string literals passed by the
    // setters do.
    m_modeName = name;
    doMode = mode;
}

void PuzzleLevel::setModeVoid()
{
    setMode("Void", &PuzzleLevel::doModeVoid);
}

void PuzzleLevel::setModeWait()
{
    setMode("Wait", &PuzzleLevel::doModeWait);
}

void PuzzleLevel::doModeWait()
{
    // A copy: a part's release may end the puzzle, which leaves the list as it is but changes the mode.
    const auto parts = items;
    for (const auto& item : parts) {
        item->doFrame(m_dt);
    }
}

void PuzzleLevel::setModeFinalModelAppear()
{
    if (const auto saucer = child("mcModel")) {
        saucer->setVisible(true);
    }
    if (const auto shade = child("mcShade")) {
        shade->setVisible(false);
    }
    ctrState = 0;
    setMode("FinalModelAppear", &PuzzleLevel::doModeFinalModelAppear);
    gMgr->onCurLvlWon();
}

void PuzzleLevel::doModeFinalModelAppear()
{
    // Counted before use: ticks 1 to 9 take the parts' alpha from 0.9 down to 0.1, and tick 10
    // hides the layer and moves on.
    ++ctrState;
    if (ctrState < FADE_FINAL_DURATION) {
        if (itemsLayer) {
            itemsLayer->setAlpha(1 - static_cast<double>(ctrState) / FADE_FINAL_DURATION);
        }
        return;
    }
    if (itemsLayer) {
        itemsLayer->setVisible(false);
        itemsLayer->setAlpha(0);
    }
    setModeFinalAnim();
}

void PuzzleLevel::setModeFinalAnim()
{
    ctrState = 0;
    setMode("FinalAnim", &PuzzleLevel::doModeFinalAnim);
}

void PuzzleLevel::doModeFinalAnim()
{
    // A full swing takes 70 ticks, so 87 ticks make one swing and 17 ticks of a second. The last
    // one drawn is 16 of 70, about 9.9 units off the resting y, and the flight keeps that height.
    const double t = static_cast<double>(ctrState % FINAL_ANIM_CYCLE) / FINAL_ANIM_CYCLE;
    if (const auto saucer = child("mcModel")) {
        saucer->setY(MODEL_INIT_Y + std::sin(2 * std::numbers::pi * t) * FINAL_ANIM_AMPLITUDE);
    }
    ++ctrState;
    if (ctrState >= FINAL_ANIM_DURATION) {
        setModeLeaveAnim();
    }
}

void PuzzleLevel::setModeLeaveAnim()
{
    ctrState = 0;
    const auto saucer = child("mcModel");
    fromX = saucer ? saucer->x() : MODEL_INIT_X;
    setMode("LeaveAnim", &PuzzleLevel::doModeLeaveAnim);
}

void PuzzleLevel::doModeLeaveAnim()
{
    // Slow start, then faster: at tick 20, t is 0.5 and the saucer is 0.125 * 960 = 120 units to
    // the left. The last tick, 39, reaches about 890 units.
    const double t = static_cast<double>(ctrState % LEAVE_ANIM_DURATION) / LEAVE_ANIM_DURATION;
    if (const auto saucer = child("mcModel")) {
        saucer->setX(fromX - std::pow(t, LEAVE_ANIM_DEG) * LEAVE_ANIM_AMPLITUDE);
    }
    ++ctrState;
    if (ctrState >= LEAVE_ANIM_DURATION) {
        setModeVoid();
        // The manager releases this level here: nothing of it is touched after the call.
        gMgr->onCurPuzzleEnd();
    }
}

void PuzzleLevel::setModeAppear()
{
    ctrState = 0;
    if (asset) {
        asset->setAlpha(0);
    }
    if (itemsLayer) {
        itemsLayer->setAlpha(0);
    }
    setMode("Appear", &PuzzleLevel::doModeAppear);
}

void PuzzleLevel::doModeAppear()
{
    const double alpha = std::min(1.0, static_cast<double>(ctrState) / APPEAR_ANIM_DURATION);
    if (asset) {
        asset->setAlpha(alpha);
    }
    if (itemsLayer) {
        itemsLayer->setAlpha(alpha);
    }
    ++ctrState;
    // Strictly greater, so that the tick with alpha 1 is drawn: counts 0 to 10 make eleven ticks,
    // then the manager is told.
    if (ctrState > APPEAR_ANIM_DURATION) {
        setModeVoid();
        gMgr->onCurLvlReady();
    }
}

double PuzzleLevel::random() const
{
    return gMgr->random();
}

} // namespace game3
