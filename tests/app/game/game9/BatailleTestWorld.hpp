#pragma once

#include "app/game/game9/GameMgrBataille.hpp"
#include "app/game/game9/MyGun.hpp"
#include "app/game/game9/MyLaser.hpp"
#include "app/game/game9/MyPattern.hpp"
#include "app/game/game9/MyPatternDesc.hpp"
#include "app/game/game9/MyPatterns.hpp"
#include "framework/assets/AssetInstance.hpp"
#include "platform/display/DisplayObjectContainer.hpp"
#include "tests/app/game/frame/GameTestWorld.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace batailletest {

// The gun's pivot in the real data.
constexpr double GunX = 480;
constexpr double GunY = 604;

// Mission 9 on the real group "game9" with a real HUD behind a fake shell. Random draws come from a fixed value
// or a list (then 0.5 once the list is used up) when one is given.
class BatailleWorld : public gametest::GameWorld {
protected:
    ~BatailleWorld() override { t.runtime().randomSource().setSource({}); }

    void fixRandom(double r)
    {
        t.runtime().randomSource().setSource([r] { return r; });
    }
    void queueRandom(std::initializer_list<double> values)
    {
        auto queue = std::make_shared<std::deque<double>>(values);
        t.runtime().randomSource().setSource([queue] {
            if (queue->empty()) {
                return 0.5;
            }
            const double r = queue->front();
            queue->pop_front();
            return r;
        });
    }

    std::shared_ptr<GameMgrBataille> readyGame(int stars = 0) { return startGame<GameMgrBataille>(stars); }
    // Ready and started, with no frame run yet: tests drive the parts by hand unless they tick.
    std::shared_ptr<GameMgrBataille> startPlay(int stars = 0)
    {
        auto game = readyGame(stars);
        play(*game);
        return game;
    }

    // A wave of the test (not in the scheduler's set) over the given records, with the data values of a
    // catalogue wave when one is named.
    std::unique_ptr<game9::MyPattern> makeWave(GameMgrBataille& game, std::vector<game9::FrameDatas> records,
                                               const std::string& dataOf = "", double stage = 0)
    {
        auto desc = std::make_shared<game9::MyPatternDesc>(
            dataOf.empty() ? nullptr : AssetsMgr::getInstance().getAssetDescById(dataOf), std::move(records));
        return std::make_unique<game9::MyPattern>(*game.getPatterns(), desc, game.getLevelZone(), *game.getDepthMgr(),
                                                  game, stage);
    }

    static game9::TrackState at(double x, double y, double scale = 0.5, double rotation = 0)
    {
        return {x, y, scale, scale, rotation};
    }

    // Plays an asset's clip to its last frame.
    static void finishClip(const std::shared_ptr<AssetInstance>& asset)
    {
        auto clip = asset ? std::dynamic_pointer_cast<pf::MovieClip>(asset->content()) : nullptr;
        ASSERT_TRUE(clip);
        clip->gotoAndStop(clip->totalFrames());
    }

    void pointAt(double x, double y) { t.stage().pointer().move({x, y}); }
    void press(double x, double y) { t.stage().pointer().press({x, y}); }
    void release() { t.stage().pointer().release(t.stage().mousePosition()); }
};

} // namespace batailletest
