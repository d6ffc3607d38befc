#pragma once

#include "app/device/MobileDeviceMgr.hpp"
#include "app/game/game3/GameMgrPuzzle.hpp"
#include "app/game/game3/PuzzleItem.hpp"
#include "app/game/game3/PuzzleLevel.hpp"
#include "framework/assets/AssetInstance.hpp"
#include "tests/app/game/frame/GameTestWorld.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

namespace puzzletest {

// Mission 3 on the real groups "game3" and "game3_level<N>" with a real HUD behind a fake shell. With every random
// draw at 0 the play order is 1, 2, ... 8 and the parts placed beforehand are the first ones of each level.
class PuzzleWorld : public gametest::GameWorld {
protected:
    ~PuzzleWorld() override { t.runtime().randomSource().setSource({}); }

    void fixRandom(double r)
    {
        t.runtime().randomSource().setSource([r] { return r; });
    }

    std::shared_ptr<GameMgrPuzzle> readyGame(int stars = 0)
    {
        fixRandom(0);
        auto game = startGame<GameMgrPuzzle>(stars);
        hud = shell->hud.get();
        return game;
    }
    std::shared_ptr<GameMgrPuzzle> startPlay(int stars = 0)
    {
        auto game = readyGame(stars);
        play(*game);
        return game;
    }

    bool isLocked() const { return device->isLocked(); }

    // Ticks until the game's mode is `mode`; false when it does not come within `frames`.
    bool runUntilMode(const GameMgrPuzzle& game, std::string_view mode, int frames = 600)
    {
        for (int i = 0; i < frames && game.modeName() != mode; ++i) {
            t.tick();
        }
        return game.modeName() == mode;
    }

    // The stage position of a part's pivot, which lies on its hit shape.
    static pf::Point pivotOf(const game3::PuzzleItem& item) { return item.localToGlobal({0, 0}); }

    // Presses on the part, drags the pointer onto `to` (stage coordinates) for `frames` ticks and lets go; the
    // release acts at the next tick, which is run.
    void dragItem(const game3::PuzzleItem& item, pf::Point to, int frames = 40)
    {
        t.stage().pointer().press(pivotOf(item));
        t.tick();
        t.stage().pointer().move(to);
        t.tick(frames);
        t.stage().pointer().release(to);
        t.tick();
    }
    void dragItemHome(const game3::PuzzleItem& item)
    {
        const auto& final = item.getFinalModel();
        dragItem(item, final->parent()->localToGlobal({final->x(), final->y()}));
    }
    // Drags every part not yet in place onto its place.
    void solve(const GameMgrPuzzle& game)
    {
        const auto items = game.getCurLevel()->getItems();
        for (const auto& item : items) {
            if (!item->isOnFinal()) {
                dragItemHome(*item);
            }
        }
    }
    static int countOnFinal(const game3::PuzzleLevel& level)
    {
        int n = 0;
        for (const auto& item : level.getItems()) {
            n += item->isOnFinal() ? 1 : 0;
        }
        return n;
    }

    MyPelmoHUD* hud = nullptr;
};

} // namespace puzzletest
