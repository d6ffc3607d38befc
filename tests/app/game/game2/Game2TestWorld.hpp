#pragma once

#include "app/game/game2/GameMgrPropulsion.hpp"
#include "app/game/game2/Item.hpp"
#include "app/game/game2/Pattern.hpp"
#include "app/game/game2/Player.hpp"
#include "platform/display/Sprite.hpp"
#include "tests/app/game/frame/GameTestWorld.hpp"
#include "toolkit/Toolz.hpp"
#include "toolkit/bitmapClip.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace game2test {

// The flight game on the real data: its own movie loaded, its clips converted, ready, not started.
class Game2World : public gametest::GameWorld {
protected:
    Game2World() { Toolz::setSeed(0.25); }
    ~Game2World() override { Toolz::setSeed(-1); }

    std::shared_ptr<GameMgrPropulsion> readyGame(int stars = 0)
    {
        auto game = startGame<GameMgrPropulsion>(stars);
        EXPECT_TRUE(game->getPlayer()) << "the game's pictures are ready";
        return game;
    }
    // Ready and started, the HUD running as the shell leaves it.
    std::shared_ptr<GameMgrPropulsion> runningGame(int stars = 0)
    {
        auto game = readyGame(stars);
        play(*game);
        return game;
    }

    // One item placed at a world position, as a pattern of the game would place it.
    static void placeItem(GameMgrPropulsion& game, std::int32_t id, double worldX, double y)
    {
        game2::Pattern pattern;
        pattern.addItem(id, static_cast<std::int32_t>(worldX - game.getItemMax()), static_cast<std::int32_t>(y),
                        nullptr);
        game.addPattern(pattern);
    }
    // Where Pelmo will be after the next frame, at his cruising speed and a standstill in height.
    static double nextX(const GameMgrPropulsion& game)
    {
        const game2::Player& p = *game.getPlayer();
        return p.vPos.x + (p.vSpeed.x + (game2::Player::SPEED_MAX - p.vSpeed.x) / 10) * 10 * FrameSeconds;
    }

    // The virtual clock's frame step.
    static constexpr double FrameSeconds = 0.033;
};

} // namespace game2test
