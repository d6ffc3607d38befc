#pragma once

#include "app/game/IGameMgr.hpp"
#include "platform/core/Connection.hpp"
#include "platform/display/Point.hpp"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class MyFile;
class MyPelmoHUD;
class RundelLoader;
class mcToBitmap;

namespace pf {
class DisplayObject;
class DisplayObjectContainer;
class MovieClip;
class Runtime;
} // namespace pf

// Mission "1", whack-the-monster: monsters rise out of nine holes and sink back after a few seconds. A tap on a
// good one (kinds 1 to 5) scores the more the sooner it comes; a tap on a bad one (kinds 6 to 8) costs a life. The
// pace, the spots in use and the kinds drawn harden with the seconds of running play.
//
// Its clips are the app's own movie "game1_app.movie", loaded into the class space "game1_app" at init and
// released at destroy; the tapped pictures are converted into bitmaps before the game reports ready.
//
// Times: vTime and vTimeGame in seconds of running play (paused time never counts); the clock, vTimeLast and
// timeinit in ms of the runtime's millisecond timer. Positions in design units of the game container.
class GameMgrTaupe : public IGameMgr, public std::enable_shared_from_this<GameMgrTaupe> {
public:
    static constexpr std::string_view APP_MOVIE = "game1_app.movie";
    static constexpr std::string_view APP_DOMAIN = "game1_app";
    static constexpr std::string_view MONSTERS_ID = "game1_monsters";
    static constexpr std::string_view BG_ID = "game1_bg";
    static constexpr std::string_view COLONNES_ID = "game1_colonnes";
    static constexpr std::string_view ROCKS_ID = "game1_rocks";
    static constexpr int NB_SPOTS = 9;
    static constexpr int FIRST_BAD_KIND = 6;
    static constexpr int NB_BAD_KINDS = 3;
    static constexpr double MOVE_DURATION = 0.3;
    static constexpr double HIT_DURATION = 0.6;
    static constexpr double HIT_FADE_DELAY = 0.2;
    static constexpr double HIT_FADE_DURATION = 0.3;
    static constexpr double BAD_SHOW_LESS = 0.5;
    static constexpr double SCORE_INERTIA = 0.1;

    // A hole: the symbol made for it, its layer (1 or 2), where its clip stands, and how far the monster sits from
    // its shown position while hidden.
    struct Spot {
        std::string ref;
        int layer = 1;
        pf::Point pos;
        pf::Point delta;
    };

    // One monster on screen. status: 0 new, 1 shown, 2 leaving, 3 gone. timer in s, timeinit in ms.
    struct Monster {
        std::shared_ptr<pf::MovieClip> mc;
        std::shared_ptr<pf::DisplayObjectContainer> graf;
        int frame = 1;
        int ref = 0;
        int status = 0;
        double timer = 0;
        std::int64_t timeinit = 0;
    };

    static const std::array<Spot, NB_SPOTS> SPOT_TABLE;

    GameMgrTaupe();
    ~GameMgrTaupe() override;

    void init(IGameShell& shell, const pf::SpritePtr& gameContainer,
              std::shared_ptr<SavedDatasPelmoGame> record) override;
    void reset(std::shared_ptr<SavedDatasPelmoGame> record = nullptr) override;
    void destroy() override;
    void switchPause(bool flag) override;
    std::string gameId() const override { return "1"; }
    std::shared_ptr<MyScore> getScore() override { return nullptr; }
    std::shared_ptr<SavedDatasPelmoGame> getDatas() override { return savedDatas; }
    void startGame() override;

    // The rules, by the seconds of running play.
    static int getMaxMonsters(double time);
    static int getNbSpots(double time);
    static int getNbKinds(double time);
    // How long a monster drawn now stays shown, r uniform in [0, 1).
    static double getShowTime(double time, int kind, double r);
    // Points of a good monster tapped t ms after it appeared.
    static int getTapPoints(std::int64_t t);
    // Every bad kind drawn becomes 6, 7 or 8 alike, r uniform in [0, 1).
    static int spreadKind(int kind, double r);
    // The next value of a pair queue over first .. first + n - 1, refilled (when empty) with two shuffled values
    // outside the last pair drawn, which it then replaces.
    static int nextInPairQueue(std::vector<int>& queue, std::vector<int>& save, int first, int n);
    int nextSpot();
    int nextKind();

    // State, for tests.
    bool isRunning() const { return vRunning; }
    bool isReady() const { return m_sceneBuilt; }
    int getLife() const { return vLife; }
    int getScoreValue() const { return vScore; }
    std::int32_t getMaxTime() const { return vMaxTime; }
    double getTimeGame() const { return vTimeGame; }
    double getTime() const { return vTime; }
    const std::vector<Monster>& getMonsters() const { return vCurSpot; }
    const std::vector<int>& getSpotQueueSave() const { return vSpotQueueSave; }
    const std::vector<int>& getMonsterQueueSave() const { return vMonsterQueueSave; }
    const pf::SpritePtr& getLayer(int layer) const { return layer == 2 ? layerMonster2 : layerMonster1; }
    const std::shared_ptr<mcToBitmap>& getMonstersConverter() const;
    // One frame of play with dt ms, as the frame handler runs it.
    void doFrame(std::int64_t dt);
    // A press at a stage position, as the game container's listener judges it.
    void onTap(pf::Point stagePoint);

private:
    void onAppLoaded();
    void onPicturesDone();
    void buildScene();
    void addMonster();
    void updateMonsters(double dt);
    void removeMonster(Monster& monster);
    void clearMonsters();
    void updateScore(int score, double inertia = SCORE_INERTIA);
    std::shared_ptr<pf::DisplayObject> createClip(std::string_view name) const;
    void addScenery(std::string_view name, double x, double y);
    void setBestQuality(bool best);
    void unloadApp();
    pf::Runtime* runtime() const;
    std::int64_t clock() const;
    double random();

    std::int32_t vLife = 0;
    std::int32_t vScore = 0;
    std::int32_t vMaxTime = 0;
    double vTimeGame = 0;
    double vTime = 0;
    std::int64_t vTimeLast = 0;
    bool vRunning = false;
    pf::Point vSize;
    pf::SpritePtr vGame;
    std::map<std::string, std::shared_ptr<mcToBitmap>, std::less<>> vImages;
    pf::SpritePtr layerMonster1;
    pf::SpritePtr layerMonster2;
    std::vector<Spot> vSpots;
    std::vector<Monster> vCurSpot;
    std::vector<int> vSpotQueue;
    std::vector<int> vSpotQueueSave;
    std::vector<int> vMonsterQueue;
    std::vector<int> vMonsterQueueSave;

    IGameShell* shell = nullptr;
    std::shared_ptr<MyPelmoHUD> myHUD;
    std::shared_ptr<SavedDatasPelmoGame> savedDatas;
    std::shared_ptr<const MyFile> m_appFile;
    std::shared_ptr<RundelLoader> m_loader;
    bool m_sceneBuilt = false;
    bool m_bestQuality = false;
    bool m_destroyed = false;
    pf::Connection m_framer;
    pf::Connection m_press;
};
