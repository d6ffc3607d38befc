/*
 * Drives a timed game in which the disk under a held pointer exerts a force on pirates, who score
 * when they enter the level's black hole. Each frame of play moves the disk first, then every
 * pirate, then the countdown. When no pirate is interactive any more, the level counts as
 * finished, the falls play out, the level fades, and the next one is drawn, loaded and faded in.
 * ctrLvl sets the difficulty rate used for drawing a level and for the number of pirates. Levels,
 * pirates and disk are borrowed instances that must be released before their holders are replaced.
 */
#include "app/game/game6/GameMgrAimants.hpp"

#include "app/device/MobileDeviceMgr.hpp"
#include "app/game/game6/MagnetRules.hpp"
#include "app/game/game6/MyPirate.hpp"
#include "app/game/hud/MyPelmoHUD.hpp"
#include "app/shell/datas/SavedDatasPelmoGame.hpp"
#include "framework/assets/AssetDesc.hpp"
#include "framework/assets/AssetInstance.hpp"
#include "framework/assets/AssetsMgr.hpp"
#include "framework/shell/MySystem.hpp"
#include "framework/utils/UtilsMovieClip.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Runtime.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/display/Stage.hpp"
#include "platform/events/Event.hpp"
#include "platform/movie/MovieClip.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <sstream>

using game6::MagnetRules;
using game6::MyPirate;

namespace {

std::optional<double> readReal(const std::optional<std::string>& text)
{
    if (!text) {
        return std::nullopt;
    }
    const char* begin = text->c_str();
    char* end = nullptr;
    // strtod reads a leading number and ignores what follows, so "0.5x" gives 0.5. Text with no
    // number leaves end at begin and gives nothing, as do infinities and NaN.
    const double value = std::strtod(begin, &end);
    if (end == begin || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// Index round(r * (n - 1)) of a list of n > 0 items.
std::size_t pickIndex(std::size_t n, double r)
{
    // An empty list also gives 0, so callers must check for that before they index.
    if (n <= 1) {
        return 0;
    }
    // Rounding gives the two end items half the share of the others: for n = 3, index 0 takes r
    // below 0.25, index 1 up to 0.75, and index 2 the rest.
    const auto at = static_cast<long>(std::lround(std::clamp(r, 0.0, 1.0) * static_cast<double>(n - 1)));
    return std::min(static_cast<std::size_t>(std::max(at, 0L)), n - 1);
}

double length(pf::Point p)
{
    return std::hypot(p.x, p.y);
}

} // namespace

GameMgrAimants::GameMgrAimants()
    : GameMgrFrameLevels(MyPelmoHUD::TYPE_SCORE_TIME, false)
{
}

GameMgrAimants::~GameMgrAimants() = default;

void GameMgrAimants::init(IGameShell& host, const pf::SpritePtr& container, std::shared_ptr<SavedDatasPelmoGame> record)
{
    ctrLvl = 0;
    checkLevelRanges();
    // The level is drawn before the base init so that firstPieceGroup has one to name, and before
    // record is moved away.
    drawLevel(record.get());
    GameMgrFrameLevels::init(host, container, std::move(record));
}

// ---- Levels ----

std::vector<GameMgrAimants::LevelRange> GameMgrAimants::levelRanges()
{
    std::vector<LevelRange> ranges;
    for (int n = 1; n <= NB_LEVELS; ++n) {
        const auto desc = AssetsMgr::getInstance().getAssetDescById(std::string(LEVEL_RADIX_ID) + std::to_string(n));
        if (!desc) {
            // A level without a description, or without two readable bounds, is left out of every
            // draw.
            continue;
        }
        const auto min = readReal(desc->getData(std::string(DATA_MIN)));
        const auto max = readReal(desc->getData(std::string(DATA_MAX)));
        if (min && max) {
            ranges.push_back({n, *min, *max});
        }
    }
    return ranges;
}

std::vector<int> GameMgrAimants::levelCandidates(double rate)
{
    std::vector<int> candidates;
    for (const LevelRange& range : levelRanges()) {
        // Both bounds are included, so a rate lying exactly on the border of two ranges makes both
        // levels candidates.
        if (range.min <= rate && rate <= range.max) {
            candidates.push_back(range.level);
        }
    }
    return candidates;
}

std::optional<int> GameMgrAimants::nearestLevel(double rate)
{
    std::optional<int> nearest;
    double best = 0;
    for (const LevelRange& range : levelRanges()) {
        // The distance is 0 inside the range and otherwise the gap to the closer bound: for 0.2 to
        // 0.4, a rate of 0.5 gives 0.1. On a tie the lower level number stays, since only a
        // smaller distance replaces it.
        const double distance = std::max({range.min - rate, rate - range.max, 0.0});
        if (!nearest || distance < best) {
            nearest = range.level;
            best = distance;
        }
    }
    return nearest;
}

std::string GameMgrAimants::noLevelMessage(double rate)
{
    std::ostringstream text;
    text << "GameMgrAimants::drawLevel : pas de niveau pour un taux de " << rate;
    return text.str();
}

void GameMgrAimants::checkLevelRanges()
{
    // Tries the rate of every progress step up front, so a hole in the level ranges is logged at
    // start and not only when a player reaches it. The game still goes on, because drawLevelAt
    // falls back to the nearest level.
    for (int finished = 0; finished < MagnetRules::NB_PROG_LVL; ++finished) {
        const double rate = MagnetRules::tensionRate(finished);
        if (levelCandidates(rate).empty()) {
            std::ostringstream text;
            text << "ERROR : GameMgrAimants::init : pas de niveau pour un taux de " << rate;
            MySystem::traceAndLog(pf::Level::Error, "game6", text.str());
        }
    }
}

std::optional<int> GameMgrAimants::drawLevelAt(double rate, const SavedDatasPelmoGame* record, double r)
{
    std::vector<int> candidates = levelCandidates(rate);
    if (candidates.empty()) {
        const std::optional<int> nearest = nearestLevel(rate);
        MySystem::traceAndLog(pf::Level::Error, "game6",
                              noLevelMessage(rate) + (nearest ? " ; niveau le plus proche : " + std::to_string(*nearest)
                                                              : " ; aucun niveau"));
        return nearest;
    }
    // The last played level is dropped only when another candidate remains, so the list cannot
    // become empty. With two candidates, this makes the other one certain.
    if (candidates.size() > 1 && record) {
        if (const auto text = record->getKeyValue(DATA_LAST_LVL)) {
            if (const auto last = SavedDatas::leadingInt(*text)) {
                std::erase(candidates, *last);
            }
        }
    }
    return candidates[pickIndex(candidates.size(), r)];
}

void GameMgrAimants::drawLevel(const SavedDatasPelmoGame* record)
{
    // -1 stands for no level; levelGroup and putLevelInPlace both treat values of 0 or less that
    // way.
    drawnLevel = drawLevelAt(MagnetRules::tensionRate(ctrLvl), record, random()).value_or(-1);
}

std::string GameMgrAimants::levelGroup(int level) const
{
    return level > 0 ? std::string(LEVEL_GROUP_RADIX) + std::to_string(level) : std::string();
}

std::string GameMgrAimants::firstPieceGroup() const
{
    return levelGroup(drawnLevel);
}

pf::DisplayObjectPtr GameMgrAimants::levelTemplateChild(std::string_view name) const
{
    // Looks in the level's template_, which also holds the walls, the black hole and the pirate
    // spots.
    auto box = levelTopo ? std::dynamic_pointer_cast<pf::DisplayObjectContainer>(levelTopo->template_) : nullptr;
    return box ? box->getChildByName(name) : nullptr;
}

void GameMgrAimants::putLevelInPlace()
{
    if (drawnLevel <= 0 || !levelTopoZone) {
        return;
    }
    // This overwrites the held instance without giving it back, so releaseLevel must have run
    // before a level is replaced.
    levelTopo = AssetsMgr::getInstance().getAssetInstance(std::string(LEVEL_RADIX_ID) + std::to_string(drawnLevel));
    if (!levelTopo) {
        return;
    }
    levelTopoZone->addChild(levelTopo);
    placeHudWalls();
}

// The wall pieces under the HUD follow the visible rectangle: the band to its top, the corners to its edges.
void GameMgrAimants::placeHudWalls()
{
    const MobileDeviceMgr* device = MobileDeviceMgr::getInstance();
    auto wall = std::dynamic_pointer_cast<pf::DisplayObjectContainer>(levelTemplateChild("mcWall"));
    auto band = wall ? std::dynamic_pointer_cast<pf::DisplayObjectContainer>(wall->getChildByName("mcHUD")) : nullptr;
    if (!device || !band) {
        return;
    }
    const pf::Rectangle rect = device->mobileFullscreenRect();
    band->setY(rect.top());
    if (const pf::DisplayObjectPtr left = band->getChildByName("mcTL")) {
        left->setX(rect.left());
    }
    if (const pf::DisplayObjectPtr right = band->getChildByName("mcTR")) {
        right->setX(rect.right());
    }
}

void GameMgrAimants::releaseLevel()
{
    if (levelTopo) {
        UtilsMovieClip::free(*levelTopo);
        levelTopo->free();
        levelTopo.reset();
    }
    if (!levelTopoGroup.empty()) {
        // The group is freed only after the level instance has been given back.
        freePieceGroup(levelTopoGroup);
        levelTopoGroup.clear();
    }
}

// ---- Pirates ----

void GameMgrAimants::initPirateInstances()
{
    auto box = levelTopo ? std::dynamic_pointer_cast<pf::DisplayObjectContainer>(levelTopo->template_) : nullptr;
    if (!box || !pirateZone) {
        return;
    }
    // Kinds and spots are both drawn without repeats, so no two pirates of a level share a picture
    // or a place.
    std::vector<std::string> kinds;
    for (int k = 1; k <= PIRATE_TOTAL; ++k) {
        kinds.push_back(std::to_string(k));
    }
    std::vector<pf::DisplayObjectPtr> spots;
    for (int i = 0; i < box->numChildren(); ++i) {
        pf::DisplayObjectPtr child = box->getChildAt(i);
        if (child && child->name().starts_with(PIRATE_BIDON_RADIX)) {
            spots.push_back(child);
        }
    }
    const int wanted = MagnetRules::wantedPirates(MagnetRules::tensionRate(ctrLvl));
    // The rate asks for a number, but the level's spots and the existing kinds limit it: 5 wanted
    // on 3 spots gives 3.
    const int count = std::min({wanted, static_cast<int>(spots.size()), PIRATE_TOTAL});
    for (int i = 0; i < count; ++i) {
        const std::size_t atKind = pickIndex(kinds.size(), random());
        const std::string kind = kinds[atKind];
        kinds.erase(kinds.begin() + static_cast<long>(atKind));
        const std::size_t atSpot = pickIndex(spots.size(), random());
        const pf::DisplayObjectPtr spot = spots[atSpot];
        spots.erase(spots.begin() + static_cast<long>(atSpot));
        // A spot whose matrix has a negative a hands its mirroring on to the pirate.
        addPirate(kind, {spot->x(), spot->y()}, spot->matrix().a < 0);
    }
}

MyPirate& GameMgrAimants::addPirate(const std::string& kind, pf::Point position, bool mirrored)
{
    AssetsMgr& assets = AssetsMgr::getInstance();
    const std::string picture = std::string(PIRATE_RADIX_ID) + kind;
    // Each pirate takes three instances: the hit zone, the shade and the picture. They are held
    // until freePirateInstances calls release.
    auto pirate = std::make_unique<MyPirate>(kind, assets.getAssetInstance(std::string(PIRATE_ZONE_ID)),
                                             assets.getAssetInstance(picture + std::string(PIRATE_SHADE_SUFFIX)),
                                             assets.getAssetInstance(picture), position, mirrored,
                                             pf::Point{PIRATE_SHADE_DX, PIRATE_SHADE_DY});
    if (pirateZone) {
        pirateZone->addChild(pirate->container);
    }
    pirates.push_back(std::move(pirate));
    // The list holds pointers, so this reference stays valid when more pirates are added, until
    // the pirate itself is freed.
    return *pirates.back();
}

void GameMgrAimants::freePirateInstances()
{
    // The list is emptied before the releases run, so nothing reached from them can find a pirate
    // that is half released.
    const auto gone = std::move(pirates);
    pirates.clear();
    for (const auto& pirate : gone) {
        pirate->release();
    }
}

void GameMgrAimants::buildBounceData()
{
    // The zone instance is borrowed only to read the positions of mcHit0, mcHit1 and so on, up to
    // the first missing number. One table serves all pirates because they use the same zone asset.
    const auto zone = AssetsMgr::getInstance().getAssetInstance(std::string(PIRATE_ZONE_ID));
    auto content = zone ? std::dynamic_pointer_cast<pf::DisplayObjectContainer>(zone->content()) : nullptr;
    std::vector<pf::Point> points;
    if (content) {
        for (int k = 0;; ++k) {
            const pf::DisplayObjectPtr hit = content->getChildByName("mcHit" + std::to_string(k));
            if (!hit) {
                break;
            }
            points.push_back({hit->x(), hit->y()});
        }
    }
    bounceTable.build(points);
    if (zone) {
        zone->free();
    }
}

// ---- Scene ----

void GameMgrAimants::buildScene()
{
    addBackground(std::string(BG_ID));
    // The zones are added in the order level, pirates, disk, which puts the disk above the pirates
    // and the pirates above the level.
    levelTopoZone = std::make_shared<pf::Sprite>();
    pirateZone = std::make_shared<pf::Sprite>();
    diskZone = std::make_shared<pf::Sprite>();
    if (gameContainer) {
        gameContainer->addChild(levelTopoZone);
    }
    putLevelInPlace();
    if (levelTopo) {
        levelTopoGroup = levelGroup(drawnLevel);
        UtilsMovieClip::recursivePlay(*levelTopo);
    }
    if (gameContainer) {
        gameContainer->addChild(pirateZone);
    }
    initPirateInstances();
    buildBounceData();
    if (gameContainer) {
        gameContainer->addChild(diskZone);
    }
    // The disk is taken now but joins diskZone only in setModeDiskAppear, when the pointer is
    // held.
    disk = AssetsMgr::getInstance().getAssetInstance(std::string(DISK_ID));
    diskMode = DiskMode::Wait;
    isFirstLvlPreloaded = true;
}

void GameMgrAimants::freeScene()
{
    releaseLevel();
    freePirateInstances();
    bounceTable.clear();
    if (disk) {
        // A fade may have left the disk partly transparent, and the pooled instance must go back
        // opaque.
        disk->setAlpha(1);
        UtilsMovieClip::free(*disk);
        disk->free();
        disk.reset();
    }
    diskMode = DiskMode::Wait;
    // The zones go last, once the level, the pirates and the disk they contain have been released.
    for (pf::SpritePtr* zone : {&levelTopoZone, &pirateZone, &diskZone}) {
        if (*zone) {
            UtilsMovieClip::clearFromParent(**zone);
            zone->reset();
        }
    }
}

void GameMgrAimants::initControl()
{
    pf::Stage* stage = MySystem::stage();
    if (!stage) {
        return;
    }
    // The listeners only record whether the pointer is held; doDiskFrame reacts to it on the next
    // frame.
    m_stageDown = stage->addEventListener(pf::EventType::PointerDown, [this](pf::Event&) { isControlDown = true; });
    m_stageUp = stage->addEventListener(pf::EventType::PointerUp, [this](pf::Event&) { isControlDown = false; });
}

void GameMgrAimants::freeControl()
{
    m_stageDown.disconnect();
    m_stageUp.disconnect();
    // With the listeners gone no release would be heard, and the flag would stay set.
    isControlDown = false;
}

void GameMgrAimants::onPaused()
{
    // Forgetting the press means the disk comes back only after a new one, even if the pointer is
    // still held on resuming.
    isControlDown = false;
    if (levelTopo) {
        UtilsMovieClip::recursiveStop(*levelTopo);
    }
    hideDisk();
}

void GameMgrAimants::onResumed()
{
    if (levelTopo) {
        UtilsMovieClip::recursivePlay(*levelTopo);
    }
}

void GameMgrAimants::onReset()
{
    ctrLvl = 0;
    releaseLevel();
    freePirateInstances();
    hideDisk();
    // The draw comes after the reset of ctrLvl, so it uses the rate of the first level.
    drawLevel(savedDatas.get());
}

void GameMgrAimants::onPieceLoaded(const std::string& group)
{
    levelTopoGroup = group;
    putLevelInPlace();
    initPirateInstances();
    // While the game is paused the level stays still, and onResumed starts it later.
    if (levelTopo && !isPause) {
        UtilsMovieClip::recursivePlay(*levelTopo);
    }
    for (pf::SpritePtr* zone : {&levelTopoZone, &pirateZone}) {
        if (*zone) {
            (*zone)->setAlpha(0);
        }
    }
    setModeEndNextLevelTrans();
}

void GameMgrAimants::startCurPiece()
{
    if (savedDatas && drawnLevel > 0) {
        // Saved when the level starts, so that the next drawLevelAt can avoid repeating it.
        savedDatas->setKeyValue(std::string(DATA_LAST_LVL), std::to_string(drawnLevel));
    }
    setModePlay();
}

// ---- Modes ----

void GameMgrAimants::setModePlay()
{
    setMode("Play", [this](std::int32_t dt) { doModePlay(dt); });
}

void GameMgrAimants::setModeEndOfGame()
{
    score += LVL_SCORE;
    if (MyPelmoHUD* h = hud()) {
        h->updateScoreCtr(score, SCORE_INERTIA);
    }
    // Raised already here, so that the draw at the end of the transition and the pirates placed
    // after it use the next rate.
    ++ctrLvl;
    setMode("EndOfGame", [this](std::int32_t dt) { doModeEndOfGame(dt); });
}

void GameMgrAimants::setModeStartNextLevelTrans()
{
    hideDisk();
    ctrState = 0;
    setMode("StartNextLevelTrans", [this](std::int32_t dt) { doModeStartNextLevelTrans(dt); });
}

void GameMgrAimants::setModeEndNextLevelTrans()
{
    ctrState = 0;
    setMode("EndNextLevelTrans", [this](std::int32_t dt) { doModeEndNextLevelTrans(dt); });
}

void GameMgrAimants::doModePlay(std::int32_t dt)
{
    stepDiskAndPirates();
    runCountdown(dt);
}

void GameMgrAimants::doModeEndOfGame(std::int32_t)
{
    stepDiskAndPirates();
    // The disk and the pirates keep moving without the countdown, so the last falls and fades can
    // finish before the level goes.
    if (std::all_of(pirates.begin(), pirates.end(), [](const auto& p) { return p->isPirateIdle(); })) {
        setModeStartNextLevelTrans();
    }
}

void GameMgrAimants::doModeStartNextLevelTrans(std::int32_t)
{
    ++ctrState;
    if (levelTopoZone) {
        // Only the level zone is faded; the pirates have to be idle before this mode starts.
        levelTopoZone->setAlpha(1 - std::min(static_cast<double>(ctrState) / TRANS_DURATION, 1.0));
    }
    if (ctrState >= TRANS_DURATION) {
        drawNLoadNextLevel();
    }
}

void GameMgrAimants::doModeEndNextLevelTrans(std::int32_t)
{
    ++ctrState;
    const double alpha = std::min(static_cast<double>(ctrState) / TRANS_DURATION, 1.0);
    for (pf::SpritePtr* zone : {&levelTopoZone, &pirateZone}) {
        if (*zone) {
            (*zone)->setAlpha(alpha);
        }
    }
    // If tryTrigger does not take over, the game waits in Void.
    if (ctrState >= TRANS_DURATION && !tryTrigger()) {
        setModeVoid();
    }
}

void GameMgrAimants::drawNLoadNextLevel()
{
    // Leaving the transition mode first keeps the next frame from starting a second load.
    setModeVoid();
    lockInput(true);
    // The old level and its pirates go before the draw, while levelTopoGroup still names the group
    // to free.
    releaseLevel();
    freePirateInstances();
    drawLevel(savedDatas.get());
    loadPiece(levelGroup(drawnLevel));
}

void GameMgrAimants::stepDiskAndPirates()
{
    // The disk moves first so that the pirates feel its position of this frame, not of the
    // previous one.
    doDiskFrame();
    for (std::size_t i = 0; i < pirates.size(); ++i) {
        doPirateFrame(*pirates[i]);
    }
}

void GameMgrAimants::testEndOfGame()
{
    // Called as a pirate enters the hole, so the level ends with the last capture and not with the
    // end of its animation.
    if (std::none_of(pirates.begin(), pirates.end(), [](const auto& p) { return p->isPirateInteractive(); })) {
        setModeEndOfGame();
    }
}

void GameMgrAimants::updatePirateScore(const MyPirate& pirate)
{
    // ctrRun counts the frames in which the pirate really moved, so time spent at rest does not
    // affect its score.
    score += MagnetRules::pirateScore(pirate.ctrRun);
    if (MyPelmoHUD* h = hud()) {
        h->updateScoreCtr(score, SCORE_INERTIA);
    }
}

// ---- Disk ----

void GameMgrAimants::doDiskFrame()
{
    if (!disk || !diskZone) {
        return;
    }
    const bool held = isControlDown;
    // Time since the current fade began, which setModeDiskDisappear may have placed in the past.
    const std::int64_t e = now() - diskFadeTime;
    switch (diskMode) {
    case DiskMode::Wait:
        if (held) {
            setModeDiskAppear();
        } else {
            setModeDiskDisappear();
        }
        break;
    case DiskMode::Appear:
        if (!held) {
            setModeDiskDisappear();
            break;
        }
        if (e < DISK_FADE) {
            disk->setAlpha(static_cast<double>(e) / DISK_FADE);
        } else {
            disk->setAlpha(1);
            diskMode = DiskMode::Follow;
        }
        {
            // The disk follows the pointer during the fade-in too, so it does not jump when Follow
            // begins.
            const pf::Point p = pointerInDiskZone();
            disk->setX(p.x);
            disk->setY(p.y);
        }
        break;
    case DiskMode::Follow:
        if (!held) {
            setModeDiskDisappear();
            break;
        }
        {
            const pf::Point p = pointerInDiskZone();
            disk->setX(p.x);
            disk->setY(p.y);
        }
        break;
    case DiskMode::Disappear:
        // A new press during the fade-out starts a fresh appearance at the pointer, from alpha 0.
        if (held) {
            setModeDiskAppear();
        } else if (e < DISK_FADE) {
            disk->setAlpha(1 - static_cast<double>(e) / DISK_FADE);
        } else {
            disk->setAlpha(0);
            // Once invisible the disk leaves the display but stays held in disk for the next
            // press.
            UtilsMovieClip::free(*disk);
            diskMode = DiskMode::Wait;
        }
        break;
    }
}

void GameMgrAimants::setModeDiskAppear()
{
    const pf::Point p = pointerInDiskZone();
    diskZone->addChild(disk);
    disk->setX(p.x);
    disk->setY(p.y);
    disk->setAlpha(0);
    diskFadeTime = now();
    if (auto clip = std::dynamic_pointer_cast<pf::MovieClip>(disk->content())) {
        clip->gotoAndPlay(1);
    }
    diskMode = DiskMode::Appear;
}

void GameMgrAimants::setModeDiskDisappear()
{
    // Back-dates the fade so that it continues from the current alpha. At 0.25 the start lies
    // three quarters of DISK_FADE in the past, so the first value is again 0.25 and not 1.
    diskFadeTime = now() - static_cast<std::int64_t>((1 - disk->alpha()) * DISK_FADE);
    diskMode = DiskMode::Disappear;
}

void GameMgrAimants::hideDisk()
{
    if (disk && disk->parent()) {
        // Removes the disk without a fade, for a pause, a reset or a level change.
        UtilsMovieClip::free(*disk);
    }
    diskMode = DiskMode::Wait;
}

pf::Point GameMgrAimants::pointerInDiskZone() const
{
    return diskZone ? diskZone->mousePosition() : pf::Point{};
}

pf::Point GameMgrAimants::getDiskForceAt(pf::Point p) const
{
    if (!disk || !isDiskActive()) {
        return {};
    }
    // The vector runs from the disk to the point, and direction and strength come from diskForce.
    return MagnetRules::diskForce({p.x - disk->x(), p.y - disk->y()});
}

// ---- Pirate motion ----

void GameMgrAimants::doPirateFrame(MyPirate& pirate)
{
    switch (pirate.mode) {
    case MyPirate::Mode::Run:
        doModePirateRun(pirate);
        break;
    case MyPirate::Mode::BlackHole:
        // The pull rises evenly from HOLE_FALL_F_MIN to HOLE_FALL_F_MAX, which it reaches when
        // ctrFall equals HOLE_FALL_DELAY, the last frame of this mode.
        doPirateBlackHole(pirate,
                          HOLE_FALL_F_MIN + (HOLE_FALL_F_MAX - HOLE_FALL_F_MIN) * pirate.ctrFall / HOLE_FALL_DELAY);
        if (++pirate.ctrFall > HOLE_FALL_DELAY) {
            pirate.mode = MyPirate::Mode::Disappear;
        }
        break;
    case MyPirate::Mode::Disappear: {
        // k goes from 0 to 1, taking the scale from 1 to HOLE_FADE_SCALE and the alpha from 1 to 0
        // while the pirate goes on circling.
        const double k = static_cast<double>(pirate.ctrFade) / HOLE_FADE_DELAY;
        doPirateBlackHole(pirate, HOLE_FALL_F_MAX);
        pirate.container->setScaleX(1 + k * (HOLE_FADE_SCALE - 1));
        pirate.container->setScaleY(1 + k * (HOLE_FADE_SCALE - 1));
        pirate.container->setAlpha(1 - k);
        if (++pirate.ctrFade > HOLE_FADE_DELAY) {
            pirate.mode = MyPirate::Mode::Void;
            pirate.container->setVisible(false);
        }
        break;
    }
    case MyPirate::Mode::Void:
        break;
    }
}

// Sums the pushes from the other interactive pirates and, as a side effect, adds spin to
// pirate.fa. Only this pirate is changed; each other one gets its own share when its turn comes in
// the frame.
pf::Point GameMgrAimants::getPirateRepel(MyPirate& pirate)
{
    pf::Point sum;
    const pf::Point a = pirate.position();
    const double widthA = pirate.zoneWidth();
    for (const auto& other : pirates) {
        if (other.get() == &pirate || !other->isPirateInteractive()) {
            continue;
        }
        const double reach = (widthA + other->zoneWidth()) / 2;
        const pf::Point b = other->position();
        const pf::Point d{a.x - b.x, a.y - b.y};
        const double dist = length(d);
        // Pirates at the same spot have no direction to part in, and skipping them also avoids a
        // division by zero.
        if (!(dist > 0) || dist >= reach) {
            continue;
        }
        const pf::Point n{d.x / dist, d.y / dist};
        // The push grows as the pirates come closer: with a reach of 100 and a distance of 75 it
        // is a quarter of PIRATE_REPEL.
        const double push = (1 - dist / reach) * PIRATE_REPEL;
        sum.x += n.x * push;
        sum.y += n.y * push;
        const pf::Point w{pirate.vx - other->vx, pirate.vy - other->vy};
        // The cross product of the contact direction and the relative speed gives the spin: none
        // for a head-on meeting, the most for a glancing one.
        pirate.fa += (n.x * w.y - n.y * w.x) * PIRATE_ROT_FA_COEF;
    }
    return sum;
}

void GameMgrAimants::doModePirateRun(MyPirate& pirate)
{
    const pf::Point disk = getDiskForceAt(pirate.position());
    const pf::Point repel = getPirateRepel(pirate);
    // Friction is proportional to speed and opposes it; the sum of forces divided by the mass is
    // the speed change for one frame.
    const double ax = (disk.x + repel.x - PIRATE_FROT * pirate.vx) / PIRATE_MASSE;
    const double ay = (disk.y + repel.y - PIRATE_FROT * pirate.vy) / PIRATE_MASSE;
    const pf::Point v =
        MagnetRules::limitRunSpeed({MagnetRules::roundSpeed(pirate.vx + ax), MagnetRules::roundSpeed(pirate.vy + ay)});
    if (length(v) > 0) {
        ++pirate.ctrRun;
    }
    pirate.vx = v.x;
    pirate.vy = v.y;
    pirate.moveBy(v);
    // The walls are tested after the move, so the bounce corrects the position the pirate has just
    // reached.
    if (const auto run = seekPirateBounce(pirate)) {
        doPirateBounce(pirate, run->first, run->second);
    }
    pirate.doPirateRot();
    pirate.doPiratePulse();
    // This comes last because it may change the pirate's mode and even end the level.
    testBlackHole(pirate);
}

bool GameMgrAimants::testBounceOnHitPt(pf::Point stagePoint) const
{
    const pf::DisplayObjectPtr wall = levelTemplateChild("mcWall");
    // The wall shape is tested in stage coordinates; the visible rectangle below is tested in
    // those of the game container.
    if (wall && wall->hitTestPoint(stagePoint.x, stagePoint.y, true)) {
        return true;
    }
    const MobileDeviceMgr* device = MobileDeviceMgr::getInstance();
    if (!device || !gameContainer) {
        return false;
    }
    const pf::Point l = gameContainer->globalToLocal(stagePoint);
    const pf::Rectangle rect = device->mobileFullscreenRect();
    // The comparisons are strict, so a point exactly on the inset border already counts as
    // touching.
    const bool inside = rect.left() + LEVEL_BORDER < l.x && l.x < rect.right() - LEVEL_BORDER &&
                        rect.top() + LEVEL_BORDER < l.y && l.y < rect.bottom() - LEVEL_BORDER;
    return !inside;
}

std::optional<std::pair<int, int>> GameMgrAimants::seekPirateBounce(const MyPirate& pirate) const
{
    const pf::DisplayObjectContainerPtr content = pirate.zoneContent();
    if (!content || bounceTable.nbPoints() == 0) {
        return std::nullopt;
    }
    std::vector<bool> touching;
    touching.reserve(bounceTable.points().size());
    // The flags keep the table's point order, so the run found can be used directly as indices for
    // entry().
    for (const pf::Point& point : bounceTable.points()) {
        touching.push_back(testBounceOnHitPt(content->localToGlobal(point)));
    }
    return game6::BounceTable::seekPirateBounce(touching);
}

void GameMgrAimants::doPirateBounce(MyPirate& pirate, int beg, int end)
{
    const pf::DisplayObjectContainerPtr content = pirate.zoneContent();
    if (!content || beg < 0 || end < 0 || beg >= bounceTable.nbPoints() || end >= bounceTable.nbPoints()) {
        return;
    }
    const game6::BounceTable::Entry& entry = bounceTable.entry(beg, end);
    const pf::Point at = pirate.position();
    // The entry is relative to the template's origin. Mapping its end point and taking off the
    // pirate's position gives the push in game axes, with the zone's rotation and mirroring
    // included.
    const pf::Point mapped = toGame(*content, {entry.x, entry.y});
    const pf::Point push{mapped.x - at.x, mapped.y - at.y};
    const double size = length(push);
    // A push too short to have a direction would spin and steer the pirate at random.
    if (!(size >= PIRATE_B_MIN_PUSH) || !(entry.d > 0)) {
        return;
    }
    // Only the push divided by PIRATE_B_COEF is applied in one frame; if the pirate still touches,
    // the next frame pushes again.
    pirate.moveBy({push.x / PIRATE_B_COEF, push.y / PIRATE_B_COEF});
    const pf::Point n{push.x / size, push.y / size};
    pirate.fa += (n.x * pirate.vy - n.y * pirate.vx) * PIRATE_ROT_FA_COEF_B;
    // A negative dot product means the pirate is moving into the wall. Its speed is then reduced
    // to the part along the wall: push (0, -10) with d = 100 and speed (3, 4) give along = 0.3 and
    // the new speed (3, 0). A pirate already moving away keeps its speed.
    if (push.x * pirate.vx + push.y * pirate.vy < 0) {
        const double along = (push.x * pirate.vy - push.y * pirate.vx) / entry.d;
        pirate.vx = along * -push.y;
        pirate.vy = along * push.x;
    }
}

void GameMgrAimants::testBlackHole(MyPirate& pirate)
{
    const pf::DisplayObjectPtr hole = levelTemplateChild("mcBlackHole");
    if (!hole) {
        return;
    }
    // Only the pirate's origin is tested, so its outline may overlap the hole without being
    // caught.
    const pf::Point at = pirate.container->localToGlobal({0, 0});
    if (!hole->hitTestPoint(at.x, at.y, true)) {
        return;
    }
    // The mode changes before testEndOfGame runs, so that the check sees this pirate as caught.
    pirate.mode = MyPirate::Mode::BlackHole;
    pirate.ctrFall = 0;
    updatePirateScore(pirate);
    testEndOfGame();
}

void GameMgrAimants::doPirateBlackHole(MyPirate& pirate, double pull)
{
    const pf::DisplayObjectPtr hole = levelTemplateChild("mcBlackHole");
    const pf::Point before = pirate.position();
    const pf::Point friction{HOLE_FROT * pirate.vx, HOLE_FROT * pirate.vy};
    // Friction alone acts when there is no hole or the pirate sits exactly on its centre, where no
    // direction exists.
    pf::Point a{-friction.x / HOLE_PIRATE_MASSE, -friction.y / HOLE_PIRATE_MASSE};
    pf::Point centre = before;
    pf::Point outward;
    bool orbiting = false;
    if (hole) {
        centre = toGame(*hole, {0, 0});
        const pf::Point q = hole->globalToLocal(toStage(before));
        const double size = length(q);
        if (size > 0) {
            const pf::Point u{q.x / size, q.y / size};
            // The tangent and outward directions are built in the hole's own frame and then
            // mapped, so any scale or rotation of the hole shapes the path around it.
            const pf::Point tangentEnd = toGame(*hole, {u.y, -u.x});
            const pf::Point outwardEnd = toGame(*hole, u);
            const pf::Point t{tangentEnd.x - centre.x, tangentEnd.y - centre.y};
            outward = {outwardEnd.x - centre.x, outwardEnd.y - centre.y};
            // Three forces act: a carry along the tangent, friction against the speed, and the
            // pull towards the centre, which is why outward is subtracted.
            a = {(HOLE_CARRY_F * t.x - friction.x - pull * outward.x) / HOLE_PIRATE_MASSE,
                 (HOLE_CARRY_F * t.y - friction.y - pull * outward.y) / HOLE_PIRATE_MASSE};
            orbiting = true;
        }
    }
    pirate.vx = MagnetRules::roundSpeed(pirate.vx + a.x);
    pirate.vy = MagnetRules::roundSpeed(pirate.vy + a.y);
    pirate.moveBy({pirate.vx, pirate.vy});
    const pf::Point after = pirate.position();
    if (orbiting && after.x != centre.x && after.y != centre.y) {
        // The angle travelled around the centre in this frame. Without wrapping, a step across the
        // jump of atan2 at 180 degrees would read as almost a full turn.
        const double delta = MagnetRules::wrapRadians(std::atan2(after.y - centre.y, after.x - centre.x) -
                                                      std::atan2(outward.y, outward.x));
        pirate.doPirateRotToVA(delta * 180 / std::numbers::pi);
    } else {
        pirate.doPirateRot();
    }
    pirate.doPirateEndPulse();
}

pf::Point GameMgrAimants::toGame(const pf::DisplayObject& space, pf::Point local) const
{
    // The stage is the common frame between any two display objects; without a game container the
    // result stays in stage coordinates.
    const pf::Point stage = space.localToGlobal(local);
    return gameContainer ? gameContainer->globalToLocal(stage) : stage;
}

pf::Point GameMgrAimants::toStage(pf::Point game) const
{
    return gameContainer ? gameContainer->localToGlobal(game) : game;
}

double GameMgrAimants::random()
{
    pf::Runtime* rt = runtime();
    // With no runtime the result is 0, which makes pickIndex choose the first item.
    return rt ? rt->random() : 0.0;
}
