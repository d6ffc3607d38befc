/*
 * Plays the train game inside a test world and checks what its core does over time: laying and
 * trimming the track, choosing the pieces of the chute, drawing the train along a cell, timing the
 * chute and driving the rail sound. A test starts a game through the manager, takes the core from
 * it, then advances the clock or ticks until a state is reached and reads the core's public state.
 * Some tests set the played time or the random source by hand to reach a phase directly. Tests
 * that start several games in one world must clear the shell between them.
 */
#include "app/game/game4/game4_GameMainHuit.hpp"

#include "app/game/game4/GameMgrAiguillage.hpp"
#include "app/game/game4/game4_Cell.hpp"
#include "app/game/game4/game4_Interface.hpp"
#include "platform/sound/Sound.hpp"
#include "platform/sound/SoundChannel.hpp"
#include "platform/sound/SoundLibrary.hpp"
#include "tests/app/game/frame/GameTestWorld.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

using game4::game4_Cell;
using game4::game4_GameMainHuit;

namespace {

// Shared steps for starting a game, reaching its core, waiting for a state and checking the track
// as a whole.
class Game4CoreTest : public gametest::GameWorld {
protected:
    std::shared_ptr<GameMgrAiguillage> startPlay()
    {
        auto game = startGame<GameMgrAiguillage>();
        play(*game);
        return game;
    }
    // The reference keeps nothing alive, so the game, or a shared pointer to the core, must
    // outlast its use.
    static game4_GameMainHuit& core(const GameMgrAiguillage& game) { return *game.getCore(); }
    // The condition is tested before each tick and once more at the end, so a state that already
    // holds costs no tick and one reached on the last tick still counts. It must therefore be free
    // of side effects. A false result means the frame limit ran out.
    bool tickUntil(const std::function<bool()>& done, int frames = 3000)
    {
        for (int i = 0; i < frames && !done(); ++i) {
            t.tick();
        }
        return done();
    }
    // The column and row of a cell from its position in the track layer.
    static std::pair<int, int> gridOf(const game4_Cell& cell)
    {
        // Column 0 is centred on x = 60 and cells are 120 apart, so x = -180 gives column -2 and x
        // = 300 gives column 2. Rounding instead of truncating keeps a tiny error in the position
        // from shifting the result by a cell.
        return {static_cast<int>(std::lround((cell.x() - 60) / 120)), static_cast<int>(std::lround(cell.y() / 120))};
    }
    // Every laid cell follows the one before: entered where the last one left, one grid step further, never
    // heading up, within the five columns.
    static void expectAChainedTrack(const game4_GameMainHuit& c)
    {
        const auto& cells = c.cells();
        std::pair<int, int> at{0, 0};
        int lastExit = 8;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const auto& cell = cells[i];
            // Trimmed cells leave an empty slot so that indexes stay put; a gap at or after the
            // oldest cell would be a break in the track.
            if (!cell) {
                ASSERT_LT(i, c.oldestCell());
                continue;
            }
            SCOPED_TRACE(i);
            // The oldest remaining cell has no predecessor to compare with. It only sets the
            // expected place and exit for the next one, so the starting values above are never
            // compared.
            if (i > c.oldestCell()) {
                EXPECT_EQ(cell->vInput, game4_Cell::getSym(lastExit));
                EXPECT_EQ(gridOf(*cell), at);
            }
            // Side 0 is the top, so this is the check that the track never climbs.
            EXPECT_NE(game4_Cell::sideOf(cell->vOutput), 0);
            EXPECT_NE(game4_Cell::sideOf(cell->vOutput), game4_Cell::sideOf(cell->vInput));
            EXPECT_GE(gridOf(*cell).first, -2);
            EXPECT_LE(gridOf(*cell).first, 2);
            // Prepares the expectation for the next cell: from column 1, row 3 with exit 5, it
            // must lie at column 2, row 3 and be entered at 11.
            at = gridOf(*cell);
            at.first += cell->getNextPoint().first;
            at.second += cell->getNextPoint().second;
            lastExit = cell->vOutput;
        }
    }
};

TEST_F(Game4CoreTest, TheTrackIsChainedKeptInFiveColumnsAndTrimmedAboveTheStage)
{
    auto game = startGame<GameMgrAiguillage>();
    auto& c = core(*game);
    for (const auto& cell : c.cells()) {
        // The middle points are 2, 5, 8 and 11, the ones that leave 2 when divided by 3.
        EXPECT_EQ(cell->vOutput % 3, 2) << "before any time is played every exit is a middle point";
    }
    play(*game);
    t.advance(20000);
    // Without at least one trimmed cell the checks on empty slots below would pass without testing
    // anything.
    ASSERT_GT(c.oldestCell(), 0u);
    expectAChainedTrack(c);
    for (std::size_t i = 0; i < c.oldestCell(); ++i) {
        EXPECT_EQ(c.cells()[i], nullptr);
    }
    const auto& oldest = c.cells()[c.oldestCell()];
    // Adding the layer's y turns the cell's position in the moving track into one relative to the
    // layer's parent. The oldest cell kept may be at most two cells above -800, that is at -1040.
    EXPECT_GE(oldest->y() + c.trackLayer()->y(), -800 - 120 * 2);
    EXPECT_EQ(oldest->parent(), c.trackLayer().get());
}

TEST_F(Game4CoreTest, TheEdgeColumnsTurnTheTrackDown)
{
    // r always 0.99: every turn goes left until column -2, then down; r always 0: right until column 2, then
    // down, on the first point of each side.
    const struct {
        double r;
        int column;
        int exitPoint;
    } cases[] = {{0.99, -2, 8}, {0.0, 2, 7}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.r);
        t.runtime().randomSource().setSource([r = k.r] { return r; });
        auto game = startPlay();
        auto& c = core(*game);
        t.advance(6000);
        expectAChainedTrack(c);
        const auto& cells = c.cells();
        ASSERT_GT(cells.size(), 8u);
        // The first cells are skipped because the track starts in the middle and needs a few turns
        // to reach the edge column.
        for (std::size_t i = 4; i < cells.size(); ++i) {
            if (cells[i]) {
                EXPECT_EQ(gridOf(*cells[i]).first, k.column) << i;
                EXPECT_EQ(cells[i]->vOutput, k.exitPoint) << i;
            }
        }
        // A source that never changes still gives a chute of three different pieces.
        ASSERT_TRUE(tickUntil([&] { return c.lastHole() != nullptr; }));
        const auto& candidates = c.chute()->candidates();
        EXPECT_TRUE(game4_GameMainHuit::isAllDifferent({{{candidates[0]->vInput, candidates[0]->vOutput},
                                                         {candidates[1]->vInput, candidates[1]->vOutput},
                                                         {candidates[2]->vInput, candidates[2]->vOutput}}}));
        // The answer slot must hold the hole's own piece, with entry and exit in the same
        // direction, not merely the same pair of sides.
        const auto& right = candidates[c.chute()->vChutierAnswer];
        EXPECT_EQ(right->vInput, c.lastHole()->vInput);
        EXPECT_EQ(right->vOutput, c.lastHole()->vOutput);
        // The next round starts another game in the same world, so the old game, its display and
        // the ready count have to go first, and the fixed random source with them.
        shell->killGame();
        shell->game.reset();
        shell->hud.reset();
        shell->ready = 0;
        t.runtime().randomSource().setSource(nullptr);
    }
}

TEST_F(Game4CoreTest, DistractorsNeverJoinTheHolesPointsAndFollowTheirPhase)
{
    auto game = startGame<GameMgrAiguillage>();
    auto& c = core(*game);
    const std::pair<int, int> holes[] = {{2, 8}, {5, 11}, {8, 5}, {1, 9}, {12, 7}};
    for (const auto& [entry, exit] : holes) {
        SCOPED_TRACE(std::to_string(entry) + "->" + std::to_string(exit));
        // Candidates come lowest point first, so the hole is sorted the same way. Left as {8, 5}
        // it could never equal a candidate, and the check against it would prove nothing.
        const std::pair<int, int> hole{std::min(entry, exit), std::max(entry, exit)};
        std::set<std::pair<int, int>> easySides;
        bool anyCornerPoint = false;
        // The draws are random; many of them are needed before rare results can be expected to
        // show up.
        for (int i = 0; i < 300; ++i) {
            const auto easy = c.getRandomCellEasy(entry, exit);
            EXPECT_NE(easy, hole);
            EXPECT_LT(easy.first, easy.second);
            EXPECT_EQ(easy.first % 3, 2);
            EXPECT_EQ(easy.second % 3, 2);
            easySides.insert({game4_Cell::sideOf(easy.first), game4_Cell::sideOf(easy.second)});
            const auto hard = c.getRandomCellHard(entry, exit);
            EXPECT_NE(hard, hole);
            // A strict order of sides also proves that the two points lie on different sides.
            EXPECT_LT(game4_Cell::sideOf(hard.first), game4_Cell::sideOf(hard.second));
            anyCornerPoint = anyCornerPoint || hard.first % 3 != 2 || hard.second % 3 != 2;
        }
        // Middle points allow six pairs of sides. A hole made of middle points, such as 2-8, rules
        // out one of them and leaves five; a hole like 1-9 rules out none.
        EXPECT_GE(easySides.size(), 5u);
        EXPECT_TRUE(anyCornerPoint);
    }
}

TEST_F(Game4CoreTest, TheChuteTurnsHardAtTheEndOfItsEasyPhase)
{
    auto game = startGame<GameMgrAiguillage>();
    auto& c = core(*game);
    // The times below sit around the thirty-second limit and lose their meaning if the tuning
    // changes.
    ASSERT_DOUBLE_EQ(c.tuning().Chutier_Duration_Easy, 30);
    // The phase is read in whole seconds of played time, halves upwards.
    const struct {
        std::int32_t played;
        bool hard;
    } cases[] = {{0, false}, {29499, false}, {29500, true}, {45000, true}};
    game4_Cell& hole = *c.cells()[4];
    for (const auto& k : cases) {
        SCOPED_TRACE(k.played);
        c.vTimePlayed = k.played;
        bool anyCornerPoint = false;
        for (int i = 0; i < 60; ++i) {
            // Each call replaces the chute for the same hole, so many sets of pieces can be
            // sampled without running the train.
            c.newChutier(hole);
            const auto& chute = *c.chute();
            for (int slot = 0; slot < 3; ++slot) {
                const auto& candidate = *chute.candidates()[slot];
                // The answer copies the hole and says nothing about the phase, so only the two
                // distractors are looked at.
                if (slot != chute.vChutierAnswer) {
                    anyCornerPoint = anyCornerPoint || candidate.vInput % 3 != 2 || candidate.vOutput % 3 != 2;
                }
            }
        }
        // In the easy phase a single corner point fails the test; in the hard phase one among all
        // the draws is enough.
        EXPECT_EQ(anyCornerPoint, k.hard);
    }
}

TEST_F(Game4CoreTest, TheTrainIsDrawnAlongTurnedAndReversedCellsFromEntryToExit)
{
    auto game = startGame<GameMgrAiguillage>();
    // Cells are created by class name through the application domain; the cast gives null if the
    // object is of another type.
    const auto makeCell = [] {
        return std::dynamic_pointer_cast<game4_Cell>(ApplicationDomainMgr::getInstance().createObject(
            std::string(GameMgrAiguillage::CLASS_SPACE), "game4_Cell"));
    };
    // The top points 1 to 3, where the rails of the unturned shapes begin.
    std::array<pf::Point, 3> top;
    for (int a = 1; a <= 3; ++a) {
        auto cell = makeCell();
        ASSERT_NE(cell, nullptr);
        // An entry on top needs neither turning nor reversing, so the first path point is the
        // plain position of that top point, measured from the cell's centre.
        cell->setType(a, 8);
        ASSERT_GE(cell->path.size(), 2u);
        top[a - 1] = cell->path.front();
        EXPECT_NEAR(top[a - 1].y, -game4_Cell::SIZE / 2, 1e-9);
    }
    EXPECT_LT(top[0].x, top[1].x);
    EXPECT_LT(top[1].x, top[2].x);
    // A border point is its top point turned clockwise by quarter turns, one per side.
    const auto border = [&](int p) {
        pf::Point q = top[(p - 1) % 3];
        for (int side = 0; side < game4_Cell::sideOf(p); ++side) {
            // With y growing downwards this is a clockwise quarter turn: (0, -h) on top becomes
            // (h, 0) on the right, then (0, h) at the bottom. Point 5 is thus top point 2 turned
            // once.
            q = {-q.y, q.x};
        }
        return q;
    };
    // A place away from the origin shows that the cell's own position is added to the path point.
    const pf::Point at{380, 240};
    auto train = std::make_shared<pf::Sprite>();
    const auto drawnAt = [&](game4_Cell& cell, double position) {
        // A result of -1 means the train is still on this cell.
        EXPECT_EQ(cell.setTrainPos(*train, position), -1) << position;
        return pf::Point{train->x(), train->y()};
    };
    for (int entry = 1; entry <= 12; ++entry) {
        for (int exit = 1; exit <= 12; ++exit) {
            if (game4_Cell::sideOf(entry) == game4_Cell::sideOf(exit)) {
                continue;
            }
            SCOPED_TRACE(std::to_string(entry) + "->" + std::to_string(exit));
            auto cell = makeCell();
            cell->setX(at.x);
            cell->setY(at.y);
            cell->setType(entry, exit);
            // Positions count path markers, so the last one is the size minus one. The exit is
            // drawn from just short of it.
            const double last = static_cast<double>(cell->path.size()) - 1;
            // Drawn twice at the entry: the path is turned round once only.
            for (const auto& [position, point] : {std::pair{0.0, entry}, {last - 1e-9, exit}, {0.0, entry}}) {
                const pf::Point drawn = drawnAt(*cell, position);
                EXPECT_NEAR(drawn.x, at.x + border(point).x, 1e-3) << position;
                EXPECT_NEAR(drawn.y, at.y + border(point).y, 1e-3) << position;
            }
            // Between two markers the train stands in proportion, heading for the exit.
            const pf::Point from = drawnAt(*cell, 0);
            const pf::Point to = drawnAt(*cell, 1);
            const pf::Point quarter = drawnAt(*cell, 0.25);
            EXPECT_NEAR(quarter.x, from.x + 0.25 * (to.x - from.x), 1e-6);
            EXPECT_NEAR(quarter.y, from.y + 0.25 * (to.y - from.y), 1e-6);
            // Past the last marker the call returns the distance left over, here 0.25, in place of
            // -1.
            EXPECT_NEAR(cell->setTrainPos(*train, last + 0.25), 0.25, 1e-9);
        }
    }
}

TEST_F(Game4CoreTest, FromThirtyOneSecondsTheChuteWaitsLonger)
{
    for (const bool late : {false, true}) {
        SCOPED_TRACE(late);
        auto game = startPlay();
        auto& c = core(*game);
        if (late) {
            // Set before the first hole appears, so that its chute is already timed by the late
            // rule.
            c.vTimePlayed = 31000;
        }
        ASSERT_TRUE(tickUntil([&] { return c.lastHole() != nullptr; }));
        const auto& chutier = c.chute()->chutier();
        // After this first wait the early chute has left 1200 while the late one still stands
        // there. By the end of the second wait both have come to rest at 855: only the delay
        // differs, not the destination.
        t.advance(1200);
        if (late) {
            EXPECT_DOUBLE_EQ(chutier->x(), 1200);
            EXPECT_DOUBLE_EQ(c.vTrainSpeedInc, 0.3);
        } else {
            EXPECT_LT(chutier->x(), 1200);
        }
        t.advance(900);
        EXPECT_DOUBLE_EQ(chutier->x(), 855);
        shell->killGame();
        shell->game.reset();
        shell->hud.reset();
        shell->ready = 0;
    }
}

TEST_F(Game4CoreTest, TheRailSoundFollowsThePlayAndIsSilentDuringAFall)
{
    auto* mixer = t.runtime().findService<pf::Mixer>();
    ASSERT_NE(mixer, nullptr);
    // Registered before the game starts, so that the core has a sound to open its channel with.
    mixer->library().add("game4_sound_rail", std::make_shared<pf::Sound>(std::vector<float>(44100 * 2, 0.0f)));
    auto game = startGame<GameMgrAiguillage>();
    auto& c = core(*game);
    ASSERT_NE(c.railChannel(), nullptr);
    // The channel is already open before play begins, only muted.
    EXPECT_DOUBLE_EQ(c.railVolume(), 0);
    play(*game);
    EXPECT_DOUBLE_EQ(c.railVolume(), 1);
    game->switchPause(true);
    EXPECT_DOUBLE_EQ(c.railVolume(), 0);
    game->switchPause(false);
    EXPECT_DOUBLE_EQ(c.railVolume(), 1);

    // No piece is ever chosen in this test, so the train runs into the hole by itself.
    ASSERT_TRUE(tickUntil([&] { return c.vMode == game4_GameMainHuit::MODE_FALL; }));
    EXPECT_DOUBLE_EQ(c.railVolume(), 0);
    // Resuming normally brings the volume back to 1, as above; during a fall it must not, or the
    // rails would be heard while the train is off them.
    game->switchPause(true);
    game->switchPause(false);
    EXPECT_DOUBLE_EQ(c.railVolume(), 0) << "still falling";
    ASSERT_TRUE(tickUntil([&] { return c.vMode == game4_GameMainHuit::MODE_RUN; }, 200));
    EXPECT_DOUBLE_EQ(c.railVolume(), 1);

    // The old channel is held on purpose, to see that a reset stops it and opens a different one.
    const auto channel = c.railChannel();
    // Keeps the core alive after the game is killed, so that its released channel and destroyed
    // state can still be read.
    const auto keep = std::static_pointer_cast<game4_GameMainHuit>(c.self());
    game->reset();
    EXPECT_FALSE(channel->isPlaying());
    ASSERT_NE(c.railChannel(), nullptr);
    EXPECT_NE(c.railChannel(), channel);
    // A reset returns to the state before play, where the new channel is silent.
    EXPECT_DOUBLE_EQ(c.railVolume(), 0);
    shell->killGame();
    EXPECT_EQ(keep->railChannel(), nullptr);
    EXPECT_TRUE(keep->isDestroyed());
}

} // namespace
