#pragma once

#include "app/game/game5/GameMgrDifference.hpp"
#include "app/game/game5/MyLeftCard.hpp"
#include "app/game/game5/MyRightCard.hpp"
#include "framework/assets/AssetInstance.hpp"
#include "platform/display/DisplayObjectContainer.hpp"
#include "tests/app/game/frame/GameTestWorld.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace differencetest {

// Mission 5 on the real groups "game5" and "game5_level_<id>" with a real HUD behind a fake shell; every random
// draw gives a fixed value when one is set.
class DifferenceWorld : public gametest::GameWorld {
protected:
    ~DifferenceWorld() override { t.runtime().randomSource().setSource({}); }

    void fixRandom(double r)
    {
        t.runtime().randomSource().setSource([r] { return r; });
    }

    // Ready with a record holding that last played card (none: no key).
    std::shared_ptr<GameMgrDifference> readyGame(std::optional<std::string> lastPlayed = std::nullopt, int stars = 0)
    {
        auto game = std::make_shared<GameMgrDifference>();
        record = std::make_shared<SavedDatasPelmoGame>();
        record->setNbStars(stars);
        if (lastPlayed) {
            record->setKeyValue("lastPlayedCard", *lastPlayed);
        }
        shell->game = game;
        game->init(*shell, shell->gameContainer, record);
        for (int i = 0; i < 600 && shell->ready == 0; ++i) {
            t.tick();
        }
        EXPECT_EQ(shell->ready, 1);
        return game;
    }

    // The stage centre of a card's tap shape of difference i.
    static pf::Point diffPoint(const game5::MyCard& card, int i)
    {
        const auto hits = card.part("mcHits");
        const auto hit = hits ? hits->getChildByName("mc" + std::to_string(i)) : nullptr;
        if (!hit) {
            return {};
        }
        const pf::Rectangle box = hit->getBounds(nullptr);
        return hits->localToGlobal({box.x + box.width / 2, box.y + box.height / 2});
    }
    // A stage point on the card's tap zone that no tap shape covers.
    static pf::Point missPoint(const game5::MyCard& card)
    {
        const auto hits = card.part("mcHits");
        const pf::Point origin = card.localToGlobal({0, 0});
        for (double dy = -200; dy <= 200; dy += 10) {
            for (double dx = -160; dx <= 160; dx += 10) {
                const pf::Point at{origin.x + dx, origin.y + dy};
                if (!hits->hitTestPoint(at.x, at.y, true)) {
                    return at;
                }
            }
        }
        ADD_FAILURE() << "no free point on the card";
        return origin;
    }
    // A press and a release between two ticks; the click counts at the next tick.
    void tap(pf::Point at)
    {
        t.stage().pointer().press(at);
        t.stage().pointer().release(at);
        t.tick();
    }
    // The gauge's tokens on frame 2.
    int litTokens(const GameMgrDifference& game) const
    {
        const auto content = game.getJauge()
                                 ? std::dynamic_pointer_cast<pf::DisplayObjectContainer>(game.getJauge()->content())
                                 : nullptr;
        int lit = 0;
        for (int i = 0; content && content->getChildByName("mc" + std::to_string(i)); ++i) {
            const auto token = content->findChild<pf::MovieClip>("mc" + std::to_string(i));
            lit += token && token->currentFrame() == 2 ? 1 : 0;
        }
        return lit;
    }
    static bool circleShown(const game5::MyCard& card, std::string_view circles, int i)
    {
        const auto part = card.part(circles);
        const auto circle = part ? part->getChildByName("mc" + std::to_string(i)) : nullptr;
        return circle && circle->visible();
    }
    bool runUntilMode(const GameMgrDifference& game, std::string_view mode, int frames = 400)
    {
        for (int i = 0; i < frames && game.modeName() != mode; ++i) {
            t.tick();
        }
        return game.modeName() == mode;
    }
    // Finds every difference of the goal, tapping on the left card.
    void findGoal(GameMgrDifference& game)
    {
        const int goal = game.getRightCard()->goalNbDiffs();
        for (int k = 0; k < goal; ++k) {
            tap(diffPoint(*game.getLeftCard(), game.getLeftCard()->getDiffs().front()));
        }
    }
};

} // namespace differencetest
