/*
 * Runs a play of the flight game from loading to teardown. Loading is a chain of callbacks: init
 * loads the movie, startConversion turns three clips into bitmaps, and onPicturesDone reads the
 * patterns, builds the layers and player, and tells the shell the game is ready. From startGame
 * on, onFrame drives the play: it moves the player, scrolls the layers, tests collisions, then
 * adds and drops items. vRunning gates that work, and vItemMax marks the world x where the next
 * pattern starts. Work that finishes late holds a weak copy of m_alive, which destroy replaces.
 */
#include "app/game/game2/GameMgrPropulsion.hpp"

#include "app/device/MobileDeviceMgr.hpp"
#include "app/game/IGameShell.hpp"
#include "app/game/game2/Item.hpp"
#include "app/game/game2/Pattern.hpp"
#include "app/game/game2/Player.hpp"
#include "app/game/hud/MyPelmoHUD.hpp"
#include "app/shell/GameShellPelmo.hpp"
#include "app/shell/datas/SavedDatasPelmoGame.hpp"
#include "framework/loading/ApplicationDomainMgr.hpp"
#include "framework/loading/RundelLoader.hpp"
#include "framework/loading/RundelLoaderListener.hpp"
#include "framework/loading/RundelLoaderMgr.hpp"
#include "framework/loading/file/MyFile.hpp"
#include "framework/shell/MySystem.hpp"
#include "framework/utils/UtilsMovieClip.hpp"
#include "platform/core/Runtime.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/display/Stage.hpp"
#include "platform/events/Event.hpp"
#include "platform/movie/MovieClip.hpp"
#include "platform/sound/Mixer.hpp"
#include "platform/sound/SoundChannel.hpp"
#include "platform/tween/TweenManager.hpp"
#include "toolkit/Toolz.hpp"
#include "toolkit/bitmapClip.hpp"
#include "toolkit/mcToBitmap.hpp"
#include "toolkit/mcToBitmapQueue.hpp"

#include <algorithm>
#include <cmath>

namespace {

// Positions in vImages. startConversion must push the clips in this same order, or the getters
// hand out the wrong converter.
enum ImageIndex : std::size_t { ImagePelmo, ImageSmoke, ImageGift };

// Cuts toward zero, so 3.7 gives 3 and -3.7 gives -3. NaN and infinities give 0, because
// converting them to an integer is undefined.
std::int32_t truncated(double value)
{
    return std::isfinite(value) ? static_cast<std::int32_t>(std::trunc(value)) : 0;
}

} // namespace

GameMgrPropulsion::GameMgrPropulsion() = default;

// Defined here because the header only forward declares Player, and unique_ptr needs the complete
// type to delete it.
GameMgrPropulsion::~GameMgrPropulsion() = default;

// Returns before anything is loaded; the layers and the player exist only once onPicturesDone has
// run. The host is kept as a plain pointer, not owned, and must outlive its use here until
// destroy.
void GameMgrPropulsion::init(IGameShell& host, const pf::SpritePtr& container,
                             std::shared_ptr<SavedDatasPelmoGame> record)
{
    shell = &host;
    vGame = container;
    // Null when the shell gives another kind of HUD, so every use of myHUD is guarded.
    myHUD = std::dynamic_pointer_cast<MyPelmoHUD>(host.enableGameHUD(MyPelmoHUD::TYPE_SCORE_TIME_LIFE));
    savedDatas = std::move(record);
    // Without a device manager vSize keeps its 960 x 640 default.
    if (const MobileDeviceMgr* device = MobileDeviceMgr::getInstance()) {
        vSize = {device->minStageWidth(), device->minStageHeight()};
    }
    if (pf::Stage* stage = MySystem::stage()) {
        // The clips are drawn into bitmaps at this quality; onPicturesDone sets it back once they
        // are done.
        stage->setQuality(pf::RenderQuality::Best);
    }
    m_appFile = std::make_shared<MyFile>(std::string(APP_MOVIE), std::nullopt, std::nullopt, std::string(APP_DOMAIN));
    m_loader = RundelLoader::create();
    m_loader->addDisplayFile(m_appFile);
    // The callbacks capture this, so they test the token first. It expires when destroy replaces
    // m_alive or the manager dies.
    std::weak_ptr<int> alive = m_alive;
    auto listener = RundelLoaderListener::create(
        [this, alive](RundelLoader&) {
            // A movie registered already completes inside load: the next steps always come on a later turn.
            if (pf::Runtime* rt = runtime(); rt && !alive.expired()) {
                rt->post(
                    [this, alive] {
                        if (!alive.expired()) {
                            onAppMovieLoaded();
                        }
                    },
                    alive);
            }
        },
        nullptr, nullptr,
        [alive](RundelLoader&) {
            if (!alive.expired()) {
                MySystem::traceDebug("ERROR : GameMgrPropulsion::init : fichier non chargé : " +
                                     std::string(APP_MOVIE));
            }
        });
    m_loader->load(listener);
}

void GameMgrPropulsion::onAppMovieLoaded()
{
    // The loader can be dropped here because this runs on a posted turn, not inside the loader's
    // own callback.
    m_loader.reset();
    startConversion();
}

// Queues the three clips at the device's base scale and starts the queue once all are in it.
// Patterns, background and obstacles are not converted; they stay clips.
void GameMgrPropulsion::startConversion()
{
    const MobileDeviceMgr* device = MobileDeviceMgr::getInstance();
    const double scale = device ? device->baseScale() : 1.0;
    auto queue = std::make_shared<mcToBitmapQueue>();
    for (std::string_view name : {CLIP_PELMO, CLIP_SMOKE, CLIP_GIFT}) {
        vImages.push_back(mcToBitmap::create(createClip(name), 0, scale, true, nullptr, 0, queue));
    }
    std::weak_ptr<int> alive = m_alive;
    queue->startConversion([this, alive] {
        if (!alive.expired()) {
            onPicturesDone();
        }
    });
}

// The order matters: the player is built after the layers, and reset needs both to place them at
// the start of a play.
void GameMgrPropulsion::onPicturesDone()
{
    if (pf::Stage* stage = MySystem::stage()) {
        stage->setQuality(MySystem::initialQuality().value_or(pf::RenderQuality::Low));
    }
    readPatterns();
    layerBG = std::make_shared<pf::Sprite>();
    layerItems = std::make_shared<pf::Sprite>();
    layerPel = std::make_shared<pf::Sprite>();
    layerFX = std::make_shared<pf::Sprite>();
    if (vGame) {
        for (const auto& layer : {layerBG, layerItems, layerPel, layerFX}) {
            vGame->addChild(layer);
        }
    }
    initBG();
    vPlayer = std::make_unique<game2::Player>(*this);
    vItems.clear();
    reset();
    if (shell) {
        shell->onGameReady();
    }
}

// One pattern per frame of the pattern clip; its clip children carry the item ids.
void GameMgrPropulsion::readPatterns()
{
    vPatterns.clear();
    auto clip = createClip(CLIP_PATTERNS);
    if (!clip) {
        return;
    }
    auto items = createClip(CLIP_ITEMS);
    auto gift = createClip(CLIP_GIFT);
    if (gift) {
        gift->gotoAndStop(1);
    }
    // The gift has its own clip, while ids 1 to 18 are frames of the items clip. The lambda refers
    // to local clips and must not be called after this method returns.
    const game2::Pattern::RightBound rightBound = [&items, &gift](std::int32_t id) {
        if (id == game2::Item::ID_GIFT) {
            return gift ? gift->getBounds(gift.get()).right() : 0.0;
        }
        if (!items) {
            return 0.0;
        }
        items->gotoAndStop(id);
        return items->getBounds(items.get()).right();
    };
    // Marker heights count from the middle of the screen: at height 640 a marker at y -100 lands
    // at -100 + 320 = 220.
    const double middle = vSize.y / 2;
    for (int frame = 1; frame <= clip->totalFrames(); ++frame) {
        clip->gotoAndStop(frame);
        auto pattern = std::make_shared<game2::Pattern>();
        for (const auto& child : clip->children()) {
            auto marker = std::dynamic_pointer_cast<pf::MovieClip>(child);
            if (!marker || !marker->hasProperty("id")) {
                continue;
            }
            const double id = marker->numberProperty("id");
            // Written as a negated range so that NaN, which fails both comparisons, is skipped
            // too.
            if (!(id >= game2::Item::ID_GIFT && id <= game2::Item::ID_LAST)) {
                continue;
            }
            pattern->addItem(truncated(id), truncated(marker->x()), truncated(marker->y() + middle), rightBound);
        }
        vPatterns.push_back(pattern);
    }
}

// Lays two tiles side by side, the second mirrored so that the edges that meet show the same side
// of the picture. Either tile missing leaves the background empty.
void GameMgrPropulsion::initBG()
{
    releaseBG();
    if (!layerBG) {
        return;
    }
    auto first = ApplicationDomainMgr::getInstance().createObject(std::string(APP_DOMAIN), std::string(CLIP_BG));
    auto second = ApplicationDomainMgr::getInstance().createObject(std::string(APP_DOMAIN), std::string(CLIP_BG));
    if (!first || !second) {
        return;
    }
    first->setX(BG_X);
    first->setY(BG_Y);
    second->setScaleX(-1);
    // One width further right, less the overlap that hides the seam: a tile 970 wide puts the
    // second at 480 - 5 + 970 = 1445.
    second->setX(BG_X - BG_OVERLAP + second->width());
    second->setY(BG_Y);
    layerBG->addChild(first);
    layerBG->addChild(second);
}

void GameMgrPropulsion::releaseBG()
{
    if (!layerBG) {
        return;
    }
    // Takes child 0 each time because the list shrinks; the loop ends only because free detaches
    // the child.
    while (layerBG->numChildren() > 0) {
        UtilsMovieClip::free(*layerBG->getChildAt(0));
    }
}

void GameMgrPropulsion::clearItems()
{
    for (const auto& item : vItems) {
        // The layer holds the pictures as well, so emptying vItems alone would leave them on
        // screen.
        item->remove();
    }
    vItems.clear();
}

// Prepares a new play without starting it. vOldPatterns and vLastBuilding are kept, so the first
// batch avoids the previous play's last one and the first hill differs from its last hill.
void GameMgrPropulsion::reset(std::shared_ptr<SavedDatasPelmoGame> /*record*/)
{
    vLife = GameShellPelmo::MAX_LIFE;
    vScore = 0;
    vMaxTime = savedDatas ? savedDatas->getGameTotalTime() : SavedDatasPelmoGame().getGameTotalTime();
    // The HUD shows whole seconds rounded up: 90500 ms is 90.5 s and shows as 91, and 0 appears
    // only when time is really over.
    vTimeGame = vMaxTime / 1000.0;
    if (myHUD) {
        myHUD->updateLifeCtr(vLife, false);
        myHUD->updateScoreCtr(0, 1);
        myHUD->updateTimeCtr(static_cast<int>(std::ceil(vTimeGame)), false);
    }
    if (vPlayer) {
        vPlayer->reset();
    }
    // Rebuilt because onFrame moves and reorders the tiles during a play.
    initBG();
    vItemMax = FIRST_PATTERN_X;
    clearItems();
    // Must follow the player's reset, since the layers are placed from his position.
    placeLayers();
    stopSoundFly();
    vCurPatterns.clear();
}

void GameMgrPropulsion::startGame()
{
    vRunning = true;
    vTime = 0;
    // Starts the clock now, so the time spent since loading is not charged to the first frame.
    vTimeLast = now();
    if (pf::Runtime* rt = runtime()) {
        m_frameListener = rt->onEnterFrame([this] { onFrame(); });
    }
    if (vGame) {
        m_downListener = vGame->addEventListener(pf::EventType::PointerDown, [this](pf::Event&) { onButtonStart(); });
        m_upListener = vGame->addEventListener(pf::EventType::PointerUp, [this](pf::Event&) { onButtonEnd(); });
    }
    // Stops a channel left from an earlier play before vSoundFly is overwritten. The new one loops
    // through the play, and presses only change its volume.
    stopSoundFly();
    pf::Runtime* rt = runtime();
    if (pf::Mixer* mixer = rt ? rt->findService<pf::Mixer>() : nullptr) {
        if (auto sound = mixer->library().find(SOUND_FLY)) {
            vSoundFly = mixer->play(sound, 0.0, SOUND_FLY_LOOPS, 0.0);
        }
    }
}

void GameMgrPropulsion::switchPause(bool flag)
{
    if (flag) {
        // Ends any held press first, so the move listener is gone and the flying sound is silent
        // during the pause.
        onButtonEnd();
        vRunning = false;
        return;
    }
    // Moves the clock forward only when really resuming: a 5 s pause is then not counted, while a
    // call during play loses no elapsed time.
    if (!vRunning) {
        vTimeLast = now();
    }
    vRunning = true;
}

void GameMgrPropulsion::destroy()
{
    // Done first, so callbacks still pending find their token expired and touch nothing freed
    // below.
    m_alive = std::make_shared<int>(0);
    if (m_loader) {
        m_loader->destroy();
        m_loader.reset();
    }
    // Must come before shell and savedDatas are cleared, as it needs both.
    IGameShell::saveGameRecord(shell, GAME_ID, savedDatas.get());
    myHUD.reset();
    shell = nullptr;
    savedDatas.reset();
    vRunning = false;
    stopSoundFly();
    for (const auto& converter : vImages) {
        if (converter) {
            converter->destroyAll();
        }
    }
    vImages.clear();
    releaseListeners();
    vPlayer.reset();
    vItems.clear();
    vCurPatterns.clear();
    vOldPatterns.clear();
    vPatterns.clear();
    for (pf::SpritePtr* layer : {&layerBG, &layerItems, &layerPel, &layerFX}) {
        if (*layer) {
            UtilsMovieClip::free(**layer);
            layer->reset();
        }
    }
    // Comes after the converters, items and layers made from the movie have been released.
    unloadAppMovie();
    vGame.reset();
}

void GameMgrPropulsion::releaseListeners()
{
    m_frameListener.disconnect();
    m_downListener.disconnect();
    m_upListener.disconnect();
    m_moveListener.disconnect();
}

void GameMgrPropulsion::unloadAppMovie()
{
    if (m_appFile) {
        RundelLoaderMgr::getInstance().freeLoadedFileMem(*m_appFile);
        ApplicationDomainMgr::getInstance().destroyDomain(std::string(APP_DOMAIN));
        m_appFile.reset();
    }
}

// Frames are numbered from 1, as in the clip. A limit belongs to the later stage: exactly 30 s
// already gives 8 to 17.
std::pair<int, int> GameMgrPropulsion::getPatternRange(double time)
{
    if (time < STAGE1_TIME) {
        return {1, 7};
    }
    if (time < STAGE2_TIME) {
        return {8, 17};
    }
    return {18, 35};
}

std::int32_t GameMgrPropulsion::nextBuildingId(std::int32_t id, std::int32_t lastBuilding)
{
    if (id != lastBuilding) {
        return id;
    }
    // Hill 9 cannot step down, because 8 is a meteorite. The result therefore stays a hill: 14
    // becomes 13, 18 becomes 17.
    return id == game2::Item::ID_LAST_METEORITE + 1 ? id + 1 : id - 1;
}

// Null until startConversion has filled vImages, and again after destroy; the same holds for the
// two getters below.
std::shared_ptr<mcToBitmap> GameMgrPropulsion::getPelmoConverter() const
{
    return vImages.size() > ImagePelmo ? vImages[ImagePelmo] : nullptr;
}

std::shared_ptr<mcToBitmap> GameMgrPropulsion::getSmokeConverter() const
{
    return vImages.size() > ImageSmoke ? vImages[ImageSmoke] : nullptr;
}

std::shared_ptr<mcToBitmap> GameMgrPropulsion::getGiftConverter() const
{
    return vImages.size() > ImageGift ? vImages[ImageGift] : nullptr;
}

std::shared_ptr<pf::MovieClip> GameMgrPropulsion::createClip(std::string_view name) const
{
    return std::dynamic_pointer_cast<pf::MovieClip>(
        ApplicationDomainMgr::getInstance().createObject(std::string(APP_DOMAIN), std::string(name)));
}

double GameMgrPropulsion::random() const
{
    pf::Runtime* rt = runtime();
    return rt ? rt->random() : 0.0;
}

// Prefers the container's runtime and falls back to the current one while the container is missing
// or has none. May be null, so callers check.
pf::Runtime* GameMgrPropulsion::runtime() const
{
    if (vGame && vGame->runtime()) {
        return vGame->runtime();
    }
    return pf::Runtime::current();
}

std::int64_t GameMgrPropulsion::now() const
{
    pf::Runtime* rt = runtime();
    return rt ? rt->timerMs() : 0;
}

void GameMgrPropulsion::placeLayers()
{
    // Shifts the world so that the player stays at screen x 200: at world x 500 the layers stand
    // at -300, the background at half that, -150, which makes it look farther away.
    const double x = PLAYER_SCREEN_X - (vPlayer ? vPlayer->vPos.x : 0.0);
    if (layerPel) {
        layerPel->setX(x);
    }
    if (layerItems) {
        layerItems->setX(x);
    }
    if (layerBG) {
        layerBG->setX(x / 2);
    }
}

// Order matters: the player moves, then the layers follow, and only then are hits tested at the
// new places.
void GameMgrPropulsion::onFrame()
{
    if (!vRunning || !vPlayer) {
        return;
    }
    // If the clock runs backwards the step is 0 and vTimeLast stays, so game time stands still
    // until the clock catches up.
    const std::int64_t dtMs = std::max<std::int64_t>(now() - vTimeLast, 0);
    vTimeLast += dtMs;
    const double dt = dtMs / 1000.0;
    vTime += dt;
    vPlayer->update(dt);
    vPlayer->updateGraf();
    placeLayers();
    if (layerBG && layerBG->numChildren() > 0 && vGame) {
        const pf::DisplayObjectPtr first = layerBG->getChildAt(0);
        const double w = first->width();
        // Child 0 is the leftmost tile. With tiles 970 wide and a 960 screen it jumps once the
        // layer's left edge passes -1450, moving right by 1940 - 10 = 1930. Putting it last in the
        // list makes the other tile child 0 for the next jump.
        if (layerBG->getBounds(vGame.get()).left() < -w - vSize.x / 2) {
            first->setX(first->x() + 2 * w - 2 * BG_OVERLAP);
            layerBG->setChildIndex(first.get(), layerBG->numChildren() - 1);
        }
    }
    doCollisions();
    // The last life may just have gone, or the manager been destroyed from a call inside the
    // collisions; both clear vRunning.
    if (!vRunning) {
        return;
    }
    doPatterns();
    vTimeGame = std::max(vTimeGame - dt, 0.0);
    if (myHUD) {
        myHUD->updateTimeCtr(static_cast<int>(std::ceil(vTimeGame)), true);
    }
    if (vTimeGame <= 0) {
        vRunning = false;
    }
}

// Each item counts once. The pass goes on after the last life: a gift later in it still shows on the HUD,
// while an obstacle no longer costs anything, so the end reaches the HUD once.
void GameMgrPropulsion::doCollisions()
{
    vPlayer->precalcCollision();
    // Walks a copy, so the loop stays valid if a player or HUD call changes vItems. A null vPlayer
    // means destroy ran meanwhile.
    for (const auto& item : std::vector<std::shared_ptr<game2::Item>>(vItems.begin(), vItems.end())) {
        if (!vPlayer) {
            return;
        }
        if (!item->canHit || !vPlayer->hitItem(*item)) {
            continue;
        }
        // Set before the effects and whatever they are: an obstacle touched while the player
        // cannot be hit is used up without costing a life.
        item->canHit = false;
        if (item->isGift()) {
            vPlayer->onGift();
            vScore += SCORE_GIFT;
            if (myHUD) {
                myHUD->updateScoreCtr(vScore, SCORE_INERTIA);
            }
            collectGift(*item);
        } else if (vPlayer->vCanHit && vLife > 0) {
            vPlayer->isHit();
            --vLife;
            if (vLife <= 0) {
                vRunning = false;
            }
            if (myHUD) {
                myHUD->updateLifeCtr(vLife, true, true);
            }
        }
    }
}

void GameMgrPropulsion::doPatterns()
{
    // At most one pattern per frame. With vItemMax at 1000 nothing is added while the player is at
    // x 0; the first comes as soon as he moves past it.
    if (vItemMax < vPlayer->vPos.x + PATTERN_AHEAD) {
        if (auto pattern = getNextPattern()) {
            addPattern(*pattern);
        }
    }
    // Only the oldest item is checked each frame. At x 300 with the layer at -1300 it stands at
    // -1000, beyond -960, and is dropped.
    if (!vItems.empty() && layerItems && vItems.front()->vPos.x + layerItems->x() < -vSize.x) {
        vItems.front()->remove();
        vItems.pop_front();
    }
}

// Hands out patterns from a shuffled batch of up to three and draws a new batch only when it is
// empty, so a batch drawn at 29 s is still used up after 30 s. Returns null only when no pattern
// was read.
std::shared_ptr<game2::Pattern> GameMgrPropulsion::getNextPattern()
{
    if (vCurPatterns.empty()) {
        auto [first, last] = getPatternRange(vTime);
        // The range is cut to the frames that exist: with 12 patterns, 8 to 17 becomes 8 to 12,
        // while 18 to 35 leaves nothing and all patterns are used instead.
        last = std::min(last, static_cast<int>(vPatterns.size()));
        std::vector<std::shared_ptr<game2::Pattern>> inRange;
        for (int frame = first; frame <= last; ++frame) {
            inRange.push_back(vPatterns[frame - 1]);
        }
        if (inRange.empty()) {
            inRange = vPatterns;
        }
        std::vector<std::shared_ptr<game2::Pattern>> candidates;
        for (const auto& pattern : inRange) {
            if (std::find(vOldPatterns.begin(), vOldPatterns.end(), pattern) == vOldPatterns.end()) {
                candidates.push_back(pattern);
            }
        }
        // A range no larger than the last batch draws from all of it again.
        if (candidates.empty()) {
            candidates = inRange;
        }
        if (candidates.empty()) {
            return nullptr;
        }
        auto shuffled = Toolz::shuffleTab(candidates);
        shuffled.resize(std::min(shuffled.size(), BATCH_SIZE));
        vCurPatterns = shuffled;
        vOldPatterns = shuffled;
    }
    auto pattern = vCurPatterns.back();
    vCurPatterns.pop_back();
    return pattern;
}

void GameMgrPropulsion::addPattern(const game2::Pattern& pattern)
{
    for (const auto& model : pattern.vItems) {
        // Works on a copy, because the pattern is shared and may be placed again later.
        auto item = model->clone();
        if (item->isHill()) {
            // Must precede initGraf, which picks the picture by vId. Gifts and meteorites leave
            // vLastBuilding alone, so hills are compared across them and across patterns.
            item->vId = nextBuildingId(item->vId, vLastBuilding);
            vLastBuilding = item->vId;
        }
        item->vPos.x += vItemMax;
        item->initGraf(*this);
        vItems.push_back(item);
    }
    // From 1000, a pattern with vAddX 850 moves the next start to 1000 + 850 + 30 = 1880.
    vItemMax += pattern.vAddX + PATTERN_GAP;
}

// The gift flies to the score counter and shrinks away.
void GameMgrPropulsion::collectGift(game2::Item& item)
{
    // The item is only hidden; it stays in vItems until doPatterns or clearItems takes it out.
    if (item.vGraf) {
        item.vGraf->setVisible(false);
    }
    if (item.vGrafHit) {
        item.vGrafHit->setVisible(false);
    }
    if (!layerFX || !layerItems) {
        return;
    }
    auto fx = bitmapClip::create(getGiftConverter());
    // layerFX does not scroll, so the world x is turned into a screen x: 1500 with the item layer
    // at -900 gives 600.
    fx->setX(item.vPos.x + layerItems->x());
    fx->setY(item.vPos.y);
    layerFX->addChild(fx);
    pf::Runtime* rt = runtime();
    if (!rt) {
        return;
    }
    // Held weakly, so the callback does not keep the clip alive and does nothing if it has already
    // left its layer.
    std::weak_ptr<bitmapClip> weak = fx;
    rt->service<pf::TweenManager>(*rt).to(fx,
                                          {{pf::TweenProperty::X, GIFT_TARGET_X_RATE * vSize.x},
                                           {pf::TweenProperty::Y, GIFT_TARGET_Y},
                                           {pf::TweenProperty::Scale, 0}},
                                          pf::TweenParams{.duration = GIFT_FLIGHT, .onComplete = [weak] {
                                                              if (auto p = weak.lock(); p && p->parent()) {
                                                                  p->parent()->removeChild(p.get());
                                                              }
                                                          }});
}

void GameMgrPropulsion::onButtonStart()
{
    if (!vRunning || !vPlayer || !vGame) {
        return;
    }
    // Moves are listened to only while a press is held; onButtonEnd disconnects them.
    m_moveListener = vGame->addEventListener(pf::EventType::PointerMove, [this](pf::Event&) { onButtonMove(); });
    vPlayer->onButtonStart();
    setFlyVolume(1);
}

void GameMgrPropulsion::onButtonMove()
{
    if (vPlayer) {
        vPlayer->onButtonStart();
    }
}

// Does not test vRunning, so a release after the play has ended, or the call from switchPause,
// still stops the moves and the sound.
void GameMgrPropulsion::onButtonEnd()
{
    m_moveListener.disconnect();
    if (vPlayer) {
        vPlayer->onButtonEnd();
    }
    setFlyVolume(0);
}

void GameMgrPropulsion::setFlyVolume(double volume)
{
    if (vSoundFly) {
        vSoundFly->setVolume(volume);
    }
}

void GameMgrPropulsion::stopSoundFly()
{
    if (vSoundFly) {
        vSoundFly->stop();
        vSoundFly.reset();
    }
}
