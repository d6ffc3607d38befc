/*
 * Runs tweens on a test runtime and checks property values and callbacks against the runtime's
 * clock. The clock moves with the frames that a test ticks, so completion times can be compared to
 * the microsecond. Scene bundles a runtime, its tween manager and a sprite, and the fixture
 * inherits it; tests that need another frame rate or a clock at zero build their own. The usual
 * pattern is to start tweens, run to a time or until a callback has set a flag, then compare. The
 * later tests cover overwriting, changes made inside callbacks, and lifetimes.
 */
#include "platform/tween/TweenManager.hpp"

#include "platform/display/Sprite.hpp"
#include "tests/support/TestRuntime.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace pf {
namespace {

using Entries = std::vector<std::string>;
using P = TweenProperty;

// A runtime with its tween manager and one sprite.
struct Scene {
    explicit Scene(double fps = 30.0)
        : t(Runtime::Options{.frameRate = fps})
        , tweens(t.runtime().service<TweenManager>(t.runtime()))
    {
    }

    // Expected times in the tests are in this unit. At 30 frames per second the frames fall at
    // 33'333, 66'667, 100'000 and so on, so 466'667 names one exact frame.
    std::int64_t nowUs() { return t.runtime().now().time_since_epoch().count(); }
    // Runs frames until the clock reaches us.
    void runUntil(std::int64_t us)
    {
        // Stops at the first frame at or after the given time, and runs no frame if that time has
        // already been reached.
        while (nowUs() < us) {
            t.tick();
        }
    }
    // Runs frames until done() holds (at most limit frames); returns the time of that frame.
    template <typename Done>
    std::int64_t runUntilTrue(Done done, int limit = 1000)
    {
        // The limit turns a tween that never ends into a failed comparison instead of a hang. The
        // condition is checked before each tick, so one that already holds costs no frame.
        for (int i = 0; i < limit && !done(); ++i) {
            t.tick();
        }
        return nowUs();
    }

    // The runtime must be declared before the reference to its manager, because members are
    // initialised in declaration order and the manager is obtained from it.
    test::TestRuntime t;
    TweenManager& tweens;
    SpritePtr sprite = std::make_shared<Sprite>();
};

// Each test gets its own Scene, so its clock starts at zero and no tween of another test is left.
class Tweens : public ::testing::Test, public Scene {};

TEST_F(Tweens, EndValueIsExactAtTheFirstFrameAtOrAfterTheEndAtAnyFrameRate)
{
    struct Case {
        double fps;
        double duration;
        double delay;
        std::int64_t endUs;
    };
    // The expected end is duration plus delay, rounded up to a whole frame. At 30 fps, 0.25 + 0.5
    // = 0.75 s is 22.5 frames, so the tween ends at frame 23, which is 766'667. At 4 fps, 0.3 +
    // 0.5 = 0.8 s falls between frames and waits for 1'000'000.
    const Case cases[] = {
        {30.0, 0.2, 0.0, 200'000},  {30.0, 0.25, 0.5, 766'667}, {4.0, 0.2, 0.0, 250'000},
        {4.0, 1.0, 0.0, 1'000'000}, {4.0, 0.3, 0.5, 1'000'000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fps << " fps, " << c.duration << " s after " << c.delay << " s");
        test::TestRuntime rt(Runtime::Options{.frameRate = c.fps});
        auto& manager = rt.runtime().service<TweenManager>(rt.runtime());
        auto target = std::make_shared<Sprite>();
        // Neither 0.1 nor 0.7 has an exact binary form, so a sum of small steps could miss the
        // target in its last bit. The comparisons below ask for exactly 0.7.
        target->setX(0.1);
        // Times are collected in a list so that a second completion would show up as an extra
        // entry.
        std::vector<std::int64_t> completions;
        double xAtComplete = 0.0;
        manager.to(target, {{P::X, 0.7}}, {.duration = c.duration, .delay = c.delay, .onComplete = [&] {
                                               completions.push_back(rt.runtime().now().time_since_epoch().count());
                                               xAtComplete = target->x();
                                           }});
        for (int i = 0; i < 100; ++i) {
            rt.tick();
            // Until the callback has run, the target must not have reached its end value.
            if (completions.empty()) {
                EXPECT_NE(target->x(), 0.7);
            }
        }
        EXPECT_EQ(completions, std::vector<std::int64_t>{c.endUs});
        EXPECT_EQ(xAtComplete, 0.7);
        EXPECT_EQ(target->x(), 0.7);
    }
}

TEST_F(Tweens, ValuesFollowTheEaseOfTheClockTimeWithQuadOutByDefault)
{
    sprite->setX(0.0);
    auto other = std::make_shared<Sprite>();
    tweens.to(sprite, {{P::X, 100.0}}, {.duration = 0.2});
    tweens.to(other, {{P::X, 100.0}}, {.duration = 0.2, .ease = Ease::Linear});
    runUntil(100'000);
    // Half of the 0.2 s has passed. QuadOut gives 1 - 0.5^2 = 0.75 and so 75, and Linear gives 50.
    EXPECT_DOUBLE_EQ(sprite->x(), 75.0);
    EXPECT_DOUBLE_EQ(other->x(), 50.0);

    Scene slow(4.0);
    slow.tweens.to(slow.sprite, {{P::Y, 100.0}}, {.duration = 1.0, .ease = Ease::Linear});
    slow.runUntil(250'000);
    // The first frame of a slow runtime counts with its full 250 ms, a quarter of the run, and not
    // as one fixed step.
    EXPECT_DOUBLE_EQ(slow.sprite->y(), 25.0);
}

TEST_F(Tweens, EachPropertyReachesItsTarget)
{
    struct Case {
        const char* name;
        TweenValue value;
        // Lambdas without captures convert to this plain function pointer, which lets each row
        // carry its own getter. Scale needs two rows because it writes both axes.
        double (*read)(const DisplayObject&);
        double expected;
    };
    const Case cases[] = {
        {"x", {P::X, 12.5}, [](const DisplayObject& o) { return o.x(); }, 12.5},
        {"y", {P::Y, -40.0}, [](const DisplayObject& o) { return o.y(); }, -40.0},
        {"scaleX", {P::ScaleX, 2.5}, [](const DisplayObject& o) { return o.scaleX(); }, 2.5},
        {"scaleY", {P::ScaleY, 0.5}, [](const DisplayObject& o) { return o.scaleY(); }, 0.5},
        {"scale sets x", {P::Scale, 3.0}, [](const DisplayObject& o) { return o.scaleX(); }, 3.0},
        {"scale sets y", {P::Scale, 3.0}, [](const DisplayObject& o) { return o.scaleY(); }, 3.0},
        {"rotation", {P::Rotation, 90.0}, [](const DisplayObject& o) { return o.rotation(); }, 90.0},
        {"alpha", {P::Alpha, 0.25}, [](const DisplayObject& o) { return o.alpha(); }, 0.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto target = std::make_shared<Sprite>();
        bool done = false;
        tweens.to(target, {c.value}, {.duration = 0.1, .onComplete = [&] { done = true; }});
        runUntilTrue([&] { return done; });
        EXPECT_EQ(c.read(*target), c.expected);
    }
}

// Visible is a switch and can't be blended. A tween towards 0 keeps its target shown until the
// last frame, so that a fade can be seen, and a tween towards 1 shows it as soon as the delay is
// over.
TEST_F(Tweens, VisibleShowsWhileRunningAndTakesItsEndValueAtTheEnd)
{
    auto hidden = std::make_shared<Sprite>();
    hidden->setVisible(false);
    tweens.to(hidden, {{P::Visible, 1.0}, {P::Alpha, 0.5}}, {.duration = 0.2, .delay = 0.1});
    tweens.to(sprite, {{P::Visible, 0.0}, {P::Alpha, 0.0}}, {.duration = 0.2});
    t.tick();
    EXPECT_FALSE(hidden->visible());
    runUntil(100'000);
    EXPECT_TRUE(hidden->visible());
    EXPECT_TRUE(sprite->visible());
    runUntil(200'000);
    EXPECT_FALSE(sprite->visible());
    runUntil(300'000);
    EXPECT_TRUE(hidden->visible());
}

TEST_F(Tweens, ColourBrightnessAndTintGoThroughTheColourTransform)
{
    struct Case {
        const char* name;
        TweenValue from;
        TweenValue to;
        ColorTransform half;
        ColorTransform end;
    };
    const Case cases[] = {
        {"brighten to white",
         {P::Brightness, 1.0},
         {P::Brightness, 2.0},
         ColorTransform::brightness(1.5),
         ColorTransform::brightness(2.0)},
        {"darken",
         {P::Brightness, 1.0},
         {P::Brightness, 0.5},
         ColorTransform::brightness(0.75),
         ColorTransform::brightness(0.5)},
        {"settle back", {P::Brightness, 2.0}, {P::Brightness, 1.0}, ColorTransform::brightness(1.5), ColorTransform{}},
        {"tint",
         {P::Tint, 0.0, 0xFF8000},
         {P::Tint, 1.0, 0xFF8000},
         ColorTransform::tint(0xFF8000, 0.5),
         ColorTransform::tint(0xFF8000, 1.0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto target = std::make_shared<Sprite>();
        // The alpha multiplier is set beforehand to prove that brightness and tint change the
        // colour parts of the transform and leave this one alone. It is therefore put into both
        // expected transforms as well.
        ColorTransform withAlpha;
        withAlpha.alphaMultiplier = 0.5;
        target->setColorTransform(withAlpha);
        bool done = false;
        tweens.fromTo(target, {c.from}, {c.to},
                      {.duration = 0.2, .ease = Ease::Linear, .onComplete = [&] { done = true; }});
        // The rows share one clock, so the half-way time is counted from now and not from zero.
        runUntil(nowUs() + 100'000);
        ColorTransform half = c.half;
        half.alphaMultiplier = 0.5;
        const ColorTransform& at = target->colorTransform();
        EXPECT_NEAR(at.redMultiplier, half.redMultiplier, 1e-9);
        EXPECT_NEAR(at.blueMultiplier, half.blueMultiplier, 1e-9);
        EXPECT_NEAR(at.redOffset, half.redOffset, 1e-9);
        EXPECT_NEAR(at.greenOffset, half.greenOffset, 1e-9);
        EXPECT_NEAR(at.blueOffset, half.blueOffset, 1e-9);
        runUntilTrue([&] { return done; });
        ColorTransform end = c.end;
        end.alphaMultiplier = 0.5;
        EXPECT_EQ(target->colorTransform(), end);
    }
}

TEST_F(Tweens, StartValuesApplyWhenTheDelayEndsThenOnStartRuns)
{
    // The flare of a star: shown at alpha 0, brightness 1 and scale 1 when its delay ends.
    sprite->setVisible(false);
    sprite->setAlpha(0.3);
    sprite->setScaleX(2.0);
    sprite->setScaleY(2.0);
    Entries heard;
    // Visible has a start value but no end value: it is applied once when the delay ends and then
    // stays.
    tweens.fromTo(sprite, {{P::Visible, 1.0}, {P::Alpha, 0.0}, {P::Brightness, 1.0}, {P::Scale, 1.0}},
                  {{P::Alpha, 1.0}, {P::Brightness, 2.0}, {P::Scale, 3.0}},
                  {.duration = 0.25, .delay = 0.5, .onStart = [&] {
                       heard.push_back("start at " + std::to_string(sprite->alpha()) + " " +
                                       std::to_string(sprite->scaleX()) + " " + std::to_string(sprite->visible()) +
                                       " " + std::to_string(sprite->colorTransform().isIdentity()));
                   }});
    // This is the last frame before the delay ends at 500'000, and the sprite must still look as
    // it did before the tween was made.
    runUntil(466'667);
    EXPECT_FALSE(sprite->visible());
    EXPECT_EQ(sprite->alpha(), 0.3);
    EXPECT_EQ(sprite->scaleX(), 2.0);
    EXPECT_TRUE(heard.empty());
    runUntil(500'000);
    // Alpha 0, scale 1, visible, and an identity colour transform, since brightness 1 changes
    // nothing. All start values are thus written before onStart is called.
    EXPECT_EQ(heard, Entries{"start at 0.000000 1.000000 1 1"});
    runUntil(750'000);
    EXPECT_TRUE(sprite->visible());
    EXPECT_EQ(sprite->alpha(), 1.0);
    EXPECT_EQ(sprite->scaleY(), 3.0);
    EXPECT_EQ(sprite->colorTransform(), ColorTransform::brightness(2.0));
}

TEST_F(Tweens, FromTweenGoesFromTheGivenValuesBackToThoseAtItsStart)
{
    sprite->setAlpha(1.0);
    auto handle = tweens.from(sprite, {{P::Alpha, 0.0}}, {.duration = 0.3, .delay = 0.2});
    t.tick();
    // The end value of a from tween is read when the delay ends, not when the tween is made. Alpha
    // is 1.0 at creation and 0.8 at the start, so the tween ends at 0.8.
    sprite->setAlpha(0.8);
    runUntil(200'000);
    EXPECT_EQ(sprite->alpha(), 0.0);
    runUntil(500'000);
    EXPECT_EQ(sprite->alpha(), 0.8);
    EXPECT_FALSE(handle.isActive());
}

TEST_F(Tweens, YoyoRepeatsPlayBackwardsAndEndOnTheirLastLeg)
{
    // The bump: 31 legs of 0.2 s ending at 1.2.
    bool bumped = false;
    tweens.to(sprite, {{P::Scale, 1.2}},
              {.duration = 0.2, .repeat = 30, .yoyo = true, .onComplete = [&] { bumped = true; }});
    runUntil(200'000);
    EXPECT_DOUBLE_EQ(sprite->scaleX(), 1.2);
    // Half way through the second leg the curve is run backwards: QuadOut at 0.5 is 0.75, which
    // gives 1.15. A curve started anew from the far end would give 1.05.
    runUntil(300'000);
    EXPECT_DOUBLE_EQ(sprite->scaleX(), 1.0 + 0.2 * 0.75);
    runUntil(400'000);
    EXPECT_DOUBLE_EQ(sprite->scaleX(), 1.0);
    // The first play and 30 repeats make 31 legs, and 31 times 0.2 s is 6.2 s. The number is odd,
    // so the last leg runs forwards and ends at 1.2.
    EXPECT_EQ(runUntilTrue([&] { return bumped; }), 6'200'000);
    EXPECT_EQ(sprite->scaleX(), 1.2);

    // An even number of legs ends where it began.
    auto back = std::make_shared<Sprite>();
    bool returned = false;
    tweens.to(back, {{P::X, 50.0}},
              {.duration = 0.2, .repeat = 1, .yoyo = true, .onComplete = [&] { returned = true; }});
    runUntilTrue([&] { return returned; });
    EXPECT_EQ(back->x(), 0.0);

    // The glow pulses endlessly between 1 and 0.9.
    auto glow = std::make_shared<Sprite>();
    auto pulse = tweens.to(glow, {{P::Scale, 0.9}}, {.duration = 0.2, .repeat = -1, .yoyo = true});
    // Ten seconds are 50 legs, an even number, so the glow is back at 1. One more leg takes it to
    // 0.9.
    runUntil(nowUs() + 10'000'000);
    EXPECT_TRUE(pulse.isActive());
    EXPECT_EQ(glow->scaleX(), 1.0);
    runUntil(nowUs() + 200'000);
    EXPECT_EQ(glow->scaleX(), 0.9);
}

TEST_F(Tweens, PausedTimeDoesNotCountInTheDelayOrTheRun)
{
    struct Case {
        const char* name;
        double delay;
        std::int64_t pauseAtUs;
        std::int64_t pauseForUs;
        std::int64_t endUs;
    };
    // Each end time is delay, duration and pause added up: 0 + 1 + 2 s in the first row and 1 + 1
    // + 1 s in the second.
    const Case cases[] = {
        {"running", 0.0, 500'000, 2'000'000, 3'000'000},
        {"in its delay", 1.0, 400'000, 1'000'000, 3'000'000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A Scene of its own starts each row at time zero, as the table gives absolute times.
        Scene f;
        bool done = false;
        auto handle =
            f.tweens.to(f.sprite, {{P::X, 100.0}},
                        {.duration = 1.0, .delay = c.delay, .ease = Ease::Linear, .onComplete = [&] { done = true; }});
        f.runUntil(c.pauseAtUs);
        const double before = f.sprite->x();
        handle.pause();
        EXPECT_TRUE(handle.isPaused());
        f.runUntil(c.pauseAtUs + c.pauseForUs);
        EXPECT_EQ(f.sprite->x(), before);
        handle.resume();
        EXPECT_FALSE(handle.isPaused());
        EXPECT_EQ(f.runUntilTrue([&] { return done; }), c.endUs);
        EXPECT_EQ(f.sprite->x(), 100.0);
    }

    bool called = false;
    auto call = tweens.delayedCall(0.5, [&] { called = true; });
    runUntil(200'000);
    call.pause();
    runUntil(1'200'000);
    call.resume();
    // The call was due at 0.5 s and was paused from 0.2 to 1.2 s, so it runs one second later.
    EXPECT_EQ(runUntilTrue([&] { return called; }), 1'500'000);
}

TEST_F(Tweens, KilledTweensNeverCallBackAndKillByTargetSparesOthers)
{
    Entries heard;
    auto other = std::make_shared<Sprite>();
    // Any shared object can own a delayed call. Its address then works as the key for
    // killTweensOf(), just as a sprite does.
    auto owner = std::make_shared<int>(0);
    auto killed = tweens.to(sprite, {{P::X, 100.0}}, {.duration = 0.5, .onUpdate = [&] { heard.push_back("killed"); }});
    tweens.to(sprite, {{P::Alpha, 0.0}}, {.duration = 0.5, .onComplete = [&] { heard.push_back("of target"); }});
    tweens.to(other, {{P::Alpha, 0.0}}, {.duration = 0.5, .onComplete = [&] { heard.push_back("other"); }});
    tweens.delayedCall(
        0.2, [&] { heard.push_back("owned call"); }, owner);
    tweens.delayedCall(0.2, [&] { heard.push_back("free call"); });
    runUntil(100'000);
    // The first tween has already reported updates by now. They are dropped so that the list shows
    // what happens after the kills.
    heard.clear();
    const double x = sprite->x();
    killed.kill();
    EXPECT_FALSE(killed.isActive());
    tweens.killTweensOf(sprite);
    tweens.killTweensOf(owner.get());
    runUntil(1'000'000);
    // Two entries are left, in time order: the call without an owner at 0.2 s and the tween of the
    // other sprite at 0.5 s.
    EXPECT_EQ(heard, (Entries{"free call", "other"}));
    EXPECT_EQ(sprite->x(), x);
    killed.kill();

    bool late = false;
    auto ended = tweens.delayedCall(0.0, [&] { late = true; });
    t.tick();
    EXPECT_TRUE(late);
    // A handle whose call has finished accepts kill() and pause() without effect, so callers need
    // not check it first.
    ended.kill();
    ended.pause();
    EXPECT_FALSE(ended.isPaused());
}

TEST_F(Tweens, ANewTweenTakesItsPropertiesFromRunningTweensOfTheSameTarget)
{
    Entries heard;
    // The bump holds both scale axes. The move takes scaleX from it, and the waiting tween wants
    // scaleY but takes nothing while its delay runs, so the bump is still active after the first
    // frame.
    auto bump =
        tweens.to(sprite, {{P::Scale, 1.2}},
                  {.duration = 0.2, .repeat = 30, .yoyo = true, .onComplete = [&] { heard.push_back("bump"); }});
    auto move = tweens.to(sprite, {{P::X, 100.0}, {P::ScaleX, 2.0}},
                          {.duration = 0.5, .onComplete = [&] { heard.push_back("move"); }});
    auto waiting = tweens.to(sprite, {{P::Y, 30.0}, {P::ScaleY, 3.0}},
                             {.duration = 0.3, .delay = 0.4, .onComplete = [&] { heard.push_back("waiting"); }});
    auto kept = tweens.to(sprite, {{P::Alpha, 0.5}},
                          {.duration = 0.2, .overwrite = false, .onComplete = [&] { heard.push_back("kept"); }});
    t.tick();
    // The move took scaleX from the bump, which kept scaleY.
    EXPECT_TRUE(bump.isActive());
    runUntil(100'000);
    // Scale 1 over 0.2 s ends any bump.
    auto settle =
        tweens.to(sprite, {{P::Scale, 1.0}}, {.duration = 0.2, .onComplete = [&] { heard.push_back("settle"); }});
    t.tick();
    EXPECT_FALSE(bump.isActive());
    EXPECT_TRUE(move.isActive());
    runUntil(2'000'000);
    // Completion times explain the order: kept at 0.2 s, settle at 0.1 + 0.2, move at 0.5 and
    // waiting at 0.4 + 0.3. The final scaleX is 1 from settle and not 2 from the move, while
    // scaleY is 3 because waiting started last.
    EXPECT_EQ(heard, (Entries{"kept", "settle", "move", "waiting"}));
    EXPECT_EQ(sprite->x(), 100.0);
    EXPECT_EQ(sprite->scaleX(), 1.0);
    EXPECT_EQ(sprite->y(), 30.0);
    EXPECT_EQ(sprite->scaleY(), 3.0);
}

TEST_F(Tweens, CallbacksRunStartThenUpdatesThenCompleteInTheFinalFrame)
{
    Entries heard;
    tweens.to(sprite, {{P::X, 10.0}},
              {.duration = 0.1,
               .delay = 0.1,
               .onStart = [&] { heard.push_back("start"); },
               .onUpdate = [&] { heard.push_back("update " + std::to_string(t.runtime().frameCount())); },
               .onComplete = [&] { heard.push_back("complete " + std::to_string(t.runtime().frameCount())); }});
    runUntil(300'000);
    // Frame 3 is at 100 ms, when the delay ends, so onStart and the first update share that frame.
    // Frame 6 is at 200 ms and brings the last update before onComplete.
    EXPECT_EQ(heard, (Entries{"start", "update 3", "update 4", "update 5", "update 6", "complete 6"}));
}

TEST_F(Tweens, SameLengthTweensCompleteInStartOrderAndChangesWaitForTheirTurn)
{
    Entries heard;
    auto a = std::make_shared<Sprite>();
    auto b = std::make_shared<Sprite>();
    auto c = std::make_shared<Sprite>();
    // Declared before the tween of a because its callback captures this handle by reference; it is
    // filled in below, before any frame runs.
    TweenHandle second;
    tweens.to(a, {{P::X, 1.0}},
              {.duration = 0.2, .onComplete = [&] {
                   heard.push_back("a");
                   second.kill();
                   tweens.delayedCall(0.0, [&] { heard.push_back("made in a " + std::to_string(nowUs())); });
               }});
    second = tweens.to(b, {{P::X, 1.0}},
                       {.duration = 0.2,
                        .onUpdate = [&] { heard.push_back("b update " + std::to_string(nowUs())); },
                        .onComplete = [&] { heard.push_back("b"); }});
    tweens.to(c, {{P::X, 1.0}}, {.duration = 0.2, .onComplete = [&] { heard.push_back("c"); }});
    // Runs to the frame before the end and forgets the updates so far, which leaves the events of
    // the final frame and the one after it.
    runUntil(166'667);
    heard.clear();
    runUntil(233'333);
    // All three tweens are due at 200'000. The callback of a kills b before b has its turn, so b
    // neither updates nor completes. A call made during that frame waits for the next one, even
    // with a delay of zero.
    EXPECT_EQ(heard, (Entries{"a", "c", "made in a 233333"}));
    // b was killed before its step of that frame: it stays where its previous frame put it.
    EXPECT_NEAR(b->x(), 1.0 - 1.0 / 36.0, 1e-5);
}

TEST_F(Tweens, KillingOrDroppingFromInsideCallbacksIsSafe)
{
    Entries heard;
    // Kill from its own update.
    TweenHandle self;
    self = tweens.to(sprite, {{P::X, 10.0}},
                     {.duration = 0.2,
                      .onUpdate =
                          [&] {
                              heard.push_back("self update");
                              self.kill();
                          },
                      .onComplete = [&] { heard.push_back("self complete"); }});
    // Kill every tween of the target, its own included, from a callback.
    auto shared = std::make_shared<Sprite>();
    tweens.to(shared, {{P::X, 1.0}},
              {.duration = 0.1,
               .onStart = [&] { tweens.killTweensOf(shared); },
               .onUpdate = [&] { heard.push_back("shared update"); }});
    tweens.to(shared, {{P::Y, 1.0}}, {.duration = 0.1, .onUpdate = [&] { heard.push_back("shared y"); }});
    // The target's last reference dropped in its onComplete, and another dropped in its onUpdate.
    auto gate = std::make_shared<Sprite>();
    // The weak pointer shows at the end whether something still keeps the sprite alive after the
    // callback dropped it.
    std::weak_ptr<Sprite> gateWatch = gate;
    tweens.to(gate, {{P::Alpha, 0.0}}, {.duration = 0.1, .onComplete = [&] {
                                            gate.reset();
                                            heard.push_back("gate gone");
                                        }});
    auto dropped = std::make_shared<Sprite>();
    tweens.to(dropped, {{P::Alpha, 0.0}},
              {.duration = 0.2,
               .onUpdate = [&] { dropped.reset(); },
               .onComplete = [&] { heard.push_back("dropped complete"); }});
    // A target destroyed between frames ends its tween silently.
    auto gone = std::make_shared<Sprite>();
    auto goneTween = tweens.to(gone, {{P::X, 5.0}}, {.duration = 0.2, .onUpdate = [&] { heard.push_back("gone"); }});
    // The tween must not own its target, otherwise this reset would not destroy the sprite and the
    // update would be heard.
    gone.reset();
    runUntil(500'000);
    // Nothing else may be heard: the shared target's tweens die in onStart, before any update, and
    // the dropped target's tween ends without onComplete.
    EXPECT_EQ(heard, (Entries{"self update", "gate gone"}));
    EXPECT_TRUE(gateWatch.expired());
    EXPECT_FALSE(goneTween.isActive());
}

TEST_F(Tweens, CallbackCapturesReleasedAfterTheEndMayUseTheManager)
{
    // An object kept alive only by a finished tween's callback starts and kills tweens as it goes.
    struct Screen {
        TweenManager& tweens;
        SpritePtr next;
        // Runs when the manager lets go of the finished callback, so both calls enter the manager
        // from inside its own work. They must neither disturb it nor get lost.
        ~Screen()
        {
            tweens.killTweensOf(next);
            tweens.to(next, {{P::X, 7.0}}, {.duration = 0.1});
        }
    };
    auto next = std::make_shared<Sprite>();
    auto screen = std::make_shared<Screen>(tweens, next);
    bool ended = false;
    tweens.to(sprite, {{P::Alpha, 0.0}}, {.duration = 0.1, .onComplete = [screen, &ended] { ended = true; }});
    // It would last 5 s, so being inactive after 0.5 s can come from the kill in the destructor
    // alone.
    auto replaced = tweens.to(next, {{P::Y, 9.0}}, {.duration = 5.0});
    // From here on the copy captured by the onComplete callback is the last reference to the
    // screen.
    screen.reset();
    runUntil(500'000);
    EXPECT_TRUE(ended);
    EXPECT_FALSE(replaced.isActive());
    EXPECT_EQ(next->x(), 7.0);
}

TEST_F(Tweens, ThrowingCallbackIsLoggedAndOthersGoOn)
{
    bool other = false;
    // The two tweens use different properties, so neither takes anything from the other. Both end
    // in the same frame, and the exception of the first must not cost the second its callback.
    tweens.to(sprite, {{P::X, 1.0}}, {.duration = 0.1, .onComplete = [] { throw std::runtime_error("boom"); }});
    tweens.to(sprite, {{P::Y, 1.0}}, {.duration = 0.1, .onComplete = [&] { other = true; }});
    runUntil(200'000);
    EXPECT_TRUE(other);
    EXPECT_TRUE(t.logContains("tween callback threw: boom"));
}

TEST(TweenLifetime, HandlesOutliveTheManagerAndCapturesMayCallItWhileItCloses)
{
    // Declared outside the block so that it outlives the runtime and the manager destroyed at the
    // closing brace.
    TweenHandle handle;
    {
        test::TestRuntime t;
        auto& tweens = t.runtime().service<TweenManager>(t.runtime());
        auto sprite = std::make_shared<Sprite>();
        struct Closer {
            TweenManager& tweens;
            TweenHandle other;
            // Called while the manager is being torn down with the runtime. No tween has this
            // object as its target, so the second call just has to return without harm.
            ~Closer()
            {
                other.kill();
                tweens.killTweensOf(static_cast<const void*>(this));
            }
        };
        handle = tweens.to(sprite, {{P::X, 1.0}}, {.duration = 10.0});
        // Locals are destroyed in reverse order, so this pointer goes before the runtime does. The
        // captured copy in the delayed call is then the last owner, and the destructor runs during
        // the teardown.
        auto closer = std::make_shared<Closer>(tweens, handle);
        // Ten seconds lie far beyond the two frames ticked, so the call is still pending when the
        // runtime goes away.
        tweens.delayedCall(10.0, [closer] {});
        t.tick(2);
        EXPECT_TRUE(handle.isActive());
    }
    EXPECT_FALSE(handle.isActive());
    // With the manager gone these calls must do nothing, as the handle has no tween left to reach.
    handle.kill();
    handle.resume();
}

TEST_F(Tweens, DelayedCallsKeepWallClockTimeAndDieWithTheirOwner)
{
    Scene slow(4.0);
    std::vector<std::int64_t> at;
    slow.tweens.delayedCall(0.3, [&] { at.push_back(slow.nowUs()); });
    slow.tweens.delayedCall(2.0, [&] { at.push_back(slow.nowUs()); });
    auto owner = std::make_shared<int>(0);
    // The owner is released before the call is due, so the call is dropped; if it ran, -1 would
    // appear in the list.
    slow.tweens.delayedCall(
        0.5, [&] { at.push_back(-1); }, owner);
    owner.reset();
    slow.runUntil(3'000'000);
    // At 4 fps the frame at 250'000 is too early for 0.3 s, so that call runs at 500'000. The 2 s
    // call falls on a frame and runs on time, without the lateness of the first one adding up.
    EXPECT_EQ(at, (std::vector<std::int64_t>{500'000, 2'000'000}));
}

} // namespace
} // namespace pf
