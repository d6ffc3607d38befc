/*
 * Plays one wave: on each tick the clock picks a sample from the descriptor, and the track names
 * in it decide which characters appear, move or leave. A name is in runMap while its character
 * flies and goes into overMap once it is shot or escapes, which bars it from coming back.
 * explode(), reached through the scheduler, puts an explosion in a character's place, and
 * doExplodes() clears it when played. A wave that is over empties itself, then tells the
 * scheduler.
 */
#include "app/game/game9/MyPattern.hpp"

#include "app/game/game9/GameMgrBataille.hpp"
#include "app/game/game9/MyPatterns.hpp"
#include "framework/assets/AssetInstance.hpp"
#include "framework/assets/AssetsMgr.hpp"
#include "framework/display/DepthMgr.hpp"
#include "framework/shell/MySystem.hpp"
#include "framework/utils/UtilsMovieClip.hpp"
#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/movie/MovieClip.hpp"

#include <algorithm>
#include <cmath>

namespace game9 {

MyPattern::MyPattern(MyPatterns& scheduler, std::shared_ptr<MyPatternDesc> descriptor,
                     pf::DisplayObjectContainerPtr levelZone, DepthMgr& depths, GameMgrBataille& manager, double stage)
    : desc(std::move(descriptor))
    , rate(stage)
    , zone(std::move(levelZone))
    , depthMgr(&depths)
    , mgr(&scheduler)
    , gMgr(&manager)
{
    setModeRun();
}

MyPattern::~MyPattern()
{
    destroy();
}

// Falls in a line from 20 to 10 between 1000 and 5000 ms, rounded to the nearest 5: 2000 ms gives
// 17.5, so 20; 3000 ms gives 15; 4500 ms gives 11.25, so 10.
int MyPattern::getItemScore(std::int32_t aliveTime)
{
    if (aliveTime <= MIN_TIME_MAX_SCORE) {
        return MAX_SCORE;
    }
    if (aliveTime >= MAX_TIME_MIN_SCORE) {
        return MIN_SCORE;
    }
    const double value = MAX_SCORE - static_cast<double>(MAX_SCORE - MIN_SCORE) * (aliveTime - MIN_TIME_MAX_SCORE) /
                                         (MAX_TIME_MIN_SCORE - MIN_TIME_MAX_SCORE);
    return static_cast<int>(std::floor(value / 5 + 0.5)) * 5;
}

// Three neighbouring kinds are open at a time: 1 to 3 at stage 0, 2 to 4 at 0.5, 4 to 6 at 1.
// Rounding 2 * r makes the middle kind twice as likely as either end, as it covers r from 0.25 to
// 0.75.
int MyPattern::drawAssetFromRate(double stage, double r)
{
    const int lo = static_cast<int>(1 + stage * (NB_CHAR - DELT_RAND_CHAR - 1));
    const int hi = static_cast<int>(1 + DELT_RAND_CHAR + stage * (NB_CHAR - DELT_RAND_CHAR - 1));
    return std::clamp(lo + static_cast<int>(std::lround((hi - lo) * r)), 1, NB_CHAR);
}

std::int32_t MyPattern::getDuration() const
{
    const double frames = desc ? desc->totalFrames() : 0;
    return static_cast<std::int32_t>(std::floor(frames * 1000 / GameMgrBataille::frameRate()));
}

void MyPattern::doFrame(std::int32_t dt)
{
    if (doMode) {
        doMode(dt);
    }
}

void MyPattern::setModeRun()
{
    doMode = [this](std::int32_t dt) { doModeRun(dt); };
}

void MyPattern::doModeRun(std::int32_t dt)
{
    curTime += dt;
    const std::int32_t duration = getDuration();
    const std::int32_t last = desc ? desc->totalFrames() - 1 : -1;
    // A duration of 0 counts as up from the first tick, which keeps the division by duration below
    // from meeting a 0.
    const bool timeUp = curTime >= duration;
    FrameDatas sample;
    if (desc) {
        if (timeUp) {
            sample = desc->getFrameDatas(last, 0);
        } else {
            const double p = static_cast<double>(last) * curTime / duration;
            sample = desc->getFrameDatas(static_cast<std::int32_t>(std::floor(p)), p - std::floor(p));
        }
    }
    for (const auto& [name, state] : sample) {
        if (overMap.contains(name)) {
            continue;
        }
        auto& character = runMap[name];
        if (!character) {
            const int kind = drawAssetFromRate(rate, gMgr->random());
            character = AssetsMgr::getInstance().getAssetInstance(std::string(CHAR_ASSET_RADIX) + std::to_string(kind));
            if (!character) {
                // The lookup has already made an empty slot. It must go, because
                // getHighestTargetAt() and switchPause() dereference each entry; the track tries
                // again on the next tick.
                runMap.erase(name);
                continue;
            }
            zone->addChild(character);
            UtilsMovieClip::recursivePlay(*character);
            aliveCtrMap[name] = 0;
            depthMgr->setDepth(character, state.scaleX * 100);
        }
        aliveCtrMap[name] += dt;
        character->setX(state.x);
        character->setY(state.y);
        character->setScaleX(state.scaleX);
        character->setScaleY(state.scaleY);
        character->setRotation(state.rotation);
        depthMgr->updateDepth(character, state.scaleX * 100);
    }
    // Taken before the escapes are removed, so a wave whose last characters escape in this tick
    // runs at least one more, unless its time is up.
    const bool hadRunning = !runMap.empty();
    for (auto it = runMap.begin(); it != runMap.end();) {
        if (sample.contains(it->first)) {
            ++it;
            continue;
        }
        const std::shared_ptr<AssetInstance> gone = it->second;
        overMap.insert(it->first);
        it = runMap.erase(it);
        release(gone);
        MySystem::traceDebug("1");
        gMgr->onPlayerHurt();
    }
    // Tested before doExplodes(), so an explosion that finishes in this very tick still spares the
    // cost. It is charged once at most: with the time up and explodes empty, the wave ends just
    // below.
    if (timeUp && explodes.empty()) {
        MySystem::traceDebug("2");
        gMgr->onPlayerHurt();
    }
    // doExplodes() stands first so that it runs on each tick, also while characters are still
    // flying.
    if (doExplodes() && (timeUp || !hadRunning)) {
        doMode = nullptr;
        MyPatterns* scheduler = mgr;
        destroy();
        scheduler->onPatternEnded(*this);
    }
}

bool MyPattern::doExplodes()
{
    // Goes backwards so that erasing an entry does not shift those still to be visited.
    for (std::size_t i = explodes.size(); i-- > 0;) {
        auto clip = std::dynamic_pointer_cast<pf::MovieClip>(explodes[i]->content());
        if (!clip || clip->currentFrame() >= clip->totalFrames()) {
            const std::shared_ptr<AssetInstance> done = explodes[i];
            explodes.erase(explodes.begin() + static_cast<std::ptrdiff_t>(i));
            release(done);
        }
    }
    return explodes.empty();
}

std::shared_ptr<AssetInstance> MyPattern::getHighestTargetAt(pf::Point point) const
{
    if (!zone) {
        return nullptr;
    }
    const pf::Point global = zone->localToGlobal(point);
    std::shared_ptr<AssetInstance> best;
    for (const auto& [name, character] : runMap) {
        if (character->hitTestPoint(global.x, global.y, true) && (!best || character->scaleX() > best->scaleX())) {
            best = character;
        }
    }
    return best;
}

// Works on its own copies of the pointer and the track name, since runMap.erase() destroys the
// map's. The hit scores even when no explosion asset is available.
bool MyPattern::explode(std::shared_ptr<AssetInstance> character)
{
    const auto found = std::find_if(runMap.begin(), runMap.end(),
                                    [&character](const auto& entry) { return entry.second == character; });
    if (!character || found == runMap.end()) {
        return false;
    }
    const std::string name = found->first;
    std::shared_ptr<AssetInstance> boom = AssetsMgr::getInstance().getAssetInstance(std::string(ASSET_EXPLODE_NAME));
    if (boom) {
        zone->addChild(boom);
    }
    gMgr->onItemDestroyedWithScore(getItemScore(aliveCtrMap[name]));
    if (boom) {
        // Place and scale are read before release(), which sets the character's scale back to 1.
        boom->setX(character->x());
        boom->setY(character->y());
        boom->setScaleX(character->scaleX());
        boom->setScaleY(character->scaleY());
        UtilsMovieClip::recursivePlay(*boom);
        depthMgr->setDepth(boom, boom->scaleX() * 100);
    }
    runMap.erase(found);
    release(character);
    // Without this the track, if still in the next sample, would get a new character.
    overMap.insert(name);
    if (boom) {
        explodes.push_back(boom);
    }
    return true;
}

void MyPattern::switchPause(bool paused)
{
    auto apply = [paused](AssetInstance& instance) { UtilsMovieClip::recursivePause(instance, paused); };
    for (const auto& boom : explodes) {
        apply(*boom);
    }
    for (const auto& [name, character] : runMap) {
        apply(*character);
    }
}

void MyPattern::release(const std::shared_ptr<AssetInstance>& instance)
{
    if (!instance) {
        return;
    }
    // The depth entry is dropped first, while the instance still belongs to this wave.
    if (depthMgr) {
        depthMgr->freeDepth(instance.get());
    }
    UtilsMovieClip::free(*instance);
    instance->setScaleX(1);
    instance->setScaleY(1);
    instance->setRotation(0);
    instance->free();
}

// May run twice, as when the destructor follows a normal end: the lists are then empty. depthMgr
// is kept because release() uses it.
void MyPattern::destroy()
{
    doMode = nullptr;
    for (const auto& boom : std::vector<std::shared_ptr<AssetInstance>>(std::move(explodes))) {
        release(boom);
    }
    explodes.clear();
    for (const auto& [name, character] : std::map<std::string, std::shared_ptr<AssetInstance>>(std::move(runMap))) {
        release(character);
    }
    runMap.clear();
    zone.reset();
}

} // namespace game9
