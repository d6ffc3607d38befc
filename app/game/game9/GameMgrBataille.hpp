#pragma once

#include "app/game/GameMgrFrame.hpp"
#include "platform/display/Point.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

class DepthMgr;

namespace game9 {
class MyGun;
class MyLaser;
class MyPatterns;
} // namespace game9

// Mission "9", the space battle: waves of characters fly through a layered space scene along paths drawn as
// clips; the player turns a gun and fires lasers by pressing the screen. A hit scores 20, 15 or 10 by how soon it
// came, every character that gets away costs a life. The HUD's time or lives end the play.
//
// The game container holds, from back to front and all at its origin: the background, the level zone (decor,
// characters and their explosions ordered by depth), the laser zone and the gun. Times are ms of play time.
class GameMgrBataille : public GameMgrFrame {
public:
    static constexpr std::string_view BG_ID = "game9_bg";
    static constexpr std::string_view LVL_TEMPLATE_ASSET_NAME = "game9_level_template";
    static constexpr std::string_view DECOR_RADIX = "mcDecor";
    static constexpr std::string_view DECOR_DEPTH_SEP = "_";
    static constexpr double MAX_DIST_SCALE = 0.1;
    static constexpr double MIN_DIST_SCALE = 1;
    // Frame rate taken when the stage gives none.
    static constexpr double DEFAULT_FRAME_RATE = 30;

    GameMgrBataille();
    ~GameMgrBataille() override;

    std::string gameId() const override { return "9"; }
    // Resumes, starts the waves and plays.
    void startGame() override;

    // From the waves.
    void onItemDestroyedWithScore(int points);
    void onPlayerHurt();

    // From the gun and the lasers: a shot from the muzzle at an angle, aimed at a point of the laser zone or blind.
    void dropShootFrom(const pf::DisplayObjectPtr& from, double angle, std::optional<pf::Point> dest);
    bool explodeOnTargetAt(pf::Point point);
    void onLaserDestroyed(game9::MyLaser& laser);
    void onLaserExplosion(game9::MyLaser& laser);

    // The flight share of a laser toward a character at horizontal scale s: 1 far away (0.1), 0 near (1).
    static double fromScaleToDistRate(double scale);
    // The depth in a decor child's name: the leading digits after "mcDecor", up to "_"; none for another name.
    static std::optional<int> readDecorDepth(std::string_view name);
    // The stage's current frame rate.
    static double frameRate();

    // The game's random source, uniform in [0, 1).
    double random();
    // Keeps an object alive to the end of the current event or frame.
    void releaseLater(std::shared_ptr<const void> object);

    // State, for tests.
    const pf::SpritePtr& getLevelZone() const { return levelZone; }
    const pf::SpritePtr& getLaserZone() const { return laserZone; }
    DepthMgr* getDepthMgr() const { return depthMgr.get(); }
    const std::vector<std::shared_ptr<AssetInstance>>& getDecors() const { return decors; }
    const std::vector<std::shared_ptr<game9::MyLaser>>& getLasers() const { return lasers; }
    game9::MyGun* getGun() const { return gun.get(); }
    game9::MyPatterns* getPatterns() const { return myPatterns.get(); }

protected:
    void buildScene() override;
    void freeScene() override;
    void onPaused() override;
    void onResumed() override;
    void onReset() override;

private:
    void initLevel();
    void initPatterns();
    void initGun();
    void destroyLasers();
    void setModeGame();
    void doModeGame(std::int32_t dt);

    pf::SpritePtr levelZone;
    std::unique_ptr<DepthMgr> depthMgr;
    std::vector<std::shared_ptr<AssetInstance>> decors;
    pf::SpritePtr laserZone;
    std::vector<std::shared_ptr<game9::MyLaser>> lasers;
    std::unique_ptr<game9::MyGun> gun;
    std::unique_ptr<game9::MyPatterns> myPatterns;
};
