/*
 * Checks that InterpoPiloter records the movement of a target once per class and replays it on the
 * target of its own scene, and that UtilsMovieClip drives, frees and detaches whole display trees.
 * The records live in a static map shared by all scenes, so the fixture empties it before the
 * movie is loaded and again after each test.
 */
#include "framework/display/InterpoPiloter.hpp"

#include "framework/utils/UtilsMovieClip.hpp"
#include "tests/framework/FrameworkFixture.hpp"
#include "tests/framework/MovieFixture.hpp"

class InterpoPiloterTest : public FrameworkFixture {
protected:
    InterpoPiloterTest()
    {
        InterpoPiloter::pilotDescs().clear();
        movie = loadFrameworkMovie(t.runtime());
    }
    ~InterpoPiloterTest() override { InterpoPiloter::pilotDescs().clear(); }

    std::shared_ptr<pf::Movie> movie;
};

TEST_F(InterpoPiloterTest, RecordsOncePerClassAndReplaysOnItsTarget)
{
    auto scene = std::dynamic_pointer_cast<pf::MovieClip>(movie->create("PilotScene"));
    auto other = std::dynamic_pointer_cast<pf::MovieClip>(movie->create("PilotScene"));
    ASSERT_TRUE(scene && other);
    auto pilot = scene->findChild<InterpoPiloter>("pilot");
    auto target = scene->getChildByName("target");
    ASSERT_TRUE(pilot && target);
    // Two scenes were created but there is one record, so the second pilot reuses what the first
    // one stored.
    ASSERT_EQ(InterpoPiloter::pilotDescs().size(), 1u);
    const auto& record = InterpoPiloter::pilotDescs().begin()->second;
    // Four steps carry the target from x = 0 to x = 30.
    ASSERT_EQ(record.size(), 4u);
    EXPECT_DOUBLE_EQ(record[0].matrix.tx, 0);
    EXPECT_DOUBLE_EQ(record[3].matrix.tx, 30);
    EXPECT_FALSE(pilot->visible());
    EXPECT_EQ(pilot->numChildren(), 0);

    t.stage().addChild(scene);
    t.tick();
    EXPECT_FALSE(pilot->isFraming());

    struct Step {
        const char* name;
        std::function<void()> act;
        int frame;
        // The steps depend on their order, since each starts at the frame the last one left. From
        // 1, prevFrame() wraps to 4 and nextFrame() returns to 1; play() with one tick reaches 2.
        // Five more ticks exceed the two steps left, so the pilot stops at 4 instead of wrapping.
        bool framing;
    } steps[] = {
        {"gotoAndStop(1) applies at once", [&] { pilot->gotoAndStop(1); }, 1, false},
        {"prevFrame wraps to the last", [&] { pilot->prevFrame(); }, 4, false},
        {"nextFrame wraps to the first", [&] { pilot->nextFrame(); }, 1, false},
        {"play applies and ticks on",
         [&] {
             pilot->play();
             t.tick();
         },
         2, true},
        {"no loop stops on the last step", [&] { t.tick(5); }, 4, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        EXPECT_EQ(pilot->currentFrame(), step.frame);
        EXPECT_EQ(pilot->isFraming(), step.framing);
        // Frames count from 1 and the record from 0.
        EXPECT_DOUBLE_EQ(target->matrix().tx, record[static_cast<std::size_t>(step.frame - 1)].matrix.tx);
    }
    auto otherTarget = other->getChildByName("target");
    // The record is shared but the target is not: this pilot moves the one in its own scene.
    other->findChild<InterpoPiloter>("pilot")->gotoAndStop(4);
    EXPECT_DOUBLE_EQ(otherTarget->matrix().tx, 30);
}

TEST_F(InterpoPiloterTest, RecursiveGotoReachesNewFrameChildrenButNotComponents)
{
    auto root = std::make_shared<pf::Sprite>();
    auto piece = std::dynamic_pointer_cast<pf::MovieClip>(movie->create("Piece10"));
    auto scene = std::dynamic_pointer_cast<pf::MovieClip>(movie->create("PilotScene"));
    ASSERT_TRUE(piece && scene);
    auto nested = std::make_shared<pf::Sprite>();
    nested->addChild(piece);
    root->addChild(nested);
    root->addChild(scene);
    auto pilot = scene->findChild<InterpoPiloter>("pilot");
    pilot->gotoAndStop(3);
    piece->gotoAndStop(7);

    // The call must go down through both branches: the piece sits below nested, and the pilot
    // inside the scene.
    UtilsMovieClip::recursivePlay(*root);
    EXPECT_TRUE(piece->isPlaying());
    EXPECT_TRUE(pilot->isFraming());
    // Freeing rewinds and stops the clips below nested, then detaches it from root, so the next
    // recursive call no longer reaches the piece.
    UtilsMovieClip::free(*nested);
    EXPECT_EQ(piece->currentFrame(), 1);
    EXPECT_FALSE(piece->isPlaying());
    EXPECT_EQ(nested->parent(), nullptr);
    UtilsMovieClip::recursiveGotoAndStop(*root, 1);
    EXPECT_EQ(pilot->currentFrame(), 1);
    EXPECT_FALSE(pilot->isFraming());
    // The pilot's replay step and its clip's own frame are counted separately: the first is back
    // at 1 while the second stays at 4.
    EXPECT_EQ(pilot->mcCurrentFrame(), 4);

    // The property and the child's name must be the same, because clearFromParent() uses the name
    // to find the parent's reference. The property stays in place and holds null.
    root->setProperty("mcScene", pf::Value(std::static_pointer_cast<pf::Object>(scene)));
    scene->setName("mcScene");
    UtilsMovieClip::clearFromParent(*scene);
    EXPECT_TRUE(std::holds_alternative<std::nullptr_t>(*root->property("mcScene")));
    // A repeated call, with the reference already null, must simply return.
    UtilsMovieClip::clearFromParent(*scene);

    struct Row {
        const char* id;
        const char* qualified;
    } rows[] = {{"a.b.C", "a.b::C"}, {"a.b::C", "a.b::C"}, {"C", "C"}};
    // Just the last dot becomes "::", so "a.b.C" gives "a.b::C". Names already qualified or
    // without a package are unchanged.
    for (const Row& row : rows) {
        EXPECT_EQ(UtilsMovieClip::fromClassIdToQualifiedClassName(row.id), row.qualified);
    }
}
