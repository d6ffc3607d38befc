#pragma once

#include "app/game/game8/GameMgrMemoire.hpp"
#include "app/game/game8/MyCard.hpp"
#include "app/game/game8/MyShip.hpp"
#include "framework/assets/AssetInstance.hpp"
#include "platform/display/DisplayObjectContainer.hpp"
#include "tests/app/game/frame/GameTestWorld.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace memoiretest {

// Mission 8 on the real group "game8" with a real HUD behind a fake shell; random draws come from a fixed list
// when one is given.
class MemoireWorld : public gametest::GameWorld {
protected:
    ~MemoireWorld() override { t.runtime().randomSource().setSource({}); }

    // Every random draw gives r.
    void fixRandom(double r)
    {
        t.runtime().randomSource().setSource([r] { return r; });
    }

    std::shared_ptr<GameMgrMemoire> readyGame(int stars = 0)
    {
        auto game = startGame<GameMgrMemoire>(stars);
        hud = shell->hud.get();
        return game;
    }
    std::shared_ptr<GameMgrMemoire> startPlay(int stars = 0)
    {
        auto game = readyGame(stars);
        play(*game);
        return game;
    }

    // Ticks until the game's mode is `mode`; false when it does not come within `frames`.
    bool runUntilMode(const GameMgrMemoire& game, std::string_view mode, int frames = 2000)
    {
        for (int i = 0; i < frames && game.modeName() != mode; ++i) {
            t.tick();
        }
        return game.modeName() == mode;
    }

    // The stage position of a card slot's centre.
    static pf::Point cardCentre(const game8::MyCard& card)
    {
        const auto& picture = card.picture();
        return picture ? picture->localToGlobal({0, 0}) : pf::Point{};
    }
    std::shared_ptr<game8::MyCard> cardOf(const GameMgrMemoire& game, bool right) const
    {
        for (const auto& card : game.getCards()) {
            if (game.isMysteryItem(card->kind()) == right) {
                return card;
            }
        }
        return nullptr;
    }
    // Presses on the card (the game judges it at its next frame) and releases after that frame.
    void tapCard(const game8::MyCard& card)
    {
        const pf::Point at = cardCentre(card);
        t.stage().pointer().press(at);
        t.tick();
        t.stage().pointer().release(at);
    }

    MyPelmoHUD* hud = nullptr;
};

} // namespace memoiretest
