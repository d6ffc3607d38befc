/*
 * Runs the play from asset loading to clean-up. init starts a chain of callbacks: the movie loads,
 * onAppLoaded converts the tapped pictures, and onPicturesDone builds the scene and tells the
 * shell the game is ready. startGame then connects a frame handler whose doFrame advances the time
 * and moves the monsters through their statuses, while onTap judges presses against the same
 * vCurSpot list. vRunning gates both paths, and m_destroyed turns late loading callbacks into
 * no-ops. reset sets lives, time and score, so it has to precede startGame.
 */
#include "app/game/game1/GameMgrTaupe.hpp"

#include "app/device/MobileDeviceMgr.hpp"
#include "app/game/IGameShell.hpp"
#include "app/game/hud/MyPelmoHUD.hpp"
#include "app/shell/GameShellPelmo.hpp"
#include "app/shell/datas/SavedDatasPelmoGame.hpp"
#include "framework/loading/ApplicationDomainMgr.hpp"
#include "framework/loading/LoadingFile.hpp"
#include "framework/loading/RundelLoader.hpp"
#include "framework/loading/RundelLoaderListener.hpp"
#include "framework/loading/RundelLoaderMgr.hpp"
#include "framework/loading/file/MyFile.hpp"
#include "framework/shell/MySystem.hpp"
#include "platform/core/Runtime.hpp"
#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/display/Stage.hpp"
#include "platform/events/PointerEvent.hpp"
#include "platform/movie/MovieClip.hpp"
#include "platform/tween/TweenManager.hpp"
#include "toolkit/Toolz.hpp"
#include "toolkit/bitmapClip.hpp"
#include "toolkit/mcToBitmap.hpp"
#include "toolkit/mcToBitmapQueue.hpp"

#include <algorithm>
#include <cmath>

// The order matters: nextSpot draws from the first 4, then 7, then all 9 entries, so the later
// holes open as play goes on. The last pair is the hidden offset; {0, 160} keeps the monster 160
// units further along y until it rises.
const std::array<GameMgrTaupe::Spot, GameMgrTaupe::NB_SPOTS> GameMgrTaupe::SPOT_TABLE = {{
    {"game1_spot2", 1, {416, 433}, {-100, 0}},
    {"game1_spot2", 1, {690, 494}, {-100, 0}},
    {"game1_spot3", 1, {183, 98}, {0, 160}},
    {"game1_spot3", 1, {815, 155}, {0, 160}},
    {"game1_spot4", 2, {193, 577}, {0, 160}},
    {"game1_spot2", 1, {866, 400}, {-100, 0}},
    {"game1_spot1", 1, {94, 449}, {100, 0}},
    {"game1_spot3", 1, {579, 264}, {0, 160}},
    {"game1_spot4", 2, {932, 544}, {0, 160}},
}};

GameMgrTaupe::GameMgrTaupe() = default;

GameMgrTaupe::~GameMgrTaupe()
{
    // Covers an object released without destroy(), which leaves both the loader and vImages empty.
    if (m_loader) {
        m_loader->destroy();
    }
    for (const auto& [key, converter] : vImages) {
        converter->destroyAll();
    }
}

int GameMgrTaupe::getMaxMonsters(double time)
{
    // The limits belong to the harder step: 19.9 s gives 1 monster, 20 s gives 2 and 50 s gives 3.
    return time < 20 ? 1 : time < 50 ? 2 : 3;
}

int GameMgrTaupe::getNbSpots(double time)
{
    // Here the limits belong to the easier step: exactly 30 s still gives 4 spots and exactly 60 s
    // still gives 7.
    return time > 60 ? 9 : time > 30 ? 7 : 4;
}

int GameMgrTaupe::getNbKinds(double time)
{
    // With 4 kinds, the first 20 seconds bring good monsters only; bad ones can be drawn from 20 s
    // on.
    return time < 20 ? 4 : time < 50 ? 6 : 8;
}

double GameMgrTaupe::getShowTime(double time, int kind, double r)
{
    // At 10 s with r = 0.5 a good monster stays 2 + 1 = 3 s. At 70 s with r = 0 a bad one stays 1
    // - 0.5 = 0.5 s, the shortest time possible.
    const double shown = time < 30 ? 2 + 2 * r : time < 60 ? 1 + 2.5 * r : 1 + 1.5 * r;
    return kind >= FIRST_BAD_KIND ? shown - BAD_SHOW_LESS : shown;
}

// Both ends meet the slope without a jump: 500 ms gives 10 + 20 = 30 and 2500 ms gives 10 + 0. In
// between, 1550 ms gives 10 + 950 / 100 = 19.
int GameMgrTaupe::getTapPoints(std::int64_t t)
{
    if (t < 500) {
        return 30;
    }
    if (t > 2500) {
        return 10;
    }
    // 10 + 20 * (1 - (t - 500) / 2000), truncated, in whole numbers so that no rounding error drops a point.
    return static_cast<int>(10 + (2500 - t) / 100);
}

int GameMgrTaupe::spreadKind(int kind, double r)
{
    if (kind < FIRST_BAD_KIND) {
        return kind;
    }
    // With r = 0.5, floor(1.5) = 1 gives kind 7. The clamp keeps r = 1 at kind 8 instead of
    // running past the last kind.
    return FIRST_BAD_KIND + std::clamp(static_cast<int>(std::floor(r * NB_BAD_KINDS)), 0, NB_BAD_KINDS - 1);
}

// Values leave in pairs, and a new pair avoids the one before it, so a value does not come back at
// once. With first 0, n 4 and a last pair of 1 and 3, the candidates are 0 and 2, which become the
// next pair in shuffled order.
int GameMgrTaupe::nextInPairQueue(std::vector<int>& queue, std::vector<int>& save, int first, int n)
{
    if (queue.empty()) {
        std::vector<int> candidates;
        for (int v = first; v < first + std::max(n, 1); ++v) {
            if (std::find(save.begin(), save.end(), v) == save.end()) {
                candidates.push_back(v);
            }
        }
        // Reached when the last pair covers the whole range, as with n = 1 or 2; repeats are then
        // allowed, because the queue must not be empty at back() below.
        if (candidates.empty()) {
            for (int v = first; v < first + std::max(n, 1); ++v) {
                candidates.push_back(v);
            }
        }
        std::vector<int> shuffled = Toolz::shuffleTab(candidates);
        shuffled.resize(std::min<std::size_t>(shuffled.size(), 2));
        queue = shuffled;
        save = shuffled;
    }
    const int value = queue.back();
    queue.pop_back();
    return value;
}

int GameMgrTaupe::nextSpot()
{
    // A wider range takes effect at the next refill; a value still queued from the narrower range
    // goes out first. The min keeps the result a valid index into the spot table.
    return nextInPairQueue(vSpotQueue, vSpotQueueSave, 0, std::min(getNbSpots(vTime), NB_SPOTS));
}

int GameMgrTaupe::nextKind()
{
    // Kinds start at 1 because they also serve as frame numbers.
    return nextInPairQueue(vMonsterQueue, vMonsterQueueSave, 1, getNbKinds(vTime));
}

const std::shared_ptr<mcToBitmap>& GameMgrTaupe::getMonstersConverter() const
{
    // The method returns a reference, so the empty answer needs an object that outlives the call.
    static const std::shared_ptr<mcToBitmap> none;
    const auto found = vImages.find(MONSTERS_ID);
    return found == vImages.end() ? none : found->second;
}

void GameMgrTaupe::init(IGameShell& host, const pf::SpritePtr& container, std::shared_ptr<SavedDatasPelmoGame> record)
{
    shell = &host;
    vGame = container;
    myHUD = std::dynamic_pointer_cast<MyPelmoHUD>(host.enableGameHUD(MyPelmoHUD::TYPE_SCORE_TIME_LIFE));
    savedDatas = std::move(record);
    // Follows the HUD and the record because reset reads the total time from the record and writes
    // lives and score to the HUD.
    reset();
    if (const MobileDeviceMgr* device = MobileDeviceMgr::getInstance()) {
        vSize = {device->minStageWidth(), device->minStageHeight()};
    }
    m_appFile = std::make_shared<MyFile>(std::string(APP_MOVIE), std::nullopt, std::nullopt, std::string(APP_DOMAIN));
    m_loader = RundelLoader::create();
    m_loader->addDisplayFile(m_appFile);
    const std::weak_ptr<GameMgrTaupe> weak = weak_from_this();
    // A second owner keeps the loader alive through load(), since onAppLoaded clears m_loader.
    const auto loader = m_loader;
    loader->load(RundelLoaderListener::create(
        [weak](RundelLoader&) {
            if (auto self = weak.lock()) {
                self->onAppLoaded();
            }
        },
        nullptr, nullptr,
        [](RundelLoader& failed) {
            const auto file = failed.getCurLoadingFile();
            MySystem::traceDebug("ERROR : GameMgrTaupe::init : fichier non chargé : " + (file ? file->id() : ""));
        }));
}

void GameMgrTaupe::onAppLoaded()
{
    m_loader.reset();
    if (m_destroyed) {
        return;
    }
    auto clip = std::dynamic_pointer_cast<pf::MovieClip>(createClip(MONSTERS_ID));
    const MobileDeviceMgr* device = MobileDeviceMgr::getInstance();
    const double resolution = device ? device->baseScale() : 1.0;
    // Raised for the conversion only: onPicturesDone restores the initial quality, and so does
    // destroy if it comes first.
    setBestQuality(true);
    auto queue = std::make_shared<mcToBitmapQueue>();
    if (clip) {
        vImages[std::string(MONSTERS_ID)] = mcToBitmap::create(clip, 0, resolution, true, nullptr, 0, queue);
    } else {
        MySystem::traceDebug("ERROR : GameMgrTaupe::onAppLoaded : clip introuvable : " + std::string(MONSTERS_ID));
    }
    const std::weak_ptr<GameMgrTaupe> weak = weak_from_this();
    queue->startConversion([weak] {
        if (auto self = weak.lock()) {
            self->onPicturesDone();
        }
    });
}

void GameMgrTaupe::onPicturesDone()
{
    // A second pass would add the scenery and the press listener twice and report ready again.
    if (m_destroyed || m_sceneBuilt) {
        return;
    }
    setBestQuality(false);
    buildScene();
    if (shell) {
        shell->onGameReady();
    }
}

void GameMgrTaupe::buildScene()
{
    m_sceneBuilt = true;
    vSpots.assign(SPOT_TABLE.begin(), SPOT_TABLE.end());
    if (!vGame) {
        return;
    }
    layerMonster1 = std::make_shared<pf::Sprite>();
    layerMonster2 = std::make_shared<pf::Sprite>();
    // The order of adding is the stacking order, back to front: background, layer 1, columns,
    // layer 2, rocks. Monsters of layer 1 therefore rise behind the columns, and those of layer 2
    // in front of them but behind the rocks.
    addScenery(BG_ID, 480, 320);
    vGame->addChild(layerMonster1);
    addScenery(COLONNES_ID, 465, 391);
    vGame->addChild(layerMonster2);
    addScenery(ROCKS_ID, 480, 556);
    // The handler holds a bare this, so destroy has to disconnect it; the same goes for the frame
    // handler in startGame.
    m_press = vGame->addEventListener(pf::EventType::PointerDown, [this](pf::Event& event) {
        if (const auto* press = dynamic_cast<const pf::PointerEvent*>(&event)) {
            onTap({press->stageX(), press->stageY()});
        }
    });
}

void GameMgrTaupe::addScenery(std::string_view name, double x, double y)
{
    if (auto clip = createClip(name)) {
        clip->setX(x);
        clip->setY(y);
        vGame->addChild(clip);
    } else {
        MySystem::traceDebug("ERROR : GameMgrTaupe::buildScene : clip introuvable : " + std::string(name));
    }
}

std::shared_ptr<pf::DisplayObject> GameMgrTaupe::createClip(std::string_view name) const
{
    // m_appFile is null before init and after unloadApp, and callers must be ready for a null
    // clip.
    if (m_appFile) {
        if (auto loaded = RundelLoaderMgr::getInstance().getLoadingFile(m_appFile->id())) {
            return loaded->getLoadedContent(std::string(name));
        }
    }
    return nullptr;
}

void GameMgrTaupe::startGame()
{
    if (m_destroyed) {
        return;
    }
    vRunning = true;
    // Restarts the difficulty, which depends on vTime; the time left is a separate count that
    // reset fills.
    vTime = 0;
    vTimeLast = clock();
    pf::Runtime* rt = runtime();
    // The handler stays connected from one play to the next, so it is connected once; vRunning
    // decides whether a frame counts.
    if (!m_framer.connected() && rt) {
        m_framer = rt->onEnterFrame([this] {
            if (!vRunning) {
                return;
            }
            const std::int64_t dt = clock() - vTimeLast;
            // Adding dt rather than reading the clock again loses no milliseconds between two
            // reads.
            vTimeLast += dt;
            doFrame(dt);
        });
    }
}

void GameMgrTaupe::switchPause(bool flag)
{
    if (flag) {
        vRunning = false;
        return;
    }
    // A play that has ended (time or lives at 0) stays ended: the HUD reports its end once.
    if (m_destroyed || vTimeGame <= 0 || vLife <= 0) {
        return;
    }
    // Moves the reference past the pause. Paused at 10000 ms and resumed at 15000, a frame at
    // 15016 counts 16 ms. If play is already running, the reference stays, so the time since the
    // last frame is not lost.
    if (!vRunning) {
        vTimeLast = clock();
    }
    vRunning = true;
}

void GameMgrTaupe::doFrame(std::int64_t dt)
{
    if (!vRunning) {
        return;
    }
    // A clock that steps back counts as no time instead of giving seconds back to the player.
    const double seconds = static_cast<double>(std::max<std::int64_t>(dt, 0)) / 1000;
    vTime += seconds;
    updateMonsters(seconds);
    vTimeGame -= seconds;
    if (vTimeGame <= 0) {
        vTimeGame = 0;
        vRunning = false;
    }
    if (myHUD) {
        // Rounded up, so 0.2 s left still shows 1 and 0 appears only when the play is over.
        // vRunning is already false by the time the HUD receives that 0.
        myHUD->updateTimeCtr(static_cast<int>(std::ceil(vTimeGame)), true);
    }
}

void GameMgrTaupe::updateMonsters(double dt)
{
    // Adds at most one monster a frame. Leaving monsters still count, so a place opens only once a
    // clip is really removed.
    if (static_cast<int>(vCurSpot.size()) < getMaxMonsters(vTime)) {
        addMonster();
    }
    pf::Runtime* rt = runtime();
    pf::TweenManager* tweens = rt ? &rt->service<pf::TweenManager>(*rt) : nullptr;
    // The index advances at the end of the body, because an erase moves the next monster into the
    // current place.
    for (std::size_t i = 0; i < vCurSpot.size();) {
        Monster& monster = vCurSpot[i];
        const Spot& spot = vSpots[monster.ref];
        // A monster added just above is handled in this same pass. It turns to status 1 as its
        // rise starts, so it can be tapped while still moving, and its show time includes the 0.3
        // s rise.
        if (monster.status == 0) {
            if (tweens) {
                tweens->to(monster.graf,
                           {{pf::TweenProperty::X, monster.graf->x() - spot.delta.x},
                            {pf::TweenProperty::Y, monster.graf->y() - spot.delta.y}},
                           {.duration = MOVE_DURATION});
            }
            monster.status = 1;
            monster.timer = getShowTime(vTime, monster.frame, random());
        } else if (monster.status == 1) {
            monster.timer -= dt;
            if (monster.timer <= 0) {
                // The target is taken from the current position, which relies on the rise being
                // over: the shortest show time is 0.5 s and the rise takes 0.3 s.
                if (tweens) {
                    tweens->to(monster.graf,
                               {{pf::TweenProperty::X, monster.graf->x() + spot.delta.x},
                                {pf::TweenProperty::Y, monster.graf->y() + spot.delta.y}},
                               {.duration = MOVE_DURATION});
                }
                monster.status = 2;
                // Keeps the clip on screen until the sinking move has had its time.
                monster.timer = MOVE_DURATION;
            }
        } else if (monster.status == 2) {
            monster.timer -= dt;
            if (monster.timer <= 0) {
                monster.status = 3;
                // Has to precede the erase, which leaves the monster reference invalid.
                removeMonster(monster);
                vCurSpot.erase(vCurSpot.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
        }
        ++i;
    }
}

void GameMgrTaupe::addMonster()
{
    // The spots are filled by buildScene, so nothing can be drawn before it.
    if (vSpots.empty()) {
        return;
    }
    const int spotIndex = nextSpot();
    const int drawn = nextKind();
    // Only a bad kind draws a number, so good monsters leave the show times' sequence alone.
    const int kind = drawn < FIRST_BAD_KIND ? drawn : spreadKind(drawn, random());
    const Spot& spot = vSpots[spotIndex];
    auto mc = std::dynamic_pointer_cast<pf::MovieClip>(createClip(spot.ref));
    const pf::SpritePtr& layer = getLayer(spot.layer);
    if (!mc || !layer) {
        return;
    }
    mc->setX(spot.pos.x);
    mc->setY(spot.pos.y);
    // The kind picks the frame here and again in the converted pictures that replace a tapped
    // monster.
    mc->gotoAndStop(kind);
    layer->addChild(mc);
    auto graf = std::dynamic_pointer_cast<pf::DisplayObjectContainer>(mc->getChildByName("mcMonster"));
    if (!graf) {
        MySystem::traceDebug("ERROR : GameMgrTaupe::addMonster : pas de mcMonster dans " + spot.ref);
        layer->removeChild(mc);
        return;
    }
    // Starts the monster in its hidden place; updateMonsters subtracts the same delta to bring it
    // to where the clip had it.
    graf->setX(graf->x() + spot.delta.x);
    graf->setY(graf->y() + spot.delta.y);
    // The mask is a child of the clip and not of the moving part, so it stays at the hole while
    // the monster slides past it.
    graf->setMask(mc->getChildByName("mcMask"));
    vCurSpot.push_back({mc, graf, kind, spotIndex, 0, 0, clock()});
}

void GameMgrTaupe::onTap(pf::Point stagePoint)
{
    if (!vRunning) {
        return;
    }
    pf::Runtime* rt = runtime();
    pf::TweenManager* tweens = rt ? &rt->service<pf::TweenManager>(*rt) : nullptr;
    // A hit does not end the search, so one press can strike several overlapping monsters; losing
    // the last life does end it.
    for (std::size_t i = 0; i < vCurSpot.size() && vRunning; ++i) {
        Monster& monster = vCurSpot[i];
        // A struck monster goes to status 2 below, so a second press cannot score it or cost a
        // life again.
        if (monster.status != 1) {
            continue;
        }
        pf::DisplayObjectContainer* graf = monster.graf.get();
        const auto zone = graf ? graf->getChildByName("mcZone") : nullptr;
        if (!zone || !zone->hitTestPoint(stagePoint.x, stagePoint.y, true)) {
            continue;
        }
        graf->removeChildren();
        if (const auto& converter = getMonstersConverter()) {
            auto player = bitmapClip::create(converter);
            player->gotoAndStop(monster.frame);
            graf->addChild(player);
        }
        monster.status = 2;
        // Outlasts the fade, which ends after 0.2 + 0.3 = 0.5 s, so updateMonsters removes the
        // clip once it is invisible.
        monster.timer = HIT_DURATION;
        if (tweens) {
            tweens->to(monster.graf, {{pf::TweenProperty::Alpha, 0}},
                       {.duration = HIT_FADE_DURATION, .delay = HIT_FADE_DELAY});
        }
        const int kind = monster.frame;
        const std::int64_t reaction = clock() - monster.timeinit;
        if (kind < FIRST_BAD_KIND) {
            updateScore(vScore + getTapPoints(reaction));
            continue;
        }
        --vLife;
        // Stops play before the HUD hears of the last life, so the game is already halted during
        // that call.
        if (vLife <= 0) {
            vRunning = false;
        }
        if (myHUD) {
            myHUD->updateLifeCtr(vLife, true, true, true);
        }
        if (vLife <= 0) {
            break;
        }
    }
}

void GameMgrTaupe::updateScore(int score, double inertia)
{
    vScore = score;
    if (myHUD) {
        myHUD->updateScoreCtr(score, inertia);
    }
}

// Works from the record kept by init; the argument is ignored. The pair queues are left as they
// are, so the next play carries on from the last pairs drawn.
void GameMgrTaupe::reset(std::shared_ptr<SavedDatasPelmoGame> /*record*/)
{
    vRunning = false;
    vLife = GameShellPelmo::MAX_LIFE;
    vMaxTime = savedDatas ? savedDatas->getGameTotalTime() : GameShellPelmo::TIME_STEP0;
    // The total is in milliseconds while play counts down in seconds: 90000 becomes 90.
    vTimeGame = vMaxTime / 1000.0;
    clearMonsters();
    if (myHUD) {
        myHUD->updateLifeCtr(vLife, false);
    }
    updateScore(0, 1);
}

void GameMgrTaupe::removeMonster(Monster& monster)
{
    // Ends a move or fade still under way, so that no tween goes on driving a monster taken off
    // the screen.
    if (pf::Runtime* rt = runtime(); rt && monster.graf) {
        rt->service<pf::TweenManager>(*rt).killTweensOf(monster.graf);
    }
    if (monster.mc && monster.mc->parent()) {
        monster.mc->parent()->removeChild(monster.mc.get());
    }
}

void GameMgrTaupe::clearMonsters()
{
    // The list is emptied before the removals start, so vCurSpot does not hold half-removed
    // monsters meanwhile.
    const auto monsters = std::move(vCurSpot);
    vCurSpot.clear();
    for (auto monster : monsters) {
        removeMonster(monster);
    }
}

void GameMgrTaupe::destroy()
{
    if (m_destroyed) {
        return;
    }
    // Set first, so that a repeated call or a late loading callback returns at once.
    m_destroyed = true;
    vRunning = false;
    m_framer.disconnect();
    m_press.disconnect();
    if (m_loader) {
        m_loader->destroy();
        m_loader.reset();
    }
    // Done while vGame is still held, because runtime() asks the container first.
    if (pf::Runtime* rt = runtime()) {
        for (const Monster& monster : vCurSpot) {
            rt->service<pf::TweenManager>(*rt).killTweensOf(monster.graf);
        }
    }
    vCurSpot.clear();
    // Must come before shell and savedDatas are cleared below, or there would be nothing to save
    // and nowhere to put it.
    IGameShell::saveGameRecord(shell, gameId(), savedDatas.get());
    myHUD.reset();
    shell = nullptr;
    savedDatas.reset();
    for (const auto& [key, converter] : vImages) {
        converter->destroyAll();
    }
    vImages.clear();
    setBestQuality(false);
    unloadApp();
    vGame.reset();
    layerMonster1.reset();
    layerMonster2.reset();
}

void GameMgrTaupe::unloadApp()
{
    if (m_appFile) {
        RundelLoaderMgr::getInstance().freeLoadedFileMem(*m_appFile);
        ApplicationDomainMgr::getInstance().destroyDomain(std::string(APP_DOMAIN));
        // Cleared last, as the file is needed to free its memory; the null then makes a second
        // call do nothing.
        m_appFile.reset();
    }
}

void GameMgrTaupe::setBestQuality(bool best)
{
    pf::Stage* stage = MySystem::stage();
    // Repeating the current state does nothing, so destroy can ask for the initial quality whether
    // or not a conversion had begun.
    if (!stage || best == m_bestQuality) {
        return;
    }
    m_bestQuality = best;
    if (best) {
        stage->setQuality(pf::RenderQuality::Best);
    } else if (const auto initial = MySystem::initialQuality()) {
        stage->setQuality(*initial);
    }
}

// May return null, so callers check it; without a runtime the clock stands at 0 and no play time
// passes.
pf::Runtime* GameMgrTaupe::runtime() const
{
    if (vGame && vGame->runtime()) {
        return vGame->runtime();
    }
    return pf::Runtime::current();
}

std::int64_t GameMgrTaupe::clock() const
{
    pf::Runtime* rt = runtime();
    return rt ? rt->timerMs() : 0;
}

double GameMgrTaupe::random()
{
    pf::Runtime* rt = runtime();
    // Without a runtime the draw is 0, which stays inside the range the rules expect and gives the
    // shortest show time.
    return rt ? rt->random() : 0;
}
