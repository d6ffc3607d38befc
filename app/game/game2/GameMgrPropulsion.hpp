#pragma once

#include "app/game/IGameMgr.hpp"
#include "platform/core/Connection.hpp"
#include "platform/display/Point.hpp"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class MyFile;
class MyPelmoHUD;
class RundelLoader;
class mcToBitmap;

namespace pf {
class MovieClip;
class Runtime;
class SoundChannel;
} // namespace pf

namespace game2 {
class Item;
class Pattern;
class Player;
} // namespace game2

// Mission "2", the flight game: Pelmo flies right through a scrolling sky where meteorites, hills and gifts come
// in patterns read from a clip of the app; a held finger pulls him toward its height. An obstacle costs a life, a
// gift earns 20 points. The clips of the app come from its own movie, loaded into a class space of their own;
// Pelmo, his smoke and the gift are converted into bitmaps before the game reports ready.
//
// World x 0 is Pelmo's place at the start of a play, growing right; world y is the screen's. Pelmo is drawn at
// screen x 200. Times: vTime and vTimeGame in seconds, vMaxTime and the clock in ms.
class GameMgrPropulsion : public IGameMgr {
public:
    static constexpr std::string_view GAME_ID = "2";
    static constexpr std::string_view APP_MOVIE = "game2_app.movie";
    static constexpr std::string_view APP_DOMAIN = "game2_app";
    static constexpr std::string_view CLIP_BG = "game2_bg";
    static constexpr std::string_view CLIP_PELMO = "game2_Pelmo";
    static constexpr std::string_view CLIP_SMOKE = "game2_PelmoSmoke";
    static constexpr std::string_view CLIP_GIFT = "game2_gift";
    static constexpr std::string_view CLIP_ITEMS = "game2_items";
    static constexpr std::string_view CLIP_ITEMS_HIT = "game2_itemshit";
    static constexpr std::string_view CLIP_PATTERNS = "game2_patterns";
    static constexpr std::string_view SOUND_FLY = "game2_sound_fly";
    static constexpr std::string_view GIFT_ANIM = "anim,anim_end,loop";
    static constexpr std::string_view SMOKE_ANIM = "anim,anim_end,stop";
    static constexpr std::string_view PELMO_HIT = "hit,hit_end,stop";
    static constexpr std::string_view PELMO_GIFT = "gift,gift_end,stop";
    static constexpr std::string_view PELMO_FLY = "fly";

    static constexpr std::int32_t SCORE_GIFT = 20;
    static constexpr double PLAYER_SCREEN_X = 200;
    static constexpr std::int32_t FIRST_PATTERN_X = 1000;
    static constexpr double PATTERN_AHEAD = 1000;
    static constexpr std::int32_t PATTERN_GAP = 30;
    static constexpr std::size_t BATCH_SIZE = 3;
    static constexpr double STAGE1_TIME = 30;
    static constexpr double STAGE2_TIME = 60;
    static constexpr int BG_X = 480;
    static constexpr int BG_Y = 320;
    static constexpr double BG_OVERLAP = 5;
    static constexpr double GIFT_FLIGHT = 0.25;
    static constexpr double GIFT_TARGET_X_RATE = 0.47;
    static constexpr double GIFT_TARGET_Y = 50;
    static constexpr int SOUND_FLY_LOOPS = 100000;
    static constexpr double SCORE_INERTIA = 0.1;

    GameMgrPropulsion();
    ~GameMgrPropulsion() override;
    GameMgrPropulsion(const GameMgrPropulsion&) = delete;
    GameMgrPropulsion& operator=(const GameMgrPropulsion&) = delete;

    void init(IGameShell& shell, const pf::SpritePtr& gameContainer,
              std::shared_ptr<SavedDatasPelmoGame> record) override;
    void reset(std::shared_ptr<SavedDatasPelmoGame> record = nullptr) override;
    void destroy() override;
    void switchPause(bool flag) override;
    std::string gameId() const override { return std::string(GAME_ID); }
    std::shared_ptr<MyScore> getScore() override { return nullptr; }
    std::shared_ptr<SavedDatasPelmoGame> getDatas() override { return savedDatas; }
    void startGame() override;

    // The pattern frames drawn from at a play time: 1 to 7 below 30 s, 8 to 17 below 60 s, else 18 to 35.
    static std::pair<int, int> getPatternRange(double time);
    // A hill placed right after the same hill changes: 9 becomes 10, any other id - 1.
    static std::int32_t nextBuildingId(std::int32_t id, std::int32_t lastBuilding);

    // What the player and the items use.
    const pf::SpritePtr& getGame() const { return vGame; }
    const pf::SpritePtr& getLayerItems() const { return layerItems; }
    const pf::SpritePtr& getLayerPel() const { return layerPel; }
    const pf::Point& getSize() const { return vSize; }
    std::shared_ptr<mcToBitmap> getPelmoConverter() const;
    std::shared_ptr<mcToBitmap> getSmokeConverter() const;
    std::shared_ptr<mcToBitmap> getGiftConverter() const;
    // A new clip of the app's movie by export name, or none.
    std::shared_ptr<pf::MovieClip> createClip(std::string_view name) const;
    // r uniform in [0, 1) from the platform's generator.
    double random() const;

    // State, for tests.
    bool isRunning() const { return vRunning; }
    std::int32_t getLife() const { return vLife; }
    std::int32_t getScoreValue() const { return vScore; }
    std::int32_t getMaxTime() const { return vMaxTime; }
    double getTimeGame() const { return vTimeGame; }
    double getTime() const { return vTime; }
    std::int32_t getItemMax() const { return vItemMax; }
    std::int32_t getLastBuilding() const { return vLastBuilding; }
    game2::Player* getPlayer() const { return vPlayer.get(); }
    const std::deque<std::shared_ptr<game2::Item>>& getItems() const { return vItems; }
    const std::vector<std::shared_ptr<game2::Pattern>>& getPatterns() const { return vPatterns; }
    const std::vector<std::shared_ptr<game2::Pattern>>& getCurPatterns() const { return vCurPatterns; }
    const std::vector<std::shared_ptr<game2::Pattern>>& getOldPatterns() const { return vOldPatterns; }
    const pf::SpritePtr& getLayerBG() const { return layerBG; }
    const pf::SpritePtr& getLayerFX() const { return layerFX; }
    const std::shared_ptr<pf::SoundChannel>& getSoundFly() const { return vSoundFly; }
    bool isListeningMoves() const { return m_moveListener.connected(); }

    // Steps a test drives directly: the next pattern of the batch, and the placement of one pattern's items.
    std::shared_ptr<game2::Pattern> getNextPattern();
    void addPattern(const game2::Pattern& pattern);
    void collectGift(game2::Item& item);

private:
    void onAppMovieLoaded();
    void startConversion();
    void onPicturesDone();
    void readPatterns();
    void initBG();
    void releaseBG();
    void clearItems();
    void placeLayers();
    void onFrame();
    void doCollisions();
    void doPatterns();
    void onButtonStart();
    void onButtonMove();
    void onButtonEnd();
    void setFlyVolume(double volume);
    void stopSoundFly();
    void releaseListeners();
    void unloadAppMovie();
    pf::Runtime* runtime() const;
    std::int64_t now() const;

    IGameShell* shell = nullptr;
    std::shared_ptr<MyPelmoHUD> myHUD;
    std::shared_ptr<SavedDatasPelmoGame> savedDatas;

    std::int32_t vLife = 0;
    std::int32_t vScore = 0;
    std::int32_t vMaxTime = 0;
    double vTimeGame = 0;
    double vTime = 0;
    std::int64_t vTimeLast = 0;
    bool vRunning = false;
    pf::Point vSize{960, 640};
    pf::SpritePtr vGame;
    std::vector<std::shared_ptr<mcToBitmap>> vImages;
    pf::SpritePtr layerBG;
    pf::SpritePtr layerItems;
    pf::SpritePtr layerPel;
    pf::SpritePtr layerFX;
    std::unique_ptr<game2::Player> vPlayer;
    std::vector<std::shared_ptr<game2::Pattern>> vPatterns;
    std::deque<std::shared_ptr<game2::Item>> vItems;
    std::int32_t vItemMax = FIRST_PATTERN_X;
    std::vector<std::shared_ptr<game2::Pattern>> vCurPatterns;
    std::vector<std::shared_ptr<game2::Pattern>> vOldPatterns;
    std::int32_t vLastBuilding = -1;
    std::shared_ptr<pf::SoundChannel> vSoundFly;

    std::shared_ptr<MyFile> m_appFile;
    std::shared_ptr<RundelLoader> m_loader;
    pf::Connection m_frameListener;
    pf::Connection m_downListener;
    pf::Connection m_upListener;
    pf::Connection m_moveListener;
    // Loads, conversions and tweens check it: nothing of theirs runs after destroy.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
