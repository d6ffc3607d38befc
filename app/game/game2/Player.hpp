#pragma once

#include "platform/display/Point.hpp"
#include "platform/display/Rectangle.hpp"

#include <array>
#include <cstdint>
#include <memory>

class GameMgrPropulsion;
class bitmapClip;

namespace game2 {

class Item;

// Pelmo in flight: pulled toward the finger's height, damped, kept between two heights, leaving smoke puffs while
// the finger is down, hit-tested by four points, with hit and catch animations. Speeds are design units per tenth
// of a second; update takes seconds.
class Player {
public:
    static constexpr double SPEED_MAX = 40;
    static constexpr double FRICTION = 0.05;
    static constexpr double SPEED_CATCH_UP = 10;
    static constexpr double FORCE_DIVIDER = 7;
    static constexpr double Y_MIN = 130;
    static constexpr double Y_BOTTOM_MARGIN = 50;
    static constexpr double SMOKE_BASE = 0.02;
    static constexpr double SMOKE_RAND = 0.05;

    explicit Player(GameMgrPropulsion& manager);
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // Finger down or moved: flying, pulled toward the pointer's height.
    void onButtonStart();
    void onButtonEnd();
    // Back to world x 0 at a standstill; height, hit state and picture stay.
    void reset();
    void update(double dt);
    void updateGraf();
    void precalcCollision();
    bool hitItem(Item& item);
    void isHit();
    void onGift();

    pf::Point vPos;
    pf::Point vSpeed{SPEED_MAX, 0};
    pf::Point vForce;
    bool vIsFlying = false;
    std::int32_t vSpeedForceY = 0;
    // Seconds until the next smoke puff.
    double vLastSmoke = 0;
    bool vCanHit = true;
    std::array<pf::Point, 4> vControlPoints{};
    pf::Rectangle vRect;
    std::shared_ptr<bitmapClip> vGraf;

private:
    void readPointer();
    void makeSmoke();

    GameMgrPropulsion& m_manager;
    // Callbacks left on pictures check it: they do nothing once the player is gone.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

} // namespace game2
