/*
 * Checks how display objects deliver events: the capture, target and bubble phases, the order of
 * listeners, what stopping does, and what happens when listeners or the object itself go away
 * during a dispatch. A typical case registers listeners that append to a local list, dispatches an
 * event by hand and compares the list. The result of addEventListener has to be kept in a
 * variable, because the listener ends with that connection unless it is detached.
 */
#include "platform/display/Sprite.hpp"
#include "platform/display/Stage.hpp"
#include "platform/events/PointerEvent.hpp"
#include "tests/support/EventRecorder.hpp"
#include "tests/support/TestRuntime.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace pf {
namespace {

using Entries = std::vector<std::string>;

// Stage, outer, and inner beside sibling, with two recorder registrations on each node, one per
// value of the last argument. The expected lists hold a single target entry, so the two
// registrations on inner must yield one record, and sibling, off the path, none.
struct Tree {
    test::TestRuntime t;
    SpritePtr outer = std::make_shared<Sprite>();
    SpritePtr inner = std::make_shared<Sprite>();
    SpritePtr sibling = std::make_shared<Sprite>();
    test::EventRecorder recorder;

    Tree()
    {
        t.stage().addChild(outer);
        outer->addChild(inner);
        outer->addChild(sibling);
        for (auto [node, label] : {std::pair<EventDispatcher*, const char*>{&t.stage(), "stage"},
                                   {outer.get(), "outer"},
                                   {inner.get(), "inner"},
                                   {sibling.get(), "sibling"}}) {
            recorder.listen(*node, label, EventType::Click, true);
            recorder.listen(*node, label, EventType::Click, false);
        }
    }
};

TEST(EventDispatch, CaptureTargetThenBubbleAlongAncestorsOnly)
{
    struct Case {
        const char* name;
        bool bubbles;
        Entries expected;
    };
    const Case cases[] = {
        {"bubbling",
         true,
         {"click:capture@stage", "click:capture@outer", "click:target@inner", "click:bubble@outer",
          "click:bubble@stage"}},
        {"not bubbling", false, {"click:capture@stage", "click:capture@outer", "click:target@inner"}},
    };
    // A new tree for each case starts with an empty recorder. Without bubbling the walk still goes
    // down from the stage to inner: three entries instead of five.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tree tree;
        Event event(EventType::Click, c.bubbles);
        tree.inner->dispatchEvent(event);
        EXPECT_EQ(tree.recorder.entries(), c.expected);
    }
}

TEST(EventDispatch, StopPropagationFinishesTheNodeAndStopImmediateStopsAtOnce)
{
    for (bool immediate : {false, true}) {
        SCOPED_TRACE(immediate ? "immediate" : "propagation");
        test::TestRuntime t;
        auto parent = std::make_shared<Sprite>();
        auto child = std::make_shared<Sprite>();
        t.stage().addChild(parent);
        parent->addChild(child);
        Entries heard;
        auto first = parent->addEventListener(EventType::Click, [&](Event& e) {
            heard.push_back("parent-first");
            immediate ? e.stopImmediatePropagation() : e.stopPropagation();
        });
        // Sits on the same node as the first listener, so it tells the two stops apart: a plain
        // stop lets it run, an immediate one does not. The stage listener is absent from both
        // expected lists.
        auto second = parent->addEventListener(EventType::Click, [&](Event&) { heard.push_back("parent-second"); });
        auto above = t.stage().addEventListener(EventType::Click, [&](Event&) { heard.push_back("stage"); });
        Event event(EventType::Click, true);
        child->dispatchEvent(event);
        EXPECT_EQ(heard, (immediate ? Entries{"parent-first"} : Entries{"parent-first", "parent-second"}));
    }
}

TEST(EventDispatch, PriorityThenRegistrationOrder)
{
    test::TestRuntime t;
    auto button = std::make_shared<Sprite>();
    Entries heard;
    auto own = button->addEventListener(EventType::Click, [&](Event&) { heard.push_back("own"); });
    auto later = button->addEventListener(EventType::Click, [&](Event&) { heard.push_back("owner"); });
    // Registered last but run first, since 5 outranks the default priority; the other two tie and
    // keep their order of registration.
    auto urgent =
        button->addEventListener(EventType::Click, [&](Event&) { heard.push_back("urgent"); }, {.priority = 5});
    Event event(EventType::Click);
    button->dispatchEvent(event);
    EXPECT_EQ(heard, (Entries{"urgent", "own", "owner"}));
}

TEST(EventDispatch, ListenersAddedOrRemovedDuringDispatch)
{
    test::TestRuntime t;
    auto target = std::make_shared<Sprite>();
    Entries heard;
    Connection second;
    Connection added;
    // Runs in the middle of a dispatch. Disconnecting second takes effect at once, so it is not
    // heard even this time, while the listener added here waits for the next dispatch. The
    // connected() test keeps that next dispatch from adding another copy.
    auto first = target->addEventListener(EventType::Click, [&](Event&) {
        heard.push_back("first");
        second.disconnect();
        if (!added.connected()) {
            added = target->addEventListener(EventType::Click, [&](Event&) { heard.push_back("added"); });
        }
    });
    second = target->addEventListener(EventType::Click, [&](Event&) { heard.push_back("second"); });
    Event event(EventType::Click);
    target->dispatchEvent(event);
    EXPECT_EQ(heard, Entries{"first"});
    heard.clear();
    Event again(EventType::Click);
    target->dispatchEvent(again);
    EXPECT_EQ(heard, (Entries{"first", "added"}));
}

TEST(EventDispatch, SameKeyRegistersOnceAndConnectionEndsWithScope)
{
    test::TestRuntime t;
    auto target = std::make_shared<Sprite>();
    int calls = 0;
    int key = 0;
    // Both registrations pass the address of one variable as key, so the second is refused and its
    // connection is not connected. The final count checks two rules: 2 would mean a duplicate, 11
    // a scoped listener that outlived its block.
    auto a = target->addEventListener(EventType::Click, [&](Event&) { ++calls; }, {.key = &key});
    auto b = target->addEventListener(EventType::Click, [&](Event&) { ++calls; }, {.key = &key});
    EXPECT_FALSE(b.connected());
    {
        auto scoped = target->addEventListener(EventType::Click, [&](Event&) { calls += 10; });
    }
    Event event(EventType::Click);
    target->dispatchEvent(event);
    EXPECT_EQ(calls, 1);
}

TEST(EventDispatch, ObjectDestroyedInsideItsOwnHandlerStaysValidUntilDispatchEnds)
{
    test::TestRuntime t;
    const std::size_t before = DisplayObject::liveCount();
    std::weak_ptr<Sprite> watch;
    {
        auto screen = std::make_shared<Sprite>();
        watch = screen;
        t.stage().addChild(screen);
        // The listener holds a raw pointer, because a shared one would let the screen own itself
        // and watch could not expire. The returned connection is a temporary, so without detach()
        // the listener would end with this statement.
        screen
            ->addEventListener(EventType::Click,
                               [&, raw = screen.get()](Event&) {
                                   t.stage().removeChild(raw);
                                   raw->setName("still alive");
                               })
            .detach();
    }
    Event event(EventType::Click, true);
    watch.lock()->dispatchEvent(event);
    EXPECT_FALSE(watch.expired());
    // The stage has let go and the pointer from lock() is gone by now, so what keeps the screen
    // alive is the runtime's pending release, which this call carries out.
    t.runtime().flushReleases();
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(DisplayObject::liveCount(), before);
}

TEST(EventDispatch, ThrowingListenerIsLoggedAndDispatchGoesOn)
{
    test::TestRuntime t;
    auto target = std::make_shared<Sprite>();
    bool secondRan = false;
    auto a = target->addEventListener(EventType::Click, [](Event&) { throw std::runtime_error("boom"); });
    auto b = target->addEventListener(EventType::Click, [&](Event&) { secondRan = true; });
    Event event(EventType::Click);
    target->dispatchEvent(event);
    EXPECT_TRUE(secondRan);
    EXPECT_TRUE(t.logContains("boom"));
}

TEST(EventDispatch, CustomEventsAreToldApartByName)
{
    test::TestRuntime t;
    auto target = std::make_shared<Sprite>();
    Entries heard;
    auto a = target->addEventListener("GameFinished", [&](Event& e) { heard.push_back(e.typeName()); });
    auto b = target->addEventListener("GameAborted", [&](Event& e) { heard.push_back(e.typeName()); });
    Event event("GameFinished");
    target->dispatchEvent(event);
    EXPECT_EQ(heard, Entries{"GameFinished"});
}

} // namespace
} // namespace pf
