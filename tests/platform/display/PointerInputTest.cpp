/*
 * Checks how stage points become pointer targets and how presses, moves, hovers and releases
 * become event sequences. Picking tests ask the stage's PointerInput for the object at a point
 * under various flags, while sequence tests drive that same object and compare what a recorder
 * heard. Touch and mouse share the calls but differ at the end: a touch release also sends the out
 * event, whereas a mouse release can leave the pointer over its target. The last test covers key
 * events and their cancelled default.
 */
#include "platform/display/PointerInput.hpp"

#include "platform/display/Graphics.hpp"
#include "platform/display/Shape.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/events/KeyEvent.hpp"
#include "platform/events/PointerEvent.hpp"
#include "tests/support/EventRecorder.hpp"
#include "tests/support/TestRuntime.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace pf {
namespace {

using Entries = std::vector<std::string>;

// The filled square is a plain Shape inside the sprite, so it supplies the hit area while the
// sprite becomes the target.
SpritePtr button(const std::string& name, double x, double y, double size, double fillAlpha = 1.0)
{
    auto sprite = std::make_shared<Sprite>();
    sprite->setName(name);
    sprite->setX(x);
    sprite->setY(y);
    auto shape = std::make_shared<Shape>();
    shape->graphics().beginFill(0x00FF00, fillAlpha);
    shape->graphics().drawRect(0, 0, size, size);
    sprite->addChild(shape);
    return sprite;
}

// Uses the result of pick without a null check, relying on pick to give the stage when nothing
// else is hit.
std::string pickName(test::TestRuntime& t, double x, double y)
{
    return t.stage().pointer().pick({x, y})->name();
}

TEST(Picking, FlagsVisibilityAndAlpha)
{
    struct Case {
        const char* name;
        // A plain function pointer, so the setups below cannot capture anything and work through
        // the two sprites alone.
        void (*setup)(Sprite& top, Sprite& below);
        std::string expected;
    };
    // All cases probe (5, 5), which lies in both buttons and in the small inner one. An object
    // with alpha 0 still takes the point, unlike an invisible one, which lets it fall through to
    // the button below.
    const Case cases[] = {
        {"topmost wins", [](Sprite&, Sprite&) {}, "top"},
        {"alpha-0 fill still catches input", [](Sprite& top, Sprite&) { top.setAlpha(0); }, "top"},
        {"hidden objects cannot be tapped", [](Sprite& top, Sprite&) { top.setVisible(false); }, "below"},
        {"mouseEnabled false lets it through", [](Sprite& top, Sprite&) { top.setMouseEnabled(false); }, "below"},
        {"mouseChildren false makes the container the target",
         [](Sprite& top, Sprite&) {
             // The inner button lies on top at the probed point and would win by itself, as the
             // last case shows. With mouseChildren off its container is reported instead.
             auto inner = button("inner", 0, 0, 10);
             top.addChild(inner);
             top.setMouseChildren(false);
         },
         "top"},
        {"interactive child is the target", [](Sprite& top, Sprite&) { top.addChild(button("inner", 0, 0, 10)); },
         "inner"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestRuntime t;
        auto below = button("below", 0, 0, 100);
        auto top = button("top", 0, 0, 100);
        t.stage().addChild(below);
        t.stage().addChild(top);
        c.setup(*top, *below);
        EXPECT_EQ(pickName(t, 5, 5), c.expected);
    }
}

TEST(Picking, ShapesOfAContainerThatTakesNoPointerAreSeeThrough)
{
    test::TestRuntime t;
    auto popup = std::make_shared<Sprite>();
    popup->setName("popup");
    auto zone = button("mcHit", 0, 0, 100);
    popup->addChild(zone);
    auto panel = std::make_shared<Shape>();
    panel->graphics().beginFill(0xFFFFFF);
    panel->graphics().drawRect(10, 10, 50, 50);
    popup->addChild(panel);
    t.stage().addChild(button("under", 0, 0, 100));
    t.stage().addChild(popup);
    // The point lies in both the panel and mcHit. The panel is drawn above and is a Shape, so the
    // hit goes to its container.
    EXPECT_EQ(pickName(t, 20, 20), "popup");
    // With the popup itself disabled the panel has no one to pass the hit to and counts as empty,
    // so the search goes on to mcHit beneath it. The flag does not reach down to children, which
    // is why mcHit still answers and the button under the popup does not.
    popup->setMouseEnabled(false);
    EXPECT_EQ(pickName(t, 20, 20), "mcHit");
}

TEST(Picking, NothingHitGivesTheStageAndMasksAreSkipped)
{
    test::TestRuntime t;
    auto content = button("content", 0, 0, 50);
    auto maskSprite = button("mask", 0, 0, 100);
    t.stage().addChild(content);
    t.stage().addChild(maskSprite);
    // The mask lies above the content and covers (80, 80) alone, so a pick that failed to skip
    // masks would return it at both points.
    content->setMask(maskSprite);
    EXPECT_EQ(pickName(t, 10, 10), "content");
    EXPECT_EQ(pickName(t, 80, 80), "stage");
}

TEST(HitTestPoint, IgnoresVisibilityAndAlphaInBothModes)
{
    test::TestRuntime t;
    auto zone = std::make_shared<Sprite>();
    auto ring = std::make_shared<Shape>();
    // Three things hide the ring at once: a transparent fill, an invisible sprite and a parent
    // with alpha 0. None of them may change the answer.
    ring->graphics().beginFill(0, 0);
    ring->graphics().drawCircle(50, 50, 50);
    zone->addChild(ring);
    zone->setVisible(false);
    auto parent = std::make_shared<Sprite>();
    parent->setAlpha(0);
    parent->addChild(zone);
    t.stage().addChild(parent);
    struct Case {
        double x, y;
        bool shape, expected;
    };
    // The point (3, 3) is inside the circle's bounding box, but about 66 from its centre and so
    // beyond the radius of 50. The shape test therefore misses where the box test hits.
    for (const Case& c :
         {Case{50, 50, true, true}, Case{3, 3, true, false}, Case{3, 3, false, true}, Case{120, 50, false, false}}) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " shape=" << c.shape);
        EXPECT_EQ(zone->hitTestPoint(c.x, c.y, c.shape), c.expected);
    }
}

// Two buttons side by side, a at 0 to 50 and b at 100 to 150, whose pointer events are recorded (the stage's too
// when asked).
struct TwoButtons {
    explicit TwoButtons(bool recordStage)
    {
        t.stage().addChild(a);
        t.stage().addChild(b);
        for (auto type : {EventType::PointerOver, EventType::PointerOut, EventType::PointerDown, EventType::PointerMove,
                          EventType::PointerUp, EventType::Click}) {
            recorder.listen(*a, "a", type);
            recorder.listen(*b, "b", type);
            if (recordStage) {
                recorder.listen(t.stage(), "stage", type);
            }
        }
    }

    // Declared first, so the runtime is built before the sprites and the recorder and destroyed
    // after them.
    test::TestRuntime t;
    SpritePtr a = button("a", 0, 0, 50);
    SpritePtr b = button("b", 100, 0, 50);
    test::EventRecorder recorder;
};

TEST(TouchSequence, PressMoveReleaseSendOverDownMoveUpClickOut)
{
    TwoButtons scene(true);
    // The names bind to the members of TwoButtons in the order of declaration, so adding or
    // reordering members there breaks these lines.
    auto& [t, a, b, recorder] = scene;
    t.stage().pointer().press({10, 10});
    // The release point differs from the press point, yet no move event is expected: a release
    // updates the position without one. The over event comes before the down, and the out follows
    // the click because a lifted finger is over nothing.
    t.stage().pointer().release({12, 10});
    EXPECT_EQ(recorder.entries(),
              (Entries{"pointerOver:target@a", "pointerOver:bubble@stage", "pointerDown:target@a",
                       "pointerDown:bubble@stage", "pointerUp:target@a", "pointerUp:bubble@stage", "click:target@a",
                       "click:bubble@stage", "pointerOut:target@a", "pointerOut:bubble@stage"}));
    recorder.clear();

    t.stage().pointer().press({10, 10});
    // Dragging from a to b sends out and over before the move, and the move already goes to b. No
    // click follows, not even on the stage that both buttons share.
    t.stage().pointer().move({110, 10});
    t.stage().pointer().release({110, 10});
    EXPECT_EQ(recorder.entries(), (Entries{"pointerOver:target@a", "pointerOver:bubble@stage", "pointerDown:target@a",
                                           "pointerDown:bubble@stage", "pointerOut:target@a", "pointerOut:bubble@stage",
                                           "pointerOver:target@b", "pointerOver:bubble@stage", "pointerMove:target@b",
                                           "pointerMove:bubble@stage", "pointerUp:target@b", "pointerUp:bubble@stage",
                                           "pointerOut:target@b", "pointerOut:bubble@stage"}));
    EXPECT_EQ(t.stage().pointerPosition(), (Point{110, 10}));
    // The local position is the stage's 110 less the button's x of 100.
    EXPECT_DOUBLE_EQ(b->mouseX(), 10);
}

TEST(MouseSequence, AHoverRollsOverAndOutAndAClickLeavesThePointerOver)
{
    TwoButtons scene(false);
    auto& [t, a, b, recorder] = scene;
    PointerInput& pointer = t.stage().pointer();
    // The steps share one pointer and build on each other: each starts where the previous one left
    // the pointer, so their order matters.
    struct Step {
        const char* label;
        std::function<void()> act;
        Entries expected;
    };
    const Step steps[] = {
        {"a move with no press only moves the position",
         [&] {
             pointer.move({10, 10});
         },
         {}},
        {"a hover rolls over",
         [&] {
             // A first hover sends over and then move, even though the plain move before it had
             // already put the pointer at the same position. Hover tracks what lies under the
             // pointer without a press, and move does not.
             pointer.hover({10, 10});
         },
         {"pointerOver:target@a", "pointerMove:target@a"}},
        {"and moves over it",
         [&] {
             pointer.hover({20, 10});
         },
         {"pointerMove:target@a"}},
        {"onto another",
         [&] {
             pointer.hover({110, 10});
         },
         {"pointerOut:target@a", "pointerOver:target@b", "pointerMove:target@b"}},
        {"a click stays over",
         [&] {
             pointer.press({110, 10});
             // StaysOver holds back the out event that a touch release would send, so the next
             // hover off the button is what sends it.
             pointer.release({110, 10}, PointerInput::AfterRelease::StaysOver);
         },
         {"pointerDown:target@b", "pointerUp:target@b", "click:target@b"}},
        {"off every button",
         [&] {
             pointer.hover({300, 10});
         },
         {"pointerOut:target@b"}},
        {"back, then off the stage",
         [&] {
             pointer.hover({10, 10});
             pointer.leave();
         },
         {"pointerOver:target@a", "pointerMove:target@a", "pointerOut:target@a"}},
        {"a second leave sends nothing", [&] { pointer.leave(); }, {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.label);
        recorder.clear();
        step.act();
        EXPECT_EQ(recorder.entries(), step.expected);
        EXPECT_FALSE(pointer.isPressed());
    }
    // Leaving the stage ends the hover but keeps the last position, here that of the final hover.
    EXPECT_EQ(t.stage().pointerPosition(), (Point{10, 10}));
}

TEST(TouchSequence, ClickGoesToTheCommonAncestorWithinAHitZone)
{
    test::TestRuntime t;
    auto zone = std::make_shared<Sprite>();
    zone->setName("zone");
    auto left = button("left", 0, 0, 50);
    auto right = button("right", 50, 0, 50);
    zone->addChild(left);
    zone->addChild(right);
    t.stage().addChild(zone);
    std::vector<std::string> clicks;
    auto c = t.stage().addEventListener(
        EventType::Click, [&](Event& e) { clicks.push_back(static_cast<DisplayObject*>(e.target())->name()); });
    t.stage().pointer().press({10, 10});
    // The press lands in left and the release in right, so neither gets the click. It goes to
    // their nearest common ancestor, the zone, unlike a drag between two buttons that have just
    // the stage in common.
    t.stage().pointer().release({60, 10});
    EXPECT_EQ(clicks, std::vector<std::string>{"zone"});
}

TEST(TouchSequence, ButtonRemovedInItsDownHandlerIsSafe)
{
    test::TestRuntime t;
    auto a = button("a", 0, 0, 50);
    t.stage().addChild(a);
    // Captures a raw pointer because a shared one, held by the button's own listener, would keep
    // the button alive and the weak pointer would not expire.
    auto c = a->addEventListener(EventType::PointerDown, [&t, raw = a.get()](Event&) { t.stage().removeChild(raw); });
    std::weak_ptr<Sprite> watch = a;
    // Gives up the test's own reference, so nothing in the test keeps the button alive once it
    // leaves the stage.
    a.reset();
    t.stage().pointer().press({10, 10});
    // Pending releases run between press and release, so the up arrives when the pressed button
    // has already left the tree and must not reach for it.
    t.runtime().flushReleases();
    t.stage().pointer().release({10, 10});
    EXPECT_TRUE(watch.expired());
}

TEST(Keys, DefaultPreventedByAListenerIsReported)
{
    test::TestRuntime t;
    // keyDown returns true when the default action may go ahead and false once a listener has
    // prevented it. The listener sits on the application and not on the stage, so its verdict has
    // to travel back to the stage's caller.
    EXPECT_TRUE(t.stage().keyDown(Keys::Back));
    auto c = t.stage().application().addEventListener(EventType::KeyDown, [](Event& e) { e.preventDefault(); });
    EXPECT_FALSE(t.stage().keyDown(Keys::Back));
}

} // namespace
} // namespace pf
