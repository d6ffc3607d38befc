/*
 * Schedules the waves of a play: doModeGame() launches those that have come due, then passes the
 * tick to the running ones. A wave's stage, its descriptor and the gap after it come from its due
 * time and not from the current clock, so a long tick does not change the difficulty. The stage
 * rises from cycle to cycle, the tension swells within one, and both set the pace. Nothing is
 * launched before start(), and a finished wave leaves the list through onPatternEnded().
 */
#include "app/game/game9/MyPatterns.hpp"

#include "app/game/game9/GameMgrBataille.hpp"
#include "app/game/game9/MyPattern.hpp"
#include "app/game/game9/MyPatternDesc.hpp"
#include "framework/assets/AssetDesc.hpp"
#include "framework/assets/AssetInstance.hpp"
#include "framework/assets/AssetsMgr.hpp"
#include "framework/shell/MySystem.hpp"
#include "platform/core/Log.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <sstream>
#include <string>

namespace game9 {

MyPatterns::MyPatterns(GameMgrBataille& manager, pf::DisplayObjectContainerPtr levelZone, DepthMgr& depths)
    : doMode([](std::int32_t) {})
    , gMgr(&manager)
    , zone(std::move(levelZone))
    , depthMgr(&depths)
{
    initDescs();
}

MyPatterns::~MyPatterns()
{
    destroy();
}

void MyPatterns::initDescs()
{
    if (!AssetsMgr::hasInstance()) {
        return;
    }
    // Ids must follow each other from 0: the first number without an asset ends the search. An
    // unplayable wave stays in descs, but isCandidate() keeps it out of the draw.
    for (int n = 0;; ++n) {
        auto desc = AssetsMgr::getInstance().getAssetDescById(std::string(PATTERN_ASSET_RADIX) + std::to_string(n));
        if (!desc) {
            break;
        }
        descs.push_back(std::make_shared<MyPatternDesc>(desc));
        if (const MyPatternDesc& wave = *descs.back(); !wave.isPlayable()) {
            std::ostringstream text;
            text << "WARNING : MyPatterns::initDescs : vague=" << desc->id << " ; images=" << wave.frames().size()
                 << " ; coef=" << wave.coef() << " ; aucune image a jouer, jamais choisie";
            MySystem::traceAndLog(pf::Level::Warning, "game9", text.str());
        }
    }
    // One test per cycle covers each stage of the play, since the stage no longer changes after
    // the last cycle.
    for (int cycle = 0; cycle < MAX_TENSION_CYCLE; ++cycle) {
        const double stage = getLinearTensionMaxCycle(cycle * TENSION_CYCLE);
        if (std::none_of(descs.begin(), descs.end(), [stage](const auto& desc) { return desc->isCandidate(stage); })) {
            MySystem::traceAndLog(pf::Level::Error, "game9",
                                  "ERROR : MyPatterns::initDescs : " + noCandidateText(stage));
        }
    }
}

std::string MyPatterns::noCandidateText(double stage)
{
    std::ostringstream text;
    text << "pas de vague pour le niveau " << stage;
    return text.str();
}

// Rises one step per cycle, then stays at 1: with three cycles the stages are 0, 0.5 and 1. A
// negative time counts as 0.
double MyPatterns::getLinearTensionMaxCycle(double time)
{
    const double cycle = std::floor(std::max(time, 0.0) / TENSION_CYCLE);
    return std::min(cycle, static_cast<double>(MAX_TENSION_CYCLE - 1)) / (MAX_TENSION_CYCLE - 1);
}

// Climbs from 0 to 1 along half a sine wave, with the peak where p equals TENSION_HIGH_RATE, then
// falls straight to 0 for the rest of the cycle. TENSION_DEG bends the climb.
double MyPatterns::getTensionRate(double time)
{
    const double p = std::fmod(std::max(time, 0.0), TENSION_CYCLE) / TENSION_CYCLE;
    if (p > TENSION_HIGH_RATE) {
        return 0;
    }
    return (std::sin(-std::numbers::pi / 2 + std::pow(p / TENSION_HIGH_RATE, TENSION_DEG) * std::numbers::pi) + 1) / 2;
}

// minR and maxR are items per second, and the tension moves the rate from one to the other. A wave
// of 4 items at rate 2 holds the next one back 4 * 1000 / 2 = 2000 ms, plus the random part.
double MyPatterns::getNextTimePattern(std::int32_t nbItems, double time, double r)
{
    const double tension = getTensionRate(time);
    const double stage = getLinearTensionMaxCycle(time);
    const double minR = PATTERN_MIN_RATE_ITEM_EASY + stage * (PATTERN_MIN_RATE_ITEM_HARD - PATTERN_MIN_RATE_ITEM_EASY);
    const double maxR = PATTERN_MAX_RATE_ITEM_EASY + stage * (PATTERN_MAX_RATE_ITEM_HARD - PATTERN_MAX_RATE_ITEM_EASY);
    return nbItems * 1000 / (minR + (maxR - minR) * tension) + PATTERN_RAND_D_T * r;
}

int MyPatterns::drawContiguousDelay(double r)
{
    return MIN_CONTIGUOUS + static_cast<int>(std::lround((MAX_CONTIGUOUS - MIN_CONTIGUOUS) * r));
}

// Repeats the last wave while ctrContiguous is above 0, if it still suits the stage and no chaos
// comes up. A counter drawn at 2 means the new wave, two repeats, then a fresh draw, which may
// pick the same wave again.
std::shared_ptr<MyPatternDesc> MyPatterns::getPatternFromTension(double time)
{
    const double stage = getLinearTensionMaxCycle(time);
    const bool chaos = gMgr->random() <= CHAOS_RATE;
    if (ctrContiguous <= 0) {
        lastDesc.reset();
    }
    std::vector<std::shared_ptr<MyPatternDesc>> candidates;
    for (const auto& desc : descs) {
        if (!desc->isCandidate(stage)) {
            continue;
        }
        if (desc == lastDesc && !chaos) {
            --ctrContiguous;
            return desc;
        }
        candidates.push_back(desc);
    }
    ctrContiguous = drawContiguousDelay(gMgr->random());
    if (candidates.empty()) {
        lastDesc.reset();
        return nullptr;
    }
    const auto n = static_cast<double>(candidates.size());
    // For an even draw, rounding gives the first and last candidates half the share of one between
    // them: of three, the middle one takes 0.25 to 0.75. The clamp keeps the index inside the
    // list.
    const auto at = std::clamp<long>(std::lround((n - 1) * gMgr->random()), 0, static_cast<long>(n) - 1);
    lastDesc = candidates[static_cast<std::size_t>(at)];
    return lastDesc;
}

void MyPatterns::start()
{
    curTime = 0;
    nextTimeDrawItem = 0;
    started = true;
    doMode = [this](std::int32_t dt) { doModeGame(dt); };
}

void MyPatterns::doFrame(std::int32_t dt)
{
    if (doMode) {
        doMode(dt);
    }
}

void MyPatterns::doModeGame(std::int32_t dt)
{
    curTime += dt;
    while (nextTimeDrawItem <= curTime) {
        const double due = nextTimeDrawItem;
        std::shared_ptr<MyPatternDesc> desc = getPatternFromTension(due);
        if (!desc) {
            // Nothing can come for the rest of the play: the waves already running go on.
            MySystem::traceAndLog(pf::Level::Error, "game9",
                                  "ERROR : MyPatterns::doModeGame : " + noCandidateText(getLinearTensionMaxCycle(due)) +
                                      " ; plus de vague");
            nextTimeDrawItem = std::numeric_limits<double>::infinity();
            break;
        }
        // MIN_GAP is the least step of the due time. It must stay above 0, or waves with no items
        // could hold this loop.
        nextTimeDrawItem += std::max(getNextTimePattern(desc->nbItems(), due, gMgr->random()), MIN_GAP);
        patterns.push_back(
            std::make_shared<MyPattern>(*this, desc, zone, *depthMgr, *gMgr, getLinearTensionMaxCycle(due)));
    }
    // Runs over a copy because a wave that ends takes itself off patterns during doFrame(); the
    // copy also keeps it alive until the loop is over.
    for (const auto& pattern : std::vector<std::shared_ptr<MyPattern>>(patterns)) {
        // The play's end pauses the game: the waves after it in this tick do nothing.
        if (gMgr->isPaused()) {
            break;
        }
        if (pattern->isRunning()) {
            pattern->doFrame(dt);
        }
    }
}

void MyPatterns::onPatternEnded(MyPattern& pattern)
{
    const auto found = std::find_if(patterns.begin(), patterns.end(),
                                    [&pattern](const auto& running) { return running.get() == &pattern; });
    if (found != patterns.end()) {
        // The wave is still inside its own doModeRun() here, so the manager is given a reference
        // before the list drops its own.
        gMgr->releaseLater(*found);
        patterns.erase(found);
    }
}

std::shared_ptr<AssetInstance> MyPatterns::getHighestTargetAt(pf::Point point) const
{
    std::shared_ptr<AssetInstance> best;
    for (const auto& pattern : patterns) {
        std::shared_ptr<AssetInstance> found = pattern->getHighestTargetAt(point);
        // At equal scales the wave launched first keeps the target.
        if (found && (!best || found->scaleX() > best->scaleX())) {
            best = found;
        }
    }
    return best;
}

// The owner is remembered with the character, since MyPattern::explode() refuses one that is not
// in its own runMap.
bool MyPatterns::explodeHighestTargetAt(pf::Point point)
{
    std::shared_ptr<AssetInstance> best;
    MyPattern* owner = nullptr;
    for (const auto& pattern : patterns) {
        std::shared_ptr<AssetInstance> found = pattern->getHighestTargetAt(point);
        if (found && (!best || found->scaleX() > best->scaleX())) {
            best = found;
            owner = pattern.get();
        }
    }
    return owner && owner->explode(best);
}

void MyPatterns::switchPause(bool paused)
{
    for (const auto& pattern : patterns) {
        pattern->switchPause(paused);
    }
}

// Waves go before the descriptors they play from. MyPattern::destroy() does not report back
// through onPatternEnded(), so nothing is handed to the manager here.
void MyPatterns::destroy()
{
    doMode = nullptr;
    for (const auto& pattern : std::vector<std::shared_ptr<MyPattern>>(std::move(patterns))) {
        pattern->destroy();
    }
    patterns.clear();
    for (const auto& desc : descs) {
        desc->destroy();
    }
    descs.clear();
    lastDesc.reset();
    zone.reset();
}

} // namespace game9
