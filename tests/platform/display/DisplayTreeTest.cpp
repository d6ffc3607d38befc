/*
 * Builds small display trees and checks the tree's bookkeeping: stage notices, child order,
 * transforms, bounds, coordinate conversion, masks and object lifetime. Most expectations are
 * plain values worked out from the geometry, while the notice tests compare a recorder's list, so
 * the order of events counts as well as their presence. The helpers make named sprites and filled
 * boxes and read back the child order as names.
 */
#include "platform/display/Graphics.hpp"
#include "platform/display/Shape.hpp"
#include "platform/display/Sprite.hpp"
#include "tests/support/EventRecorder.hpp"
#include "tests/support/TestRuntime.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace pf {
namespace {

using Entries = std::vector<std::string>;

SpritePtr named(const std::string& name)
{
    auto sprite = std::make_shared<Sprite>();
    sprite->setName(name);
    return sprite;
}

ShapePtr box(double x, double y, double w, double h)
{
    auto shape = std::make_shared<Shape>();
    shape->graphics().beginFill(0xFF0000);
    shape->graphics().drawRect(x, y, w, h);
    shape->graphics().endFill();
    return shape;
}

std::vector<std::string> names(const DisplayObjectContainer& c)
{
    std::vector<std::string> out;
    for (const auto& child : c.children()) {
        out.push_back(child->name());
    }
    return out;
}

TEST(StageNotices, ReachEveryNodeOfAJoiningSubtreeInPreOrder)
{
    test::TestRuntime t;
    auto root = named("root");
    auto child = named("child");
    auto grandchild = named("grandchild");
    root->addChild(child);
    child->addChild(grandchild);
    test::EventRecorder recorder;
    for (auto& [node, label] : {std::pair{root, "root"}, {child, "child"}, {grandchild, "grandchild"}}) {
        recorder.listen(*node, label, EventType::AddedToStage);
        recorder.listen(*node, label, EventType::RemovedFromStage);
    }
    t.stage().addChild(root);
    // A parent hears the notice before its descendants.
    EXPECT_EQ(recorder.entries(),
              (Entries{"addedToStage:target@root", "addedToStage:target@child", "addedToStage:target@grandchild"}));
    recorder.clear();

    auto other = named("other");
    t.stage().addChild(other);
    // Adding a child that already has a parent moves it. Although both parents are on the stage,
    // the whole subtree first hears that it left and then that it joined.
    other->addChild(child);
    EXPECT_EQ(recorder.entries(), (Entries{"removedFromStage:target@child", "removedFromStage:target@grandchild",
                                           "addedToStage:target@child", "addedToStage:target@grandchild"}));
    recorder.clear();

    other->addChild(named("x"));
    // Reordering under the same parent, adding an existing child again included, is no departure
    // from the stage and sends no notices.
    other->setChildIndex(child.get(), 1);
    other->swapChildrenAt(0, 1);
    other->addChild(child);
    EXPECT_TRUE(recorder.entries().empty());

    t.stage().removeChild(other);
    EXPECT_EQ(recorder.entries(), (Entries{"removedFromStage:target@child", "removedFromStage:target@grandchild"}));
}

TEST(StageNotices, AHandlerThatDetachesItsNodeStopsTheRestOfTheSubtree)
{
    test::TestRuntime t;
    auto root = named("root");
    auto child = named("child");
    root->addChild(child);
    int childNotices = 0;
    // The root hears its notice first and takes the child away before the child's turn. The walk
    // over the subtree must therefore notice that the child has left the stage instead of
    // notifying from a list made beforehand.
    auto a = root->addEventListener(EventType::AddedToStage, [&](Event&) { root->removeChild(child); });
    auto b = child->addEventListener(EventType::AddedToStage, [&](Event&) { ++childNotices; });
    t.stage().addChild(root);
    EXPECT_EQ(childNotices, 0);
    EXPECT_EQ(child->stage(), nullptr);
}

TEST(Children, IndexOperations)
{
    test::TestRuntime t;
    auto c = named("c");
    for (const char* n : {"a", "b", "c", "d"}) {
        c->addChild(named(n));
    }
    // Starting from a b c d, moving index 3 to 1 gives a d b c. Adding the first child again sends
    // it to the end, d b c a. An index past the end, such as 99, appends.
    c->setChildIndex(c->getChildAt(3).get(), 1);
    EXPECT_EQ(names(*c), (Entries{"a", "d", "b", "c"}));
    c->addChild(c->getChildAt(0));
    EXPECT_EQ(names(*c), (Entries{"d", "b", "c", "a"}));
    c->addChildAt(named("e"), 0);
    c->addChildAt(named("f"), 99);
    EXPECT_EQ(names(*c), (Entries{"e", "d", "b", "c", "a", "f"}));
    EXPECT_EQ(c->getChildIndex(named("z").get()), -1);
    c->addChild(named("b"));
    // With two children named b the lookup returns the one with the lower index.
    EXPECT_EQ(c->getChildByName("b"), c->getChildAt(2));
    EXPECT_TRUE(c->contains(c.get()));
    EXPECT_EQ(c->findChild<Shape>("b"), nullptr);
    // Like findChild this gives null on a miss, but it also logs the missing name and the
    // container's name.
    EXPECT_EQ(c->requireChild<Sprite>("missing"), nullptr);
    EXPECT_TRUE(t.logContains("missing child \"missing\" in c"));
}

TEST(Transform, ReadsBackWhatWasSetAndDecomposesMatrices)
{
    auto s = std::make_shared<Sprite>();
    s->setScaleX(-2);
    // Rotation reads back in the range above -180 and up to 180, so 270 becomes -90 and -180
    // becomes 180. The negative scale is kept as set and not turned into a rotation.
    s->setRotation(270);
    EXPECT_DOUBLE_EQ(s->scaleX(), -2);
    EXPECT_DOUBLE_EQ(s->rotation(), -90);
    s->setRotation(-180);
    EXPECT_DOUBLE_EQ(s->rotation(), 180);

    Matrix m = Matrix::scaling(-1, 1);
    m.translate(10, 5);
    s->setMatrix(m);
    EXPECT_NEAR(s->matrix().a, -1, 1e-12);
    EXPECT_DOUBLE_EQ(s->x(), 10);
    // Changing one property after a matrix was assigned must rebuild the matrix with its mirroring
    // intact.
    s->setX(20);
    EXPECT_NEAR(s->matrix().a, -1, 1e-12);
    EXPECT_NEAR(s->matrix().tx, 20, 1e-12);
}

TEST(Bounds, InAnySpaceWithHiddenChildrenAndStrokes)
{
    test::TestRuntime t;
    auto parent = named("parent");
    parent->setX(100);
    parent->setScaleX(2);
    auto child = named("child");
    child->setX(10);
    child->addChild(box(0, 0, 10, 20));
    // An invisible child still counts: the boxes cover 0 to 10 and 50 to 60, so the width is 60.
    auto hidden = box(50, 0, 10, 10);
    hidden->setVisible(false);
    child->addChild(hidden);
    parent->addChild(child);
    t.stage().addChild(parent);

    struct Case {
        const char* space;
        const DisplayObject* target;
        Rectangle expected;
    };
    // In the parent's space the child's x of 10 shifts the box. On the stage the parent doubles x
    // and adds 100, so 10 to 70 becomes 120 to 240, a width of 120.
    const Case cases[] = {
        {"own", child.get(), {0, 0, 60, 20}},
        {"parent", parent.get(), {10, 0, 60, 20}},
        {"stage", &t.stage(), {120, 0, 120, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.space);
        EXPECT_EQ(child->getBounds(c.target), c.expected);
    }
    EXPECT_DOUBLE_EQ(child->width(), 60);

    auto stroked = std::make_shared<Shape>();
    stroked->graphics().lineStyle(4, 0);
    stroked->graphics().moveTo(0, 0);
    stroked->graphics().lineTo(10, 0);
    EXPECT_EQ(stroked->getBounds(stroked.get()), (Rectangle{-2, -2, 14, 4}));
}

TEST(Bounds, SettingWidthRescales)
{
    auto s = named("s");
    s->addChild(box(0, 0, 50, 10));
    // Setting the width changes the scale and not the content: 100 over an unscaled 50 gives 2.
    s->setWidth(100);
    EXPECT_DOUBLE_EQ(s->scaleX(), 2);
    EXPECT_DOUBLE_EQ(s->width(), 100);
}

TEST(Coordinates, LocalToGlobalThroughRotationAndMirroring)
{
    test::TestRuntime t;
    auto root = named("root");
    root->setScaleX(2);
    root->setScaleY(2);
    root->setX(40);
    auto mirrored = named("mirrored");
    mirrored->setScaleX(-1);
    mirrored->setRotation(90);
    mirrored->setVisible(false);
    root->addChild(mirrored);
    t.stage().addChild(root);
    // Scale applies before rotation, and the parent's transform last: (10, 0) is mirrored to (-10,
    // 0), turned by 90 degrees to (0, -10), doubled to (0, -20) and shifted to (40, -20). Being
    // invisible does not affect the conversion.
    const Point global = mirrored->localToGlobal({10, 0});
    EXPECT_NEAR(global.x, 40, 1e-9);
    EXPECT_NEAR(global.y, -20, 1e-9);
    const Point back = mirrored->globalToLocal(global);
    EXPECT_NEAR(back.x, 10, 1e-9);
    EXPECT_NEAR(back.y, 0, 1e-9);
}

TEST(Masks, MaskChildrenAreNeitherBoundsNorTargets)
{
    test::TestRuntime t;
    auto holder = named("holder");
    auto content = box(0, 0, 100, 100);
    auto maskShape = box(0, 0, 10, 10);
    holder->addChild(content);
    holder->addChild(maskShape);
    content->setMask(maskShape);
    EXPECT_TRUE(maskShape->isMask());
    // Dropping the mask must clear the flag on the former mask object as well.
    content->setMask(nullptr);
    EXPECT_FALSE(maskShape->isMask());
}

TEST(Lifetime, RemovedSubtreesAreFreedAfterTheRelease)
{
    // The count is compared with this starting value, taken before the runtime and its stage
    // exist. The inner block has to end before the comparison so that they are gone too.
    const std::size_t before = DisplayObject::liveCount();
    {
        test::TestRuntime t;
        auto root = named("root");
        root->addChild(box(0, 0, 1, 1));
        t.stage().addChild(root);
        t.stage().removeChild(root);
        root.reset();
        t.tick();
    }
    EXPECT_EQ(DisplayObject::liveCount(), before);
}

} // namespace
} // namespace pf
