/*
 * Checks how a MovieClip moves along its timeline and what each move does to its children and
 * scripts. The fixture reads WalkerMovie into a new ClassSpace for every test, and make() builds a
 * clip from one of its symbols. A clip is then moved by direct calls, whose effects are visible on
 * return, or by t.tick(), which advances a playing clip by one frame. The harder cases let a
 * script or listener move the clip again, or destroy it, while such a move is still under way.
 */
#include "platform/movie/MovieClip.hpp"

#include "platform/display/Stage.hpp"
#include "platform/movie/ClassSpace.hpp"
#include "platform/movie/Movie.hpp"
#include "platform/movie/ScriptHookEvent.hpp"
#include "tests/support/TestRuntime.hpp"

#include <gtest/gtest.h>

namespace pf {
namespace {

// Walker: frames 1-6. Labels start=1, walk=3 (and a duplicate walk=5). mcA lives over frames 1-4 with x tweened
// 0 -> 30; mcB is one object on frames 1-2 and another from frame 3 on.
constexpr const char* WalkerMovie = R"(<movie>
  <symbol name="Dot" kind="sprite"><place id="s"><shape><rect width="4" height="4" fill="#ff0000"/></shape></place></symbol>
  <symbol name="Walker" frames="6">
    <label name="start" frame="1"/>
    <label name="walk" frame="3"/>
    <label name="walk" frame="5"/>
    <script frame="2"><set name="seen2" bool="true"/></script>
    <script frame="4"><set name="vAnims" text="jump"/><stop/></script>
    <script frame="6"><gotoAndPlay frame="walk"/><set name="after" bool="true"/></script>
    <place id="a" depth="1" frames="1-4" name="mcA" symbol="Dot"><key frame="4" x="30" tween="true"/></place>
    <place id="b" depth="2" frames="1-2" name="mcB" symbol="Dot"/>
    <place id="b2" depth="2" frames="3-6" name="mcB" symbol="Dot" y="5"/>
    <place id="c" depth="0" frames="2-6" name="mcBack" symbol="Dot"/>
  </symbol>
  <symbol name="Loop" frames="3"><place id="d" frames="1" name="mcOnlyFirst" symbol="Dot"/></symbol>
  <symbol name="PingPong" frames="2">
    <script frame="1"><gotoAndStop frame="2"/></script>
    <script frame="2"><gotoAndStop frame="1"/></script>
  </symbol>
  <symbol name="Holder" frames="3">
    <place id="w" frames="1-3" name="mcWalker" symbol="Walker"/>
  </symbol>
  <symbol name="Hooked" frames="3">
    <script frame="2"><call hook="onTwo" up="0"/><set name="after" bool="true"/></script>
  </symbol>
  <symbol name="Outer"><place id="i" symbol="Inner"/></symbol>
  <symbol name="Inner"><place id="o" symbol="Outer"/></symbol>
</movie>)";

class MovieClipTest : public ::testing::Test {
protected:
    // The space is ready here although it is declared further down, because members are
    // initialised before the constructor body runs. The checks are EXPECT, since gtest's ASSERT
    // macros cannot be used in a constructor.
    MovieClipTest()
    {
        // The Movie is local and goes away with this constructor, yet the space must still be able
        // to build its symbols in the tests.
        auto movie = Movie::fromText(WalkerMovie, "walker.movie", {}, space);
        EXPECT_TRUE(movie.ok());
        EXPECT_TRUE((*movie)->problems().empty());
    }

    // Gives null when the name is unknown or when the object built is not a MovieClip, as with the
    // sprite symbol Dot.
    MovieClipPtr make(std::string_view name) { return std::dynamic_pointer_cast<MovieClip>(space->create(name)); }

    // Declared before the space, so the runtime is created first and destroyed last.
    test::TestRuntime t;
    std::shared_ptr<ClassSpace> space = ClassSpace::createApplication();
};

TEST_F(MovieClipTest, GotoTable)
{
    struct Case {
        const char* name;
        std::function<void(MovieClip&)> act;
        int frame;
        bool playing;
    };
    // A new clip stands on frame 1 and plays, which is the state a missing label leaves untouched.
    // Frame 99 is clamped to 6, whose script plays from "walk", so the clip ends on 3 and playing
    // although gotoAndStop was called. Frame 4's script stops the clip, which overrides
    // gotoAndPlay(4). prevFrame on frame 1 does not move, but it still stops the clip.
    const Case cases[] = {
        {"by number", [](MovieClip& c) { c.gotoAndStop(3); }, 3, false},
        {"by label", [](MovieClip& c) { c.gotoAndPlay("walk"); }, 3, true},
        {"duplicate label: first wins", [](MovieClip& c) { c.gotoAndStop("walk"); }, 3, false},
        {"missing label is a no-op", [](MovieClip& c) { c.gotoAndStop("nowhere"); }, 1, true},
        {"clamped low", [](MovieClip& c) { c.gotoAndStop(-4); }, 1, false},
        {"clamped high, then its script re-targets", [](MovieClip& c) { c.gotoAndStop(99); }, 3, true},
        {"script stops on entry", [](MovieClip& c) { c.gotoAndPlay(4); }, 4, false},
        {"next", [](MovieClip& c) { c.nextFrame(); }, 2, false},
        {"prev at first", [](MovieClip& c) { c.prevFrame(); }, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new clip for each row, because every row counts on starting at frame 1.
        MovieClipPtr clip = make("Walker");
        ASSERT_NE(clip, nullptr);
        c.act(*clip);
        EXPECT_EQ(clip->currentFrame(), c.frame);
        EXPECT_EQ(clip->isPlaying(), c.playing);
    }
}

TEST_F(MovieClipTest, GotoBuildsTheDestinationAndRunsOnlyItsScriptInsideTheCall)
{
    MovieClipPtr clip = make("Walker");
    auto firstB = clip->getChildByName("mcB");
    clip->gotoAndStop(4);
    // Frame 4's script ran inside the call; the skipped frame 2's did not.
    EXPECT_EQ(clip->textProperty("vAnims"), "jump");
    EXPECT_FALSE(clip->hasProperty("seen2"));
    auto a = clip->getChildByName("mcA");
    ASSERT_NE(a, nullptr);
    EXPECT_DOUBLE_EQ(a->x(), 30);
    auto b = clip->getChildByName("mcB");
    ASSERT_NE(b, nullptr);
    // Frame 4 belongs to the second mcB placement, so the name is the same but the object is not.
    EXPECT_NE(b, firstB);
    EXPECT_DOUBLE_EQ(b->y(), 5);
    // Children stand in depth order: mcBack, mcA, mcB.
    ASSERT_EQ(clip->numChildren(), 3);
    EXPECT_EQ(clip->getChildAt(0)->name(), "mcBack");
    EXPECT_EQ(clip->getChildAt(1)->name(), "mcA");
    EXPECT_EQ(clip->getChildAt(2)->name(), "mcB");
    // The label in force is the last one at or before the frame: "walk" at 3 covers frame 4.
    EXPECT_EQ(clip->currentLabel(), "walk");
    EXPECT_EQ(b->className(), "Dot");

    // The script of frame 6 sends the clip to "walk"; the rest of that script is dropped.
    clip->gotoAndStop(6);
    EXPECT_EQ(clip->currentFrame(), 3);
    EXPECT_FALSE(clip->hasProperty("after"));
    // A goto to the current frame does not run its script again.
    clip->setProperty("vAnims", std::string("cleared"));
    clip->gotoAndStop(4);
    clip->gotoAndStop(4);
    EXPECT_EQ(clip->textProperty("vAnims"), "jump");
}

TEST_F(MovieClipTest, PlayingClipAdvancesOneFramePerTickAndLoops)
{
    MovieClipPtr loop = make("Loop");
    // This clip is never added to the stage, to show that ticking does not depend on being there.
    MovieClipPtr walker = make("Walker");
    t.stage().addChild(loop);
    std::vector<int> loopFrames;
    std::vector<int> walkerFrames;
    for (int i = 0; i < 5; ++i) {
        t.tick();
        loopFrames.push_back(loop->currentFrame());
        walkerFrames.push_back(walker->currentFrame());
    }
    // Three frames, starting at 1: two ticks reach frame 3 and the next one wraps to 1.
    EXPECT_EQ(loopFrames, (std::vector<int>{2, 3, 1, 2, 3}));
    // Off the stage too; frame 4 stops it.
    EXPECT_EQ(walkerFrames, (std::vector<int>{2, 3, 4, 4, 4}));
    EXPECT_TRUE(walker->hasProperty("seen2"));
    // Looping back to frame 1 makes its placement anew.
    EXPECT_EQ(loop->getChildByName("mcOnlyFirst"), nullptr);
    // The sixth tick takes the loop from frame 3 back to 1, the only frame on which mcOnlyFirst is
    // placed.
    t.tick();
    EXPECT_NE(loop->getChildByName("mcOnlyFirst"), nullptr);

    loop->stop();
    t.tick(3);
    EXPECT_EQ(loop->currentFrame(), 1);
}

TEST_F(MovieClipTest, PersistingPlacementsKeepTheirObjectAndCodeWins)
{
    MovieClipPtr clip = make("Walker");
    // Stopped, so that only the nextFrame and goto calls below move it.
    clip->stop();
    auto a = clip->getChildByName("mcA");
    auto b = clip->getChildByName("mcB");
    auto mark = std::make_shared<Sprite>();
    clip->addChild(mark);
    a->setProperty("mark", true);
    clip->nextFrame();
    EXPECT_EQ(clip->getChildByName("mcA"), a);
    EXPECT_TRUE(a->hasProperty("mark"));
    // mcA goes from 0 on frame 1 to 30 on frame 4, which is 10 per frame.
    EXPECT_DOUBLE_EQ(a->x(), 10);
    // Code moves mcA and removes mcB: the timeline leaves both alone while their placements go on.
    a->setX(100);
    clip->removeChild(b);
    clip->nextFrame();
    // The tween alone would put mcA at 20 on frame 3. The value set by code stays instead.
    EXPECT_DOUBLE_EQ(a->x(), 100);
    EXPECT_NE(clip->getChildByName("mcB"), b);
    EXPECT_NE(clip->getChildByName("mcB"), nullptr) << "frame 3 starts a new placement";
    // The code-added child stays across frames.
    clip->gotoAndStop(5);
    EXPECT_EQ(mark->parent(), clip.get());
    // mcA's placement ends with frame 4, so the timeline removes the object even though code had
    // moved it.
    EXPECT_EQ(clip->getChildByName("mcA"), nullptr);
}

TEST_F(MovieClipTest, NestedClipsKeepTheirOwnStateAndNewOnesStartAtFrameOne)
{
    MovieClipPtr holder = make("Holder");
    holder->stop();
    auto inner = holder->findChild<MovieClip>("mcWalker");
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->currentFrame(), 1);
    EXPECT_TRUE(inner->isPlaying());
    inner->gotoAndStop(3);
    holder->gotoAndStop(3);
    // The placement spans all three frames of the holder, so its object is kept, and moving the
    // parent does not touch the child's own frame or its stopped state.
    EXPECT_EQ(holder->findChild<MovieClip>("mcWalker"), inner);
    EXPECT_EQ(inner->currentFrame(), 3);
    EXPECT_FALSE(inner->isPlaying());
}

TEST_F(MovieClipTest, NewInstanceComesFromTheClassAtFrameOne)
{
    MovieClipPtr clip = make("Walker");
    clip->gotoAndStop(4);
    clip->setX(50);
    auto copy = std::dynamic_pointer_cast<MovieClip>(clip->newInstance());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->className(), "Walker");
    EXPECT_EQ(copy->currentFrame(), 1);
    // The copy takes nothing from the state of its model: x is 0 instead of 50, and the frame is 1
    // instead of 4.
    EXPECT_EQ(copy->x(), 0);
    EXPECT_NE(copy->getChildByName("mcA"), clip->getChildByName("mcA"));

    // A clip made without a symbol has one empty frame, so every goto is clamped to it.
    auto empty = std::make_shared<MovieClip>();
    EXPECT_EQ(empty->totalFrames(), 1);
    EXPECT_EQ(empty->numChildren(), 0);
    empty->gotoAndStop(5);
    EXPECT_EQ(empty->currentFrame(), 1);
}

TEST_F(MovieClipTest, ScriptThatDestroysItsClipIsSafe)
{
    auto parent = std::make_shared<Sprite>();
    t.stage().addChild(parent);
    MovieClipPtr clip = make("Hooked");
    parent->addChild(clip);
    std::weak_ptr<MovieClip> weak = clip;
    // A raw pointer, since the parent is kept alive by the test and the listener needs no share in
    // it.
    Sprite* rawParent = parent.get();
    auto connection = clip->addEventListener("onTwo", [rawParent](Event& e) {
        auto& hook = static_cast<ScriptHookEvent&>(e);
        // Runs in the middle of the clip's frame-2 script. With the test's own reference gone,
        // leaving the parent takes away the clip's last regular owner, while a <set> command is
        // still to come.
        rawParent->removeChild(&hook.source());
    });
    // Leaves the parent as the owner, so that removing the clip can really destroy it.
    clip.reset();
    t.tick();
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(parent->numChildren(), 0);
    // Further ticks must not reach the destroyed clip through something left in the ticking.
    t.tick(3);
}

TEST_F(MovieClipTest, ScriptThatReTargetsItsClipDropsTheRestOfItsScript)
{
    MovieClipPtr clip = make("Hooked");
    MovieClip* raw = clip.get();
    // Captures a raw pointer, because a shared one held by the clip's own listener would keep the
    // clip alive.
    auto connection = clip->addEventListener("onTwo", [raw](Event&) { raw->gotoAndStop(3); });
    clip->gotoAndStop(2);
    EXPECT_EQ(clip->currentFrame(), 3);
    // The hook's goto to 3 finishes inside the script of frame 2. The clip has then left that
    // frame, so the <set> after the call no longer applies.
    EXPECT_FALSE(clip->hasProperty("after"));
}

TEST_F(MovieClipTest, ListenerThatMovesTheClipWhileAChildLeavesIsSafe)
{
    MovieClipPtr clip = make("Walker");
    clip->stop();
    // The clip must be on the stage, or its child would have no stage to be removed from and the
    // listener would stay silent.
    t.stage().addChild(clip);
    MovieClip* raw = clip.get();
    auto connection = clip->getChildByName("mcB")->addEventListener(EventType::RemovedFromStage,
                                                                    [raw](Event&) { raw->gotoAndStop(5); });
    // The first mcB ends with frame 2, so this goto removes it, and its listener sends the clip to
    // frame 5 before the goto to 3 is done. The later target wins.
    clip->gotoAndStop(3);
    EXPECT_EQ(clip->currentFrame(), 5);
    std::vector<std::string> names;
    for (const DisplayObjectPtr& child : clip->children()) {
        names.push_back(child->name());
    }
    // These are the children of frame 5: mcA ended with frame 4. A single mcB shows that the
    // interrupted goto did not add one of its own on top.
    EXPECT_EQ(names, (std::vector<std::string>{"mcBack", "mcB"}));
}

TEST_F(MovieClipTest, CodeFrameScriptsRunAfterTheMovieCommands)
{
    MovieClipPtr clip = make("Walker");
    std::vector<std::string> seen;
    MovieClip* raw = clip.get();
    // Frame 4's movie commands set vAnims to "jump". Reading that text here proves that they ran
    // before the script added by code.
    clip->addFrameScript(4, [raw, &seen] { seen.push_back(raw->textProperty("vAnims")); });
    clip->gotoAndPlay(4);
    EXPECT_EQ(seen, (std::vector<std::string>{"jump"}));
    // A null function takes the script off the frame again.
    clip->addFrameScript(4, nullptr);
    // The clip has to leave frame 4 first, so that the next goto enters it anew.
    clip->gotoAndStop(1);
    clip->gotoAndStop(4);
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(MovieClipTest, EndlessScriptGotosAreCapped)
{
    // Frame 1 sends the clip to 2 and frame 2 sends it back to 1, starting during construction, so
    // make() returns only because the nesting is cut off at 32.
    MovieClipPtr clip = make("PingPong");
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(t.logContains("dropped after 32 nested frame scripts"));
    // Aims at whichever frame is not current, so that a script runs and the endless pair starts
    // once more. Returning from the call is the whole check.
    clip->gotoAndStop(clip->currentFrame() == 1 ? 2 : 1);
}

TEST_F(MovieClipTest, SymbolsContainingThemselvesAreRefused)
{
    auto outer = std::dynamic_pointer_cast<DisplayObjectContainer>(space->create("Outer"));
    ASSERT_NE(outer, nullptr);
    auto inner = std::dynamic_pointer_cast<DisplayObjectContainer>(outer->getChildAt(0));
    ASSERT_NE(inner, nullptr);
    // Outer holds Inner, which would hold Outer again. The chain is cut at that second Outer,
    // which leaves Inner empty.
    EXPECT_EQ(inner->numChildren(), 0);
    EXPECT_TRUE(t.logContains("symbol 'Outer' would contain itself"));
}

TEST_F(MovieClipTest, SpriteSymbolsBuildSprites)
{
    auto dot = space->create("Dot");
    ASSERT_NE(dot, nullptr);
    EXPECT_EQ(dot->kind(), DisplayKind::Sprite);
    // The one child is the shape placed in Dot.
    EXPECT_EQ(std::dynamic_pointer_cast<Sprite>(dot)->numChildren(), 1);
}

} // namespace
} // namespace pf
