#pragma once

#include "app/game/IGameMgr.hpp"
#include "platform/core/Connection.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class MyPelmoHUD;
class RundelLoader;
namespace game4 {
class game4_GameMainHuit;
class game4_MainNew;
} // namespace game4

// Mission "4", the track-laying game: a train runs down an endless track and the player fills its holes from a
// chute of three pieces. The manager loads the game's own movie (class space CLASS_SPACE), creates the host clip
// that builds the core, and owns the countdown, the lives and the score shown on the HUD. The core's reports
// (ready, a fall, the score) come through the host. The countdown counts the full wall-clock time of every running
// frame (ms), from the moment the core's pictures are ready.
class GameMgrAiguillage : public IGameMgr {
public:
    static constexpr std::string_view CLASS_SPACE = "game4_app";
    static constexpr std::string_view MOVIE_FILE = "game4_app.movie";
    static constexpr int MAX_LIFE = 5;
    static constexpr double SCORE_INERTIA = 0.1;

    GameMgrAiguillage();
    ~GameMgrAiguillage() override;

    void init(IGameShell& shell, const pf::SpritePtr& gameContainer,
              std::shared_ptr<SavedDatasPelmoGame> record) override;
    // A new play: full lives, score 0, the play time of the record; the argument is ignored.
    void reset(std::shared_ptr<SavedDatasPelmoGame> record = nullptr) override;
    void destroy() override;
    void switchPause(bool paused) override;
    std::string gameId() const override { return "4"; }
    std::shared_ptr<MyScore> getScore() override { return nullptr; }
    std::shared_ptr<SavedDatasPelmoGame> getDatas() override { return record; }
    void startGame() override;

    // The core's reports, through the host.
    void onGameReady();
    void removeLife();
    void updateScore(std::int32_t newScore);

    // State, for tests.
    bool isRunning() const { return running; }
    int getLives() const { return lives; }
    std::int32_t getLastScore() const { return score; }
    std::int32_t getPlayTime() const { return playTime; }
    double getRemainingTime() const { return remainingTime; }
    const std::shared_ptr<game4::game4_MainNew>& getHost() const { return host; }
    game4::game4_GameMainHuit* getCore() const;

private:
    void registerClasses();
    void onFilesLoaded();
    void prepare();
    void countdown();
    void setCoreRunning(bool flag);
    std::int64_t nowMs() const;
    void unloadFiles();

    IGameShell* shell = nullptr;
    std::shared_ptr<MyPelmoHUD> HUD;
    std::shared_ptr<SavedDatasPelmoGame> record;
    pf::SpritePtr container;
    int lives = MAX_LIFE;
    std::int32_t score = 0;
    std::int32_t playTime = 30000;
    double remainingTime = 30;
    bool running = false;
    std::int64_t lastClock = 0;
    bool firstReset = true;
    bool readySent = false;
    std::shared_ptr<game4::game4_MainNew> host;
    std::shared_ptr<RundelLoader> loader;
    bool filesRequested = false;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    pf::Connection m_frame;
};
