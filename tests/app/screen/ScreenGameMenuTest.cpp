/*
 * Exercises the mission menu against a real profile store: what its items show, how its list
 * scrolls, how it leaves, and the star, badge and reward sequence after a mission. The host keeps
 * a snapshot of the profile apart from the stored record, and the difference between the two is
 * what the menu lights up as new. Tests therefore write a profile, take the snapshot, optionally
 * store a better record and then open the menu. Scrolling is driven frame by frame with pointer
 * steps, and the sequences by advancing the clock. The scroll position outlives a menu, so it is
 * reset around each test and between some rounds.
 */
#include "app/screen/ScreenGameMenu.hpp"

#include "app/screen/ScreenAidePreGame.hpp"
#include "app/screen/ScreenAllBadges.hpp"
#include "app/screen/ScreenChoixJoueur.hpp"
#include "app/screen/ScreenMainMenu.hpp"
#include "app/shell/MyShell.hpp"
#include "app/shell/datas/SavedDatasPelmoGame.hpp"
#include "app/shell/xiti/XitiMgr.hpp"
#include "framework/assets/AssetInstance.hpp"
#include "platform/movie/MovieClip.hpp"
#include "platform/sound/Sound.hpp"
#include "platform/text/TextField.hpp"
#include "tests/app/screen/ScreenTestWorld.hpp"
#include "toolkit/soundManager.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using screentest::childAt;
using Log = std::vector<std::string>;

// The shell's part for one game menu: the real profile store and snapshot of MyShell, with the screen protocol of
// the screen tests' host (ready starts the screen and unlocks, end destroys it, the named next screen is kept).
class MenuHost : public MyShell {
public:
    using MyShell::MyShell;

    // Locks input for the length of the fade and keeps the next screen for the test to inspect; it
    // is not shown.
    void onScreenClose(MyScreen& /*screen*/, MyScreenPtr nextScreen) override
    {
        log.push_back("close");
        next = std::move(nextScreen);
        screentest::TestHost::lock(true);
    }
    void onScreenEnd(MyScreen& screen) override
    {
        log.push_back("end");
        screen.destroy();
        screentest::TestHost::lock(false);
    }
    // start() runs before the unlock, so a sequence begun there must keep or renew its own lock to
    // stay locked afterwards.
    void onScreenReady(MyScreen& screen) override
    {
        log.push_back("ready");
        screen.start();
        screentest::TestHost::lock(false);
    }
    // The player chose the profile of that slot: its snapshot is taken.
    void choose(int slot)
    {
        // The index is set first because the snapshot is taken of the profile it selects.
        profileIndex = slot;
        updateTmpProfile();
    }
    void setGameId(std::string id) { _gameId = std::move(id); }

    Log log;
    MyScreenPtr next;
};

// Eight missions with three stars each, which is what earns a badge. Tests append an entry for
// game9 to decide whether the last badge is missing, stored or new.
const std::string AllBadgesBut9 = "char:0;game1:stars=3;game2:stars=3;game3:stars=3;game4:stars=3;game5:stars=3;"
                                  "game6:stars=3;game7:stars=3;game8:stars=3";

class GameMenu : public screentest::ScreenWorld {
protected:
    GameMenu()
    {
        // The saved scroll position is static and would carry over from another test, so it is
        // reset here and again in the destructor.
        ScreenGameMenu::resetSavedSrollY();
        shell = std::make_unique<MenuHost>(t.runtime(), *stores);
        loadGroup("GameMenu");
    }
    ~GameMenu() override
    {
        // The shell was built on the base class's runtime and stores, so it goes while they still
        // exist; the releases it leaves pending are flushed next.
        shell.reset();
        t.runtime().flushReleases();
        ScreenGameMenu::resetSavedSrollY();
    }

    // Stores the profile text in slot 0 and takes the snapshot from it.
    void profile(const std::string& text)
    {
        store(text);
        // Right after this call the snapshot and the stored record agree, so nothing counts as
        // new.
        shell->choose(0);
    }
    // Stores the profile text in slot 0, the snapshot staying as it was.
    void store(const std::string& text)
    {
        // Used after profile(), this makes the stored record newer than the snapshot. With stars=1
        // in the snapshot and stars=3 stored, a return from that mission has two stars and a badge
        // to light up.
        SavedDatasPelmoProfile record(text);
        shell->setSavedDatas("0", &record);
    }

    // The id names the mission the player comes back from; without one, no new stars are shown.
    // The menu is returned without any time having passed, so a test sees the state before the
    // first frame.
    std::shared_ptr<ScreenGameMenu> open(std::optional<std::string> gameId = std::nullopt)
    {
        auto menu = std::make_shared<ScreenGameMenu>(std::move(gameId));
        shell->log.clear();
        auto layer = std::make_shared<pf::Sprite>();
        t.stage().addChildAt(layer, 0);
        menu->initScreen(*shell, layer);
        return menu;
    }
    // Back from mission 9 with its third star, the last badge: the reward opens over the menu, fading in.
    std::shared_ptr<ScreenGameMenu> openWithReward()
    {
        // The snapshot has two stars and the record three. Both are written afresh on each call,
        // since an opened menu retakes the snapshot and would otherwise find nothing new the
        // second time.
        profile(AllBadgesBut9 + ";game9:stars=2");
        store(AllBadgesBut9 + ";game9:stars=3");
        auto menu = open("9");
        t.advance(1100);
        return menu;
    }
    // Null once the screen has no asset, so a caller that may meet a destroyed screen has to check
    // it.
    static pf::DisplayObjectContainerPtr contentOf(const MyScreen& screen)
    {
        return screen.getMenuAsset()
                   ? std::dynamic_pointer_cast<pf::DisplayObjectContainer>(screen.getMenuAsset()->content())
                   : nullptr;
    }
    // Items count from 0 and missions from 1: mission 4 is mcItem3.
    static pf::DisplayObjectContainerPtr item(const ScreenGameMenu& menu, int k)
    {
        return std::dynamic_pointer_cast<pf::DisplayObjectContainer>(
            childAt(contentOf(menu), "mcScroll/mcContent/mcItem" + std::to_string(k)));
    }
    static pf::DisplayObjectPtr star(const ScreenGameMenu& menu, int k, int s)
    {
        return item(menu, k)->getChildByName("mcStar" + std::to_string(s));
    }
    static pf::DisplayObjectPtr badge(const ScreenGameMenu& menu, int k)
    {
        return item(menu, k)->getChildByName("mcBadge");
    }
    static int stageFrame(const pf::DisplayObjectContainerPtr& box, const std::string& path)
    {
        auto clip = std::dynamic_pointer_cast<pf::MovieClip>(childAt(box, path));
        // Frames count from 1, so -1 can match no expected frame and marks a path that is missing
        // or not a movie clip.
        return clip ? clip->currentFrame() : -1;
    }
    pf::Point centreOf(const pf::DisplayObjectPtr& object)
    {
        // Measured in stage coordinates at the moment of the call; after the list has moved, the
        // centre must be asked for again.
        const pf::Rectangle box = object->getBounds(&t.stage());
        return {box.x + box.width / 2, box.y + box.height / 2};
    }

    // Press at `from`, then one frame per step with the pointer moved by each dy; the release comes after the last
    // step's frame.
    void drag(pf::Point from, const std::vector<double>& steps, bool release = true)
    {
        auto& pointer = t.stage().pointer();
        pointer.press(from);
        // A frame passes between the press and the first step, so the list has seen the finger at
        // its starting point.
        t.tick();
        for (double dy : steps) {
            // Steps add up: from y 400, {-2, -2, -10} passes 398, 396 and 386, with one frame at
            // each.
            from.y += dy;
            pointer.move(from);
            t.tick();
        }
        // Without the release the finger stays down, and the caller goes on moving it or lets go
        // at a chosen moment.
        if (release) {
            pointer.release(from);
        }
    }
    // Frames until the list stands in the mode wait (a click would be honoured), at most n.
    bool settles(const ScreenGameMenu& menu, int n = 400)
    {
        // NAN equals nothing, so the first frame can never count as settled; it takes two frames
        // in a row at the same position.
        double last = NAN;
        for (int i = 0; i < n; ++i) {
            t.tick();
            // Both conditions are needed: a list held still by a finger is not free for clicks,
            // and one that is free must also have stopped moving.
            if (menu.getIsItemClickFree() && menu.getScrollY() == last) {
                return true;
            }
            last = menu.getScrollY();
        }
        return false;
    }

    // Frames until done() holds, at most n.
    template <typename Done>
    bool ticksUntil(Done done, int n = 200)
    {
        // The condition is tested before the first frame, so nothing advances if it already holds,
        // and once more after the loop, so a success on the last frame counts.
        for (int i = 0; i < n && !done(); ++i) {
            t.tick();
        }
        return done();
    }

    // A long silent sound under the name, linked into the app; its voices are counted by playing().
    pf::SoundPtr linkSound(const std::string& name)
    {
        // Long enough that a voice does not run out by itself while a test is counting.
        auto sound = std::make_shared<const pf::Sound>(std::vector<float>(pf::Sound::SampleRate * 2 * 10, 0.0f));
        t.runtime().service<pf::Mixer>(t.runtime()).library().add(name, sound);
        return sound;
    }
    // The voices playing the sound: beyond the library's and the test's own references.
    static long playing(const pf::SoundPtr& sound) { return sound.use_count() - 2; }

    std::unique_ptr<MenuHost> shell;
};

} // namespace

TEST_F(GameMenu, ItemsShowTheTextsPicturesStarsBadgesAndBestScoresOfTheProfile)
{
    // Mission 5 has a record without stars and missions 3 and 9 have none at all; they must look
    // the same, with no stars and no score.
    profile("char:1;game1:stars=1#bestScore=840;game2:stars=3#bestScore=2600;game5:lastPlayedCard=3;"
            "game4:stars=1#bestScore=100");
    // A better play in mission 4 since the snapshot: the best score shows at once, the new star waits.
    store("char:1;game1:stars=1#bestScore=840;game2:stars=3#bestScore=2600;game5:lastPlayedCard=3;"
          "game4:stars=2#bestScore=1700");
    auto menu = open();
    EXPECT_EQ(shell->log, Log{"ready"});
    EXPECT_FALSE(device->isLocked());
    EXPECT_EQ(soundManager::getInstance().musicId().value_or(""), "Musique2.mp3");
    ASSERT_EQ(menu->getTotalItem(), 9);
    struct Case {
        int mission;
        int stars;
        bool badge;
        int score;
    };
    // Mission 4 mixes both sources: one star from the snapshot, but 1700 from the stored record.
    for (const Case& c : {Case{1, 1, false, 840}, Case{2, 3, true, 2600}, Case{3, 0, false, 0}, Case{4, 1, false, 1700},
                          Case{5, 0, false, 0}, Case{9, 0, false, 0}}) {
        SCOPED_TRACE(c.mission);
        const int k = c.mission - 1;
        auto box = item(*menu, k);
        const std::string n = std::to_string(c.mission);
        for (const char* name : {"txtMissionNum", "txtMissionNumBG"}) {
            EXPECT_EQ(box->findChild<pf::TextField>(name)->text(), local->getLocalTxt("mission_" + n));
        }
        for (const char* name : {"txtMissionTitle", "txtMissionTitleBG"}) {
            EXPECT_EQ(box->findChild<pf::TextField>(name)->text(), local->getLocalTxt("mission_" + n + "_title"));
        }
        EXPECT_EQ(stageFrame(box, "mcVignette"), c.mission);
        EXPECT_EQ(stageFrame(box, "mcBadge/mcPicture"), c.mission);
        for (int s = 0; s < 3; ++s) {
            // Stars fill from index 0: with one star, mcStar0 shows and the other two stay hidden.
            EXPECT_EQ(star(*menu, k, s)->visible(), s < c.stars) << s;
            EXPECT_EQ(star(*menu, k, s)->alpha(), 1.0);
        }
        EXPECT_EQ(badge(*menu, k)->visible(), c.badge);
        for (const char* name : {"mcScore", "mcScoreBG"}) {
            SCOPED_TRACE(name);
            auto counter = std::dynamic_pointer_cast<pf::DisplayObjectContainer>(box->getChildByName(name));
            EXPECT_EQ(counter->visible(), c.score > 0);
            // Counts mc0, mc1 and so on up to the first missing name, which gives the number of
            // digits the counter can show.
            std::size_t digitClips = 0;
            while (counter->getChildByName("mc" + std::to_string(digitClips))) {
                ++digitClips;
            }
            EXPECT_EQ(digitClips, std::to_string(SavedDatasPelmoGame::MAX_BEST_SCORE).size())
                << "the largest best score read fills the counter";
            if (c.score > 0) {
                const std::string digits = std::to_string(c.score);
                for (std::size_t d = 0; d < digits.size(); ++d) {
                    // mc0 holds the units, and frame 1 shows the digit 0. For 840, mc0 stands on
                    // frame 1, mc1 on frame 5 and mc2 on frame 9.
                    const int digit = digits[digits.size() - 1 - d] - '0';
                    EXPECT_EQ(stageFrame(counter, "mc" + std::to_string(d)), digit + 1) << d;
                }
            }
        }
    }
    menu->destroy();
}

TEST_F(GameMenu, OpeningSendsItsPageEveryTime)
{
    profile("char:0");
    // The collector address is that of the test's own server, so the statistics requests can be
    // counted there.
    XitiMgr xiti(t.runtime(), shell->savedDatasStore(), XitiMgr::Settings{.collector = server.url(""), .site = "1"});
    auto hits = [&] {
        int count = 0;
        for (const auto& path : server.requests()) {
            count += path.find("game_menu") != std::string::npos ? 1 : 0;
        }
        return count;
    };
    // The count runs on across both rounds, so the second opening must bring it to 2; a page sent
    // once per run would stay at 1.
    for (int opening = 1; opening <= 2; ++opening) {
        auto menu = open();
        ASSERT_TRUE(apptest::turnUntil(t.runtime(), [&] { return hits() == opening; }));
        menu->destroy();
    }
}

TEST_F(GameMenu, ListLimitsComeFromTheSizerAndTheVisibleBottom)
{
    profile("char:0");
    auto menu = open();
    auto sizer = childAt(contentOf(*menu), "mcScroll/mcContent/mcSizer");
    ASSERT_TRUE(sizer);
    EXPECT_EQ(menu->getScrollMaxY(), 0.0);
    // At the lowest position the sizer's foot stands on the visible bottom. A foot at 1000 would
    // give 640 - 1000 = -360.
    EXPECT_DOUBLE_EQ(menu->getScrollMinY(), 640 - (sizer->y() + sizer->height()));
    EXPECT_LT(menu->getScrollMinY(), menu->getScrollMaxY());
    menu->destroy();
}

TEST_F(GameMenu, ATapChoosesTheMissionAndADragDoesNot)
{
    profile("char:0");
    struct Case {
        const char* label;
        std::vector<double> steps;
        bool chooses;
    };
    // The limit between tap and drag lies between 4 and 5 units from the press. The third case
    // travels 8 units in all but is never more than 4 away, so it is still a tap: distance counts,
    // not path.
    const std::vector<Case> cases{
        {"still", {}, true},
        {"4 units", {-2, -2}, true},
        {"4 units back and forth", {4, -4}, true},
        {"5 units", {-5}, false},
        {"a long drag", {-10, -10, -10}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The drag rounds leave a scrolled position behind, and the next round needs the list at
        // its top.
        ScreenGameMenu::resetSavedSrollY();
        auto menu = open();
        drag(centreOf(item(*menu, 4)), c.steps);
        if (c.chooses) {
            EXPECT_EQ(shell->log, (Log{"ready", "close"}));
            EXPECT_EQ(menu->selectedGameIndex(), 4);
            EXPECT_TRUE(std::dynamic_pointer_cast<ScreenAidePreGame>(shell->next));
            EXPECT_TRUE(device->isLocked());
            // The first check falls inside the fade, the second after it, when the host has
            // destroyed the menu.
            t.advance(100);
            EXPECT_FALSE(menu->isDestroyed());
            t.advance(150);
            EXPECT_EQ(shell->log, (Log{"ready", "close", "end"}));
            EXPECT_TRUE(menu->isDestroyed());
        } else {
            EXPECT_EQ(shell->log, Log{"ready"});
            EXPECT_EQ(menu->selectedGameIndex(), -1);
            // The list stops again; then a tap chooses.
            ASSERT_TRUE(settles(*menu));
            drag(centreOf(item(*menu, 1)), {});
            EXPECT_EQ(menu->selectedGameIndex(), 1);
            // Lets the leaving fade run out, so in both branches the host has destroyed the menu
            // before the call below.
            t.advance(300);
        }
        menu->destroy();
        t.runtime().flushReleases();
    }
}

TEST_F(GameMenu, DragFollowsTheFingerThenGlidesWithFriction)
{
    profile("char:0");
    auto menu = open();
    // Detecting does not move the list; the drag's first step is the movement since the previous frame.
    drag({500, 400}, {-2, -2, -10}, false);
    // The pointer has moved 14 units but the list only 10: the two steps of 2 went into detecting
    // the drag and are not made up for.
    EXPECT_DOUBLE_EQ(menu->getScrollY(), -10);
    EXPECT_FALSE(menu->getIsItemClickFree());
    // From 386 to 372 is 14 units, which takes the list from -10 to -24.
    t.stage().pointer().move({500, 372});
    t.tick();
    EXPECT_DOUBLE_EQ(menu->getScrollY(), -24);
    // A slow release: one glide step at once, then it stops within the limits.
    t.stage().pointer().move({500, 371});
    // This step of one unit brings the list to -25, and the release adds a glide step of the same
    // size at once, giving -26.
    t.tick();
    t.stage().pointer().release({500, 371});
    EXPECT_DOUBLE_EQ(menu->getScrollY(), -26);
    ASSERT_TRUE(settles(*menu));
    EXPECT_DOUBLE_EQ(menu->getScrollY(), -26);

    // A quick release glides on, slowing down, past the lower limit, and eases back onto it.
    drag({500, 400}, {-6, -12, -12}, false);
    // The last frame moved 12 units, and that is the speed the glide starts with.
    const double before = menu->getScrollY();
    t.stage().pointer().release({500, 370});
    EXPECT_DOUBLE_EQ(menu->getScrollY(), before - 12);
    std::vector<double> path{menu->getScrollY()};
    // Until the glide stops, beyond the limit after some frames.
    for (int i = 0; i < 12; ++i) {
        t.tick();
        path.push_back(menu->getScrollY());
    }
    // The glide is not cut off at the limit; it runs past and is brought back afterwards.
    EXPECT_LT(path.back(), menu->getScrollMinY());
    // Two successive steps need three positions, hence the start at 2. Each step must still go the
    // same way and be smaller than the one before.
    for (std::size_t i = 2; i < path.size(); ++i) {
        const double step = path[i - 1] - path[i];
        const double previous = path[i - 2] - path[i - 1];
        EXPECT_GT(step, 0) << i;
        EXPECT_LT(step, previous) << i;
    }
    ASSERT_TRUE(settles(*menu));
    EXPECT_DOUBLE_EQ(menu->getScrollY(), menu->getScrollMinY());
    menu->destroy();
}

TEST_F(GameMenu, BeyondALimitTheListFollowsAtHalfAndComesBack)
{
    profile("char:0");
    struct Case {
        const char* label;
        double dy;
        bool atTop;
    };
    for (const Case& c : {Case{"top", 20, true}, Case{"bottom", -20, false}}) {
        SCOPED_TRACE(c.label);
        auto menu = open();
        // The lower limit is reached by overshooting: 306 units of drag go beyond it, and the list
        // then eases back onto it.
        if (!c.atTop) {
            // To the lower limit first.
            drag({500, 400}, {-6, -300}, true);
            ASSERT_TRUE(settles(*menu));
            ASSERT_DOUBLE_EQ(menu->getScrollY(), menu->getScrollMinY());
        }
        const double limit = menu->getScrollY();
        // With dy 20 the three steps move the list by 20, 10 and 10, so it stands 40 beyond the
        // limit after 60 units of finger movement.
        drag({500, 300}, {c.dy, c.dy, c.dy}, false);
        // The first step starts on the limit: full; the later ones start beyond: half.
        EXPECT_DOUBLE_EQ(menu->getScrollY(), limit + c.dy * 2);
        // Released where the finger already is, so the release itself adds no movement.
        t.stage().pointer().release({500, 300 + 3 * c.dy});
        // Five frames in a row must still be beyond the limit, which shows that the list eases
        // back and does not jump.
        bool beyondAll = true;
        for (int i = 0; i < 5; ++i) {
            t.tick();
            beyondAll = beyondAll && (c.atTop ? menu->getScrollY() > limit : menu->getScrollY() < limit);
        }
        EXPECT_TRUE(beyondAll);
        ASSERT_TRUE(settles(*menu));
        EXPECT_EQ(menu->getScrollY(), limit);
        menu->destroy();
        // destroy() saved the position, and the next round has to start from the top.
        ScreenGameMenu::resetSavedSrollY();
    }
}

TEST_F(GameMenu, APressStopsAGlideAndItsReleaseChoosesNothing)
{
    profile("char:0");
    auto menu = open();
    drag({500, 400}, {-6, -8, -8});
    // Three frames on, the glide is still running, so the press below meets a moving list.
    t.tick(3);
    // Taken after those frames, because the item has moved with the list; an earlier centre could
    // miss it.
    const pf::Point at = centreOf(item(*menu, 4));
    t.stage().pointer().press(at);
    t.tick();
    // Read one frame after the press; five more frames without movement prove that the glide was
    // stopped and not merely slowed.
    const double stopped = menu->getScrollY();
    t.tick(5);
    EXPECT_EQ(menu->getScrollY(), stopped);
    t.stage().pointer().release(at);
    EXPECT_EQ(shell->log, Log{"ready"});
    EXPECT_EQ(menu->selectedGameIndex(), -1);
    t.tick();
    // The ignored release ends the gesture, so from the next frame a tap can choose again.
    EXPECT_TRUE(menu->getIsItemClickFree());
    menu->destroy();
}

TEST_F(GameMenu, ThePositionIsKeptAcrossAReturnUntilReset)
{
    profile("char:0");
    auto menu = open();
    // Held before destroy(), since the position of the picture is checked once the menu is gone.
    auto asset = menu->getMenuAsset();
    drag({500, 400}, {-6, -20, -20});
    ASSERT_TRUE(settles(*menu));
    const double kept = menu->getScrollY();
    ASSERT_LT(kept, 0);
    menu->destroy();
    // The position is saved when the menu is destroyed, without a call by the test.
    EXPECT_EQ(ScreenGameMenu::getSavedScrollY(), kept);
    // The pooled picture goes back at its home position.
    EXPECT_EQ(
        childAt(std::dynamic_pointer_cast<pf::DisplayObjectContainer>(asset->content()), "mcScroll/mcContent")->y(),
        0.0);

    auto back = open("3");
    EXPECT_EQ(back->getScrollY(), kept);
    back->destroy();

    ScreenGameMenu::resetSavedSrollY();
    // NAN stands for no saved position. It compares unequal even to itself, so it has to be tested
    // with isnan.
    EXPECT_TRUE(std::isnan(ScreenGameMenu::getSavedScrollY()));
    auto fresh = open();
    EXPECT_EQ(fresh->getScrollY(), fresh->getScrollMaxY());
    fresh->destroy();
}

TEST_F(GameMenu, PressesWhileLockedOrPausedDoNothingAndResumingEasesBack)
{
    profile("char:0");
    auto menu = open();
    device->switchLock(true);
    // The whole gesture happens under the lock, so neither its press nor its moves may leave
    // anything to act on after the unlock.
    drag({500, 400}, {-6, -20, -20});
    EXPECT_EQ(menu->getScrollY(), 0.0);
    device->switchLock(false);

    // Beside the items: a tap there chooses nothing either way.
    menu->switchPause(true);
    drag({20, 400}, {-6, -20, -20});
    EXPECT_EQ(menu->getScrollY(), 0.0);
    menu->switchPause(false);

    // Paused during a drag beyond the top, the list comes back on resume.
    drag({500, 300}, {10, 10, 10}, false);
    // The steps count 10, 5 and 5, so the list should stand 20 below its top limit.
    const double beyond = menu->getScrollY();
    ASSERT_GT(beyond, 0);
    menu->switchPause(true);
    t.tick(5);
    EXPECT_EQ(menu->getScrollY(), beyond);
    // The release comes during the pause, so the list cannot react to it and has to notice on
    // resume that no finger is down.
    t.stage().pointer().release({500, 330});
    menu->switchPause(false);
    // No frame has passed since the resume: the first step back is taken inside
    // switchPause(false).
    EXPECT_LT(menu->getScrollY(), beyond);
    ASSERT_TRUE(settles(*menu));
    EXPECT_EQ(menu->getScrollY(), 0.0);
    menu->destroy();
}

TEST_F(GameMenu, BackButtonAndKeysLeave)
{
    profile("char:0");
    struct Case {
        const char* label;
        std::function<void(ScreenGameMenu&)> act;
        std::function<bool(const MyScreenPtr&)> next;
    };
    const std::vector<Case> cases{
        {"back button", [this](ScreenGameMenu& m) { drag(centreOf(childAt(contentOf(m), "btBack")), {}); },
         [](const MyScreenPtr& s) { return std::dynamic_pointer_cast<ScreenChoixJoueur>(s) != nullptr; }},
        {"back key", [this](ScreenGameMenu& m) { key(m, pf::Keys::Back); },
         [](const MyScreenPtr& s) { return std::dynamic_pointer_cast<ScreenChoixJoueur>(s) != nullptr; }},
        {"menu key", [this](ScreenGameMenu& m) { key(m, pf::Keys::Menu); },
         [](const MyScreenPtr& s) { return std::dynamic_pointer_cast<ScreenMainMenu>(s) != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto menu = open();
        auto back = childAt(contentOf(*menu), "btBack");
        EXPECT_EQ(back->x(), device->mobileFullscreenRect().left());
        EXPECT_EQ(back->y(), device->mobileFullscreenRect().top());
        c.act(*menu);
        EXPECT_EQ(shell->log, (Log{"ready", "close"}));
        EXPECT_TRUE(c.next(shell->next));
        // Leaving by button or key must not look like the choice of a mission.
        EXPECT_EQ(menu->selectedGameIndex(), -1);
        // A second request while closing is ignored.
        key(*menu, pf::Keys::Back);
        t.advance(250);
        // The second key came after close was logged, so another close in the log would mean it
        // had been accepted.
        EXPECT_EQ(shell->log, (Log{"ready", "close", "end"}));
        t.runtime().flushReleases();
    }
}

TEST_F(GameMenu, NewStarsAndTheBadgeLightUpOneAfterTheOtherWithTheirSounds)
{
    auto jeu = linkSound("PelApp05_B00_Jeu.mp3");
    auto badgeSound = linkSound("PelApp05_B01_Badge.mp3");
    XitiMgr xiti(t.runtime(), shell->savedDatasStore(), XitiMgr::Settings{.collector = server.url(""), .site = "1"});
    // Mission 4 goes from one star to three, so two stars and the badge are new.
    profile("char:0;game4:stars=1#bestScore=500");
    store("char:0;game4:stars=3#bestScore=2700");
    shell->setGameId("4");
    auto menu = open("4");
    EXPECT_EQ(shell->log, Log{"ready"});
    // The snapshot is retaken at once: the new stars count as shown.
    EXPECT_EQ(shell->getTmpGameSavedDatas("4").getNbStars(), 3);
    // The old star shows from the start; the new ones and the badge wait for their turn, although
    // the snapshot already counts them.
    EXPECT_TRUE(star(*menu, 3, 0)->visible());
    EXPECT_FALSE(star(*menu, 3, 2)->visible());
    EXPECT_FALSE(badge(*menu, 3)->visible());

    // Locked for the whole sequence, also against the host's unlock after start.
    t.tick();
    EXPECT_TRUE(device->isLocked());
    EXPECT_TRUE(star(*menu, 3, 1)->visible());
    EXPECT_EQ(playing(jeu), 1);
    EXPECT_FALSE(star(*menu, 3, 2)->visible());
    // In the middle of its flare the star is enlarged and tinted; both must be back to normal when
    // it ends.
    t.advance(150);
    EXPECT_GT(star(*menu, 3, 1)->scaleX(), 1.5);
    EXPECT_GT(star(*menu, 3, 1)->colorTransform().redOffset, 0);
    // The second star starts 0.3 s after the first, before that one has settled. Each takes 0.45
    // s, so the last is done at 0.3 + 0.45 = 0.75 s.
    t.advance(150);
    EXPECT_TRUE(star(*menu, 3, 2)->visible());
    EXPECT_EQ(playing(jeu), 2);
    EXPECT_FALSE(badge(*menu, 3)->visible());
    // The last star settles at 0.75 s; the badge flares then.
    t.advance(400);
    // About 0.7 s have passed here, just short of the last star's end; the next 100 ms cross it.
    EXPECT_FALSE(badge(*menu, 3)->visible());
    EXPECT_EQ(playing(badgeSound), 0);
    t.advance(100);
    EXPECT_TRUE(badge(*menu, 3)->visible());
    EXPECT_EQ(playing(badgeSound), 1);
    EXPECT_TRUE(device->isLocked());
    // Both new stars are at rest again while the badge flares, so neither keeps a trace of its own
    // tween.
    for (int s = 1; s < 3; ++s) {
        EXPECT_EQ(star(*menu, 3, s)->scaleX(), 1.0);
        EXPECT_EQ(star(*menu, 3, s)->alpha(), 1.0);
        EXPECT_EQ(star(*menu, 3, s)->colorTransform().redOffset, 0);
    }
    t.advance(150);
    EXPECT_GT(badge(*menu, 3)->scaleX(), 1.2);
    // Each hand-over between tweens waits for the next frame.
    t.advance(450);
    EXPECT_FALSE(menu->isSequenceRunning());
    EXPECT_EQ(badge(*menu, 3)->scaleX(), 1.0);
    EXPECT_FALSE(device->isLocked());
    // One badge out of nine is not enough for the reward, so the sequence ends without a
    // sub-screen.
    EXPECT_FALSE(menu->getCurSubScreen());
    auto badgeHits = [&] {
        int count = 0;
        for (const auto& path : server.requests()) {
            count += path.find("btn_premier_badge_jeu4") != std::string::npos ? 1 : 0;
        }
        return count;
    };
    // The request travels through the server, so the loop is turned until it arrives. The count
    // must be exactly 1 for the first badge of this mission.
    ASSERT_TRUE(apptest::turnUntil(t.runtime(), [&] { return badgeHits() == 1; }));
    menu->destroy();

    // Back again from the same mission: the snapshot holds the stars, nothing lights up.
    auto again = open("4");
    t.tick();
    EXPECT_FALSE(device->isLocked());
    EXPECT_TRUE(star(*again, 3, 2)->visible());
    EXPECT_TRUE(badge(*again, 3)->visible());
    EXPECT_FALSE(again->isSequenceRunning());
    again->destroy();
}

TEST_F(GameMenu, ComingBackWithoutOrWithOneNewStar)
{
    auto jeu = linkSound("PelApp05_B00_Jeu.mp3");
    struct Case {
        const char* label;
        std::optional<std::string> id;
        std::string stored;
        long sounds;
    };
    // The first case stores a better record but gives no mission id: its second star must stay
    // hidden and silent. The second has an id but nothing new.
    const std::vector<Case> cases{
        {"from the help", std::nullopt, "char:0;game2:stars=2", 0},
        {"no better play", "2", "char:0;game2:stars=1#bestScore=900", 0},
        {"one new star", "2", "char:0;game2:stars=2#bestScore=1700", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        profile("char:0;game2:stars=1#bestScore=900");
        store(c.stored);
        auto menu = open(c.id);
        t.tick();
        EXPECT_EQ(playing(jeu), c.sounds);
        // The lock goes with the sequence: without a new star the menu is free from the first
        // frame.
        EXPECT_EQ(device->isLocked(), c.sounds > 0);
        // The star's 0.45 s have just run, but the end of the sequence is only noticed on a
        // following frame, so the lock still holds.
        t.advance(450);
        EXPECT_EQ(device->isLocked(), c.sounds > 0);
        t.advance(100);
        EXPECT_FALSE(device->isLocked());
        EXPECT_EQ(star(*menu, 1, 1)->visible(), c.sounds > 0);
        // Two stars do not earn the badge, which needs the third.
        EXPECT_FALSE(badge(*menu, 1)->visible());
        menu->destroy();
        soundManager::getInstance().playSFX();
        t.tick();
    }
}

TEST_F(GameMenu, TheNinthBadgeOpensTheRewardOnce)
{
    auto jingle = linkSound("JingleGagne.mp3");
    profile(AllBadgesBut9 + ";game9:stars=2#bestScore=2000");
    store(AllBadgesBut9 + ";game9:stars=3#bestScore=2600");
    shell->setGameId("9");
    // Remembered because the reward changes the stage's quality and has to put this value back.
    const pf::RenderQuality quality = t.stage().quality();
    auto menu = open("9");
    // One star and the badge flare before the reward comes: at 0.8 s it is not open yet, at 1.1 s
    // it is fading in.
    t.advance(800);
    EXPECT_FALSE(menu->getCurSubScreen());
    t.advance(300);
    auto reward = std::dynamic_pointer_cast<ScreenAllBadges>(menu->getCurSubScreen());
    ASSERT_TRUE(reward);
    EXPECT_TRUE(device->isLocked());
    auto box = contentOf(*reward);
    ASSERT_TRUE(box);
    // During the fade-in the animation is hidden and stands still; it starts once the picture is
    // opaque.
    EXPECT_LT(reward->getMenuAsset()->alpha(), 1.0);
    EXPECT_FALSE(childAt(box, "mcAnim")->visible());
    EXPECT_FALSE(reward->isRunning());
    EXPECT_EQ(std::dynamic_pointer_cast<pf::TextField>(childAt(box, "txtTitle"))->text(),
              local->getLocalTxt("mission_10_titleLine"));

    // While the reward is open the menu does not scroll.
    device->switchLock(false);
    drag({500, 400}, {-6, -20, -20});
    EXPECT_EQ(menu->getScrollY(), 0.0);

    ASSERT_TRUE(ticksUntil([&] { return reward->isRunning(); }));
    EXPECT_EQ(reward->getMenuAsset()->alpha(), 1.0);
    EXPECT_TRUE(device->isLocked());
    EXPECT_TRUE(childAt(box, "mcAnim")->visible());
    EXPECT_EQ(playing(jingle), 1);
    // Any of three states is accepted, no music, music stopped or music turned down, but not the
    // menu's music at full volume under the jingle.
    EXPECT_FALSE(soundManager::getInstance().musicId().has_value() && soundManager::getInstance().isMusicPlaying() &&
                 soundManager::getInstance().musicVolume() > 0.99);
    // One animation frame per display frame, from frame 2 to the last.
    auto anim = std::dynamic_pointer_cast<pf::MovieClip>(childAt(box, "mcAnim"));
    std::vector<int> frames;
    // The cap of 100 frames ends the loop if the animation never stops; the count below then
    // fails.
    while (reward->isRunning() && frames.size() < 100) {
        t.tick();
        frames.push_back(anim->currentFrame());
    }
    // Frame 1 was showing before the loop, so a clip of 30 frames takes 29 ticks and the recorded
    // frames run from 2 to 30.
    ASSERT_EQ(static_cast<int>(frames.size()), anim->totalFrames() - 1);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i], static_cast<int>(i) + 2);
    }
    // The end of the animation frees input for the close button and raises the quality for the
    // still picture.
    EXPECT_FALSE(device->isLocked());
    EXPECT_EQ(t.stage().quality(), pf::RenderQuality::Best);

    drag(centreOf(childAt(box, "btClose")), {});
    EXPECT_TRUE(device->isLocked());
    // The old quality returns as soon as closing begins, while the fade is still to run.
    EXPECT_EQ(t.stage().quality(), quality);
    t.advance(250);
    EXPECT_FALSE(menu->getCurSubScreen());
    EXPECT_TRUE(reward->isDestroyed());
    EXPECT_FALSE(device->isLocked());
    EXPECT_EQ(soundManager::getInstance().musicId().value_or(""), "Musique2.mp3");
    // Rewound for the next use of the pooled picture.
    EXPECT_EQ(anim->currentFrame(), 1);
    menu->destroy();

    // The snapshot now holds the ninth badge: no reward on the next return.
    auto again = open("9");
    // Longer than the 1.1 s after which the first reward had opened, so its absence is not just a
    // matter of waiting.
    t.advance(1500);
    EXPECT_FALSE(again->getCurSubScreen());
    EXPECT_FALSE(device->isLocked());
    again->destroy();
}

TEST_F(GameMenu, TheRewardClosesByItsBackgroundOrAKeyPassedByTheMenu)
{
    // The keys are given to the menu and not to the reward: the menu has to pass them on and must
    // not leave by them.
    const std::vector<std::pair<const char*, std::function<void(ScreenGameMenu&)>>> closers{
        // On the title: the background zone lies above the texts and the animation.
        {"background",
         [this](ScreenGameMenu&) {
             drag({480, 75}, {});
         }},
        {"back key", [this](ScreenGameMenu& m) { key(m, pf::Keys::Back); }},
        {"menu key", [this](ScreenGameMenu& m) { key(m, pf::Keys::Menu); }},
    };
    for (const auto& [label, closeIt] : closers) {
        SCOPED_TRACE(label);
        auto menu = openWithReward();
        auto reward = std::dynamic_pointer_cast<ScreenAllBadges>(menu->getCurSubScreen());
        ASSERT_TRUE(reward);
        // Two waits are needed. During the fade-in isRunning() is false too, so waiting only for
        // the end would succeed at once, before the animation had begun.
        ASSERT_TRUE(ticksUntil([&] { return reward->isRunning(); }));
        ASSERT_TRUE(ticksUntil([&] { return !reward->isRunning(); }));
        closeIt(*menu);
        t.advance(250);
        EXPECT_TRUE(reward->isDestroyed());
        EXPECT_FALSE(menu->getCurSubScreen());
        // The menu itself did not leave.
        EXPECT_EQ(shell->log, Log{"ready"});
        EXPECT_FALSE(device->isLocked());
        menu->destroy();
        t.runtime().flushReleases();
    }
}

TEST_F(GameMenu, APauseOfTheMenuHoldsTheRewardsFadeAndAnimation)
{
    auto menu = openWithReward();
    auto reward = std::dynamic_pointer_cast<ScreenAllBadges>(menu->getCurSubScreen());
    ASSERT_TRUE(reward);
    // Below 1, so the pause falls inside the fade-in, where a held value can be told from a
    // finished one.
    const double alpha = reward->getMenuAsset()->alpha();
    ASSERT_LT(alpha, 1.0);

    menu->switchPause(true);
    // Far longer than the fade, which would have ended in this time had it gone on.
    t.advance(1000);
    EXPECT_EQ(reward->getMenuAsset()->alpha(), alpha) << "the fade-in waits";
    EXPECT_FALSE(reward->isRunning());
    menu->switchPause(false);
    ASSERT_TRUE(ticksUntil([&] { return reward->isRunning(); }));

    auto anim = std::dynamic_pointer_cast<pf::MovieClip>(childAt(contentOf(*reward), "mcAnim"));
    t.tick(3);
    const int frame = anim->currentFrame();
    menu->switchPause(true);
    t.tick(20);
    EXPECT_EQ(anim->currentFrame(), frame) << "the animation waits";
    EXPECT_TRUE(reward->isRunning());
    // The animation counts as running while it waits, so the lock must stay through the pause.
    EXPECT_TRUE(device->isLocked());
    menu->switchPause(false);
    t.tick();
    // It goes on with the very next frame and does not skip ahead for the 20 frames spent paused.
    EXPECT_EQ(anim->currentFrame(), frame + 1);
    menu->destroy();
}

TEST_F(GameMenu, DestroyLeavesNothingBehind)
{
    struct Case {
        const char* label;
        int advanceMs;
    };
    // Mid-flare of a star, and with the reward open.
    for (const Case& c : {Case{"star flaring", 400}, Case{"reward open", 1500}}) {
        SCOPED_TRACE(c.label);
        profile(AllBadgesBut9 + ";game9:stars=1#bestScore=900");
        store(AllBadgesBut9 + ";game9:stars=3#bestScore=2600");
        auto menu = open("9");
        t.advance(c.advanceMs);
        auto asset = menu->getMenuAsset();
        auto reward = menu->getCurSubScreen();
        // Null in the first round, where no reward has come yet; the checks on it are skipped
        // then.
        auto rewardAsset = reward ? reward->getMenuAsset() : nullptr;
        auto box = contentOf(*menu);
        // The parts a tween may be changing are held before destroy(), to see afterwards that
        // scale and tint were put back.
        std::vector<pf::DisplayObjectPtr> animated{star(*menu, 8, 1), star(*menu, 8, 2), badge(*menu, 8)};
        menu->destroy();
        t.runtime().flushReleases();
        EXPECT_FALSE(asset->parent());
        EXPECT_EQ(asset->alpha(), 1.0);
        EXPECT_EQ(childAt(box, "mcScroll/mcContent")->y(), 0.0);
        for (const auto& object : animated) {
            EXPECT_EQ(object->scaleX(), 1.0);
            EXPECT_EQ(object->scaleY(), 1.0);
            EXPECT_EQ(object->colorTransform().redOffset, 0);
        }
        // The sequence held the lock when the menu was destroyed; if it stayed, no later screen
        // could take input.
        EXPECT_FALSE(device->isLocked());
        if (reward) {
            EXPECT_TRUE(reward->isDestroyed());
            EXPECT_FALSE(rewardAsset->parent());
            EXPECT_EQ(
                std::dynamic_pointer_cast<pf::MovieClip>(
                    childAt(std::dynamic_pointer_cast<pf::DisplayObjectContainer>(rewardAsset->content()), "mcAnim"))
                    ->currentFrame(),
                1);
        }
        // Nothing of the menu reacts any more: frames, presses and releases on the stage.
        drag({500, 400}, {-6, -20, -20});
        // A second is long enough for a tween left running to change a star or for a late callback
        // to lock the device.
        t.advance(1000);
        EXPECT_EQ(childAt(box, "mcScroll/mcContent")->y(), 0.0);
        EXPECT_EQ(animated[1]->scaleX(), 1.0);
        EXPECT_FALSE(device->isLocked());
        ScreenGameMenu::resetSavedSrollY();
    }
}
