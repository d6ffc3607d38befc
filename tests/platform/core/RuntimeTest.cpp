/*
 * Checks the runtime's loop: frame subscribers, timers, posted completions, the order of the
 * phases within a turn, and which runtime counts as current. Callbacks append names or times to a
 * list, the test moves the virtual clock by ticks, turns or milliseconds, and the list is compared
 * with the expected order. As time moves only when a test says so, exact times can be expected.
 */
#include "platform/core/VirtualClock.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/events/Timer.hpp"
#include "tests/support/TestRuntime.hpp"

#include <gtest/gtest.h>

#include <thread>

namespace pf {
namespace {

using Entries = std::vector<std::string>;

TEST(FrameTick, SubscribersRunInOrderAndChangesDuringATickWaitForTheNext)
{
    test::TestRuntime t;
    Entries heard;
    // Both connections are declared ahead of the first callback because it captures them by
    // reference and changes them while it runs.
    Connection late;
    Connection second;
    int keyA = 0;
    auto first = t.runtime().onEnterFrame(
        [&] {
            heard.push_back("first");
            // A removal counts at once: second was due later in this same tick, yet it is not
            // heard. The subscriber added below has to wait for the next tick.
            second.disconnect();
            // This callback runs again on the second tick, and without the check it would
            // subscribe late again.
            if (!late.connected()) {
                late = t.runtime().onEnterFrame([&] { heard.push_back("late"); });
            }
        },
        &keyA);
    second = t.runtime().onEnterFrame([&] { heard.push_back("second"); });
    // The key is already taken by first, so this subscription is refused: the connection comes
    // back unconnected and the callback does not run.
    auto duplicate = t.runtime().onEnterFrame([&] { heard.push_back("duplicate"); }, &keyA);
    EXPECT_FALSE(duplicate.connected());
    t.tick();
    EXPECT_EQ(heard, Entries{"first"});
    heard.clear();
    t.tick();
    EXPECT_EQ(heard, (Entries{"first", "late"}));
}

TEST(FrameTick, ResubscribingMovesToTheEnd)
{
    test::TestRuntime t;
    Entries heard;
    int keyA = 0;
    int keyB = 0;
    auto a = t.runtime().onEnterFrame([&] { heard.push_back("a"); }, &keyA);
    auto b = t.runtime().onEnterFrame([&] { heard.push_back("b"); }, &keyB);
    // Removing by key frees keyA for a new subscription, which takes its place behind b instead of
    // getting the old one back.
    t.runtime().unsubscribe(FramePhase::Tick, &keyA);
    a = t.runtime().onEnterFrame([&] { heard.push_back("a"); }, &keyA);
    t.tick();
    EXPECT_EQ(heard, (Entries{"b", "a"}));
}

TEST(FrameTick, EnterFrameReachesObjectsOffTheStageAndStopsWhenTheyGo)
{
    test::TestRuntime t;
    int frames = 0;
    auto offStage = std::make_shared<Sprite>();
    // The listener captures offStage by reference. A copy of the pointer would make the sprite own
    // itself through its listener, and the reset below would not destroy it.
    offStage
        ->addEventListener(EventType::EnterFrame,
                           [&](Event& e) {
                               EXPECT_EQ(e.target(), offStage.get());
                               ++frames;
                           })
        .detach();
    t.tick(3);
    EXPECT_EQ(frames, 3);
    offStage.reset();
    t.tick(2);
    EXPECT_EQ(frames, 3);
}

TEST(FrameTick, FramesComeAtTheStageRate)
{
    struct Case {
        double fps;
        std::int64_t ms;
        std::uint64_t frames;
    };
    // At 24 frames per second a frame lasts about 41.67 ms, so this case shows that the fraction
    // is kept: frames rounded up to 42 ms would give only 23 in a second.
    for (const Case& c : {Case{30, 1000, 30}, Case{24, 1000, 24}, Case{4, 1000, 4}}) {
        SCOPED_TRACE(c.fps);
        test::TestRuntime t;
        t.runtime().setFrameRate(c.fps);
        // One turn runs before the count is read, so that a frame already due does not add to the
        // second being measured.
        t.turn();
        const std::uint64_t start = t.runtime().frameCount();
        t.advance(c.ms);
        EXPECT_EQ(t.runtime().frameCount() - start, c.frames);
    }
}

TEST(Timers, FireAtExactVirtualTimesAndInCreationOrder)
{
    test::TestRuntime t;
    Entries fired;
    auto a = t.runtime().callLater(fromMilliseconds(100),
                                   [&] { fired.push_back("a@" + std::to_string(t.runtime().timerMs())); });
    auto b = t.runtime().callLater(fromMilliseconds(100),
                                   [&] { fired.push_back("b@" + std::to_string(t.runtime().timerMs())); });
    auto cancelled = t.runtime().callLater(fromMilliseconds(50), [&] { fired.push_back("cancelled"); });
    cancelled.disconnect();
    // Stopping 1 ms short and then adding that last one pins the due time to exactly 100 ms. Both
    // timers are due together, so creation order decides.
    t.advance(99);
    EXPECT_TRUE(fired.empty());
    t.advance(1);
    EXPECT_EQ(fired, (Entries{"a@100", "b@100"}));
}

TEST(Timers, OneShotTimerRestartAfterStopWaitsTheWholeDelay)
{
    test::TestRuntime t;
    auto timer = Timer::create(t.runtime(), fromMilliseconds(300000), 1);
    std::vector<std::int64_t> completes;
    auto c =
        timer->addEventListener(EventType::TimerComplete, [&](Event&) { completes.push_back(t.runtime().timerMs()); });
    timer->start();
    t.advance(200000);
    timer->stop();
    timer->reset();
    // The restart happens at 200000 ms, so the timer is due at 200000 + 300000 = 500000. Had the
    // first run's time been kept, it would fire at 300000, inside the next advance.
    timer->start();
    t.advance(299999);
    EXPECT_TRUE(completes.empty());
    t.advance(1);
    EXPECT_EQ(completes, std::vector<std::int64_t>{500000});
    EXPECT_FALSE(timer->running());
}

TEST(Timers, RepeatingTimerKeepsRealTimeAtFourFramesPerSecond)
{
    test::TestRuntime t;
    t.runtime().setFrameRate(4);
    int polls = 0;
    // At 4 frames per second a frame lasts 250 ms, so a timer served once per frame would fire
    // about four times. Running on its own time it fires 1000 / 20 = 50 times.
    auto poll = t.runtime().callEvery(fromMilliseconds(20), [&] { ++polls; });
    t.advance(1000);
    EXPECT_EQ(polls, 50);
}

TEST(Timers, DelayedCallOfADestroyedOwnerIsDropped)
{
    test::TestRuntime t;
    auto owner = std::make_shared<int>(0);
    bool ran = false;
    auto call = t.runtime().callLater(
        fromMilliseconds(10), [&] { ran = true; }, owner);
    // The test held the only owning pointer, so the owner is gone before the call falls due at 10
    // ms, and the call is skipped.
    owner.reset();
    t.advance(20);
    EXPECT_FALSE(ran);
}

TEST(CompletionQueue, DeliversOnALaterTurnInOrderAndNeverInsideTheCall)
{
    test::TestRuntime t;
    Entries delivered;
    t.runtime().post([&] {
        delivered.push_back("one");
        // Posted while the queue is being emptied, this waits for the next turn. If it ran in the
        // same turn, a callback that keeps posting itself would never let the turn end.
        t.runtime().post([&] { delivered.push_back("posted during drain"); });
    });
    std::thread worker([&] { t.runtime().post([&] { delivered.push_back("from thread"); }); });
    // Joining before the turn makes the order certain: the thread's item is queued after "one" and
    // before anything is delivered.
    worker.join();
    EXPECT_TRUE(delivered.empty());
    t.turn();
    EXPECT_EQ(delivered, (Entries{"one", "from thread"}));
    t.turn();
    EXPECT_EQ(delivered.back(), "posted during drain");
}

TEST(CompletionQueue, ItemsOfAGoneOwnerAreDropped)
{
    test::TestRuntime t;
    auto owner = std::make_shared<int>(0);
    bool ran = false;
    t.runtime().post([&] { ran = true; }, owner);
    owner.reset();
    t.turn();
    EXPECT_FALSE(ran);
}

TEST(LoopOrder, PollersTimersCompletionsThenFramePhasesThenRelease)
{
    test::TestRuntime t;
    Entries order;
    t.turn();
    // Moves the clock exactly to the next frame, so that the single turn below runs the pollers,
    // timers and completions as well as a whole frame.
    t.clock().advanceTo(t.runtime().nextFrameTime());
    auto poller = t.runtime().addPoller([&] { order.push_back("poll"); });
    auto timer = t.runtime().callLater(Duration::zero(), [&] { order.push_back("timer"); });
    t.runtime().post([&] { order.push_back("completion"); });
    auto timeline = t.runtime().subscribe(FramePhase::Timelines, [&] { order.push_back("timeline"); });
    // Tweens are subscribed before Tick but expected after it, which shows that the phase sets the
    // order and not the time of subscribing.
    auto tween = t.runtime().subscribe(FramePhase::Tweens, [&] { order.push_back("tween"); });
    auto tick = t.runtime().subscribe(FramePhase::Tick, [&] { order.push_back("tick"); });
    // The deleter records the moment of destruction. Coming last, it shows that an object handed
    // to releaseLater outlives the frame phases of the turn.
    t.runtime().releaseLater(std::shared_ptr<int>(new int(0), [&](int* p) {
        order.push_back("release");
        delete p;
    }));
    t.turn();
    EXPECT_EQ(order, (Entries{"poll", "timer", "completion", "timeline", "tick", "tween", "release"}));
}

TEST(Properties, NullIsAValueAndAbsenceIsNot)
{
    auto clip = std::make_shared<Sprite>();
    EXPECT_FALSE(clip->hasProperty("bmpClip"));
    // A property holding null exists, though it does not count as set and non-zero. Only clearing
    // it makes it absent.
    clip->setProperty("bmpClip", nullptr);
    EXPECT_TRUE(clip->hasProperty("bmpClip"));
    EXPECT_FALSE(clip->isPropertySetAndNonZero("bmpClip"));
    clip->setProperty("mcToBitmap", 1.0);
    EXPECT_TRUE(clip->isPropertySetAndNonZero("mcToBitmap"));
    clip->setProperty("label", std::string("run"));
    EXPECT_EQ(clip->textProperty("label"), "run");
    clip->clearProperty("label");
    EXPECT_FALSE(clip->hasProperty("label"));
}

TEST(CurrentRuntime, StaysALiveRuntimeWhateverTheOrderOfDestruction)
{
    auto make = [] { return std::make_unique<Runtime>(std::make_unique<VirtualClock>()); };
    for (const bool oldestFirst : {true, false}) {
        SCOPED_TRACE(oldestFirst ? "oldest first" : "newest first");
        auto older = make();
        auto newer = make();
        // With either one destroyed, current() must name the other, and with both gone it must be
        // null, not a pointer to a destroyed runtime.
        Runtime* const survivor = oldestFirst ? newer.get() : older.get();
        (oldestFirst ? older : newer).reset();
        EXPECT_EQ(Runtime::current(), survivor);
        (oldestFirst ? newer : older).reset();
        EXPECT_EQ(Runtime::current(), nullptr);
    }
}

TEST(CurrentRuntime, AScopeEndingAfterItsPreviousRuntimeWentFallsBackToALiveOne)
{
    auto first = std::make_unique<Runtime>(std::make_unique<VirtualClock>());
    auto second = std::make_unique<Runtime>(std::make_unique<VirtualClock>());
    {
        Runtime::Scope scope(*first);
        EXPECT_EQ(Runtime::current(), first.get());
        // The later runtime goes while the scope is still open, so the scope cannot simply put it
        // back when it ends. current() must then give first, the one still alive.
        second.reset();
    }
    EXPECT_EQ(Runtime::current(), first.get());
}

} // namespace
} // namespace pf
