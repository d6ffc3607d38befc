/*
 * Checks a button that shows one of several named child clips for its state, its click sound, and
 * a counter that shows digits as movie frames. Most button tests dispatch events straight at the
 * hit zone and read back which children are visible. One test goes through the stage's pointer
 * instead, so that position and hit area decide which events arise. destroy() must hand the art
 * back: a button's state clips visible again, a counter's digits on their first frame.
 */
#include "app/ui/MyButton.hpp"

#include "app/ui/MyCounter.hpp"
#include "platform/display/Graphics.hpp"
#include "platform/display/PointerInput.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/display/Stage.hpp"
#include "platform/events/PointerEvent.hpp"
#include "platform/movie/ClassSpaces.hpp"
#include "platform/movie/Movie.hpp"
#include "platform/movie/MovieClip.hpp"
#include "platform/sound/Mixer.hpp"
#include "platform/sound/Sound.hpp"
#include "tests/app/AppTestSupport.hpp"
#include "tests/support/TestRuntime.hpp"
#include "toolkit/soundManager.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

// The children are empty sprites, added in the order given. They have names but no shape, so a
// test that works with pointer positions has to draw a hit area itself.
pf::SpritePtr clipWith(const std::vector<std::string>& names)
{
    auto clip = std::make_shared<pf::Sprite>();
    for (const auto& name : names) {
        auto child = std::make_shared<pf::Sprite>();
        child->setName(name);
        clip->addChild(child);
    }
    return clip;
}

// Goes directly to the target with position 0, 0. No stage or hit test is involved, so a test can
// send sequences a real pointer would not make, such as a click without a press.
void send(const pf::DisplayObjectPtr& target, pf::EventType type)
{
    pf::PointerEvent event(type, 0, 0);
    target->dispatchEvent(event);
}

// Joins the visible children in child order and leaves out mcHit, which is an area and not a
// state. Two states shown at once give "mcUp,mcOver", so comparing with a single name also proves
// that the others are hidden.
std::string shown(const pf::Sprite& clip)
{
    std::string names;
    for (const auto& child : clip.children()) {
        if (child->visible() && child->name() != "mcHit") {
            names += (names.empty() ? "" : ",") + child->name();
        }
    }
    return names;
}

} // namespace

TEST(MyButton, StateTableFollowsThePointer)
{
    pf::test::TestRuntime t;
    struct Case {
        const char* label;
        std::vector<std::string> states;
        std::vector<pf::EventType> events;
        std::string expected;
    };
    using E = pf::EventType;
    // A state whose clip is missing falls back: a press without mcDown shows mcUp, even from the
    // over state. With an mcSelect clip the release already selects the button, and from then on
    // neither a further tap nor leaving it undoes the selection. Without mcSelectOver or
    // mcSelectDown the selected button rests on mcSelect.
    const std::vector<Case> cases{
        {"up at start", {"mcUp", "mcOver", "mcDown"}, {}, "mcUp"},
        {"no up: nothing shown", {"mcOver", "mcDown"}, {}, ""},
        {"over then press", {"mcUp", "mcOver", "mcDown"}, {E::PointerOver, E::PointerDown}, "mcDown"},
        {"press without down falls back to up", {"mcUp", "mcOver"}, {E::PointerOver, E::PointerDown}, "mcUp"},
        {"release shows over", {"mcUp", "mcOver", "mcDown"}, {E::PointerDown, E::PointerUp}, "mcOver"},
        {"click selects", {"mcUp", "mcSelect"}, {E::PointerDown, E::PointerUp, E::Click}, "mcSelect"},
        {"release selects with select-over",
         {"mcUp", "mcSelect", "mcSelectOver"},
         {E::PointerDown, E::PointerUp},
         "mcSelectOver"},
        {"second tap keeps selection",
         {"mcUp", "mcSelect", "mcSelectDown"},
         {E::PointerDown, E::PointerUp, E::Click, E::PointerDown, E::PointerUp, E::Click},
         "mcSelect"},
        {"out while selected keeps select", {"mcUp", "mcSelect"}, {E::Click, E::PointerOut}, "mcSelect"},
        {"out shows up", {"mcUp", "mcOver"}, {E::PointerOver, E::PointerOut}, "mcUp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto clip = clipWith(c.states);
        MyButton button(clip);
        for (auto type : c.events) {
            // None of these clips has an mcHit child, so the events go to whatever getHitZone()
            // gives in its place.
            send(button.getHitZone(), type);
        }
        EXPECT_EQ(shown(*clip), c.expected);
        button.destroy();
    }
}

TEST(MyButton, HitZoneTakesEventsAndDestroyRestoresTheArt)
{
    pf::test::TestRuntime t;
    auto clip = clipWith({"mcUp", "mcOver", "mcHit"});
    MyButton button(clip);
    EXPECT_EQ(button.getHitZone(), clip->getChildByName("mcHit"));
    // While the button lives the clip itself is closed to the mouse and the hit zone takes the
    // events. destroy() has to open it again, as checked below.
    EXPECT_FALSE(clip->mouseEnabled());
    int clicks = 0;
    pf::Connection owner = button.addEventListener(pf::EventType::Click, [&](pf::Event&) { ++clicks; });
    send(button.getHitZone(), pf::EventType::Click);
    EXPECT_EQ(clicks, 1);
    owner.disconnect();
    button.destroy();
    // Both states are visible, as they were before the button hid one of them. An event sent to
    // the hit zone afterwards must change nothing, which shows that the button's listeners are
    // gone.
    EXPECT_EQ(shown(*clip), "mcUp,mcOver");
    EXPECT_TRUE(clip->mouseEnabled());
    EXPECT_TRUE(clip->getChildByName("mcUp")->mouseEnabled());
    send(clip->getChildByName("mcHit"), pf::EventType::PointerOver);
    EXPECT_EQ(shown(*clip), "mcUp,mcOver");
}

TEST(MyButton, AHoveringPointerRollsItOverAndOut)
{
    pf::test::TestRuntime t;
    auto clip = clipWith({"mcUp", "mcOver", "mcDown", "mcHit"});
    auto hit = std::dynamic_pointer_cast<pf::Sprite>(clip->getChildByName("mcHit"));
    hit->graphics().beginFill(0, 0);
    // With the clip placed at 200, 100 this area covers x from 200 to 300 and y from 100 to 140 on
    // the stage. The points 250, 120 and 210, 110 are therefore inside, 150, 120 lies to the left
    // and 250, 200 below.
    hit->graphics().drawRect(0, 0, 100, 40);
    clip->setX(200);
    clip->setY(100);
    t.stage().addChild(clip);
    MyButton button(clip);
    pf::PointerInput& pointer = t.stage().pointer();
    struct Step {
        const char* label;
        std::function<void()> act;
        const char* shown;
    };
    // The steps share one button and build on each other, so their order matters: each starts from
    // the state the step before left behind.
    const Step steps[] = {
        {"beside it",
         [&] {
             pointer.hover({150, 120});
         },
         "mcUp"},
        {"over it",
         [&] {
             pointer.hover({250, 120});
         },
         "mcOver"},
        {"pressed",
         [&] {
             pointer.press({250, 120});
         },
         "mcDown"},
        {"released where it is",
         [&] {
             pointer.release({250, 120}, pf::PointerInput::AfterRelease::StaysOver);
         },
         "mcOver"},
        {"moved off",
         [&] {
             pointer.hover({250, 200});
         },
         "mcUp"},
        {"back over",
         [&] {
             pointer.hover({210, 110});
         },
         "mcOver"},
        {"out of the window", [&] { pointer.leave(); }, "mcUp"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.label);
        step.act();
        EXPECT_EQ(shown(*clip), step.shown);
    }
    button.destroy();
}

TEST(MyButton, EveryPressPlaysTheClickSoundWhenAsked)
{
    pf::test::TestRuntime t;
    auto& mixer = t.runtime().service<pf::Mixer>(t.runtime(), pf::Mixer::Options{.device = "silent"});
    // One second of silence: each press's sound still plays when the test counts.
    mixer.library().add(std::string(MyButton::CLICK_SOUND),
                        std::make_shared<const pf::Sound>(std::vector<float>(pf::Sound::SampleRate * 2, 0.0f)));
    using E = pf::EventType;
    // Four presses: one released on the button, one that ends outside it, one that selects the button and one on
    // the selected button.
    const std::vector<E> events{E::PointerDown, E::PointerUp, E::PointerDown, E::PointerOut,
                                E::PointerDown, E::PointerUp, E::Click,       E::PointerDown};
    // The silent button runs first, so no sound left from the other run can be counted against its
    // expected zero.
    for (const bool sndOnPress : {false, true}) {
        SCOPED_TRACE(sndOnPress);
        auto clip = clipWith({"mcUp", "mcDown", "mcSelect"});
        MyButton button(clip, sndOnPress);
        for (auto type : events) {
            send(button.getHitZone(), type);
        }
        // The event list holds four PointerDown events. The sound follows the press alone, so
        // neither leaving the button, nor the click, nor the selected state changes the count.
        EXPECT_EQ(soundManager::getInstance().sfxCount(), sndOnPress ? 4u : 0u);
        button.destroy();
        soundManager::getInstance().playSFX();
    }
}

TEST(MyCounter, DigitsShowTheLowestDigitsAndBlanks)
{
    pf::test::TestRuntime t;
    // Each digit is a clip of 11 frames that stops on its first one, so it stands still until the
    // counter moves it. Frames 1 to 10 stand for the digits 0 to 9 and frame 11 for a blank.
    static constexpr const char* Xml = R"(<movie>
  <symbol name="Digit" frames="11"><script frame="1"><stop/></script></symbol>
  <symbol name="Counter" kind="sprite">
    <place id="a" name="mc0" symbol="Digit"/>
    <place id="b" name="mc1" symbol="Digit"/>
    <place id="c" name="mc2" symbol="Digit"/>
  </symbol>
</movie>)";
    auto movie = pf::Movie::fromText(Xml, "counter.movie", {}, t.runtime().service<pf::ClassSpaces>().application());
    ASSERT_TRUE(movie) << movie.error();
    auto clip = std::dynamic_pointer_cast<pf::DisplayObjectContainer>((*movie)->create("Counter"));
    ASSERT_TRUE(clip);
    // mc0 holds the lowest digit and higher names the higher digits, so the expected frames read
    // from right to left compared with the number.
    auto frame = [&](int i) {
        return std::dynamic_pointer_cast<pf::MovieClip>(clip->getChildByName("mc" + std::to_string(i)))->currentFrame();
    };
    MyCounter counter(clip);
    struct Case {
        int value;
        std::vector<int> frames;
        int kept;
    };
    // 130 gives the digits 0, 3 and 1 from the lowest up, hence frames 1, 4 and 2. 2500 has more
    // digits than places: 0, 0 and 5 are shown as 1, 1 and 6, yet getValue() keeps 2500. Leading
    // places are blank, but zero still shows one digit. Negative values become 0, INT32_MIN
    // included, whose sign cannot be flipped within an int.
    const std::vector<Case> cases{{0, {1, 11, 11}, 0},        {5, {6, 11, 11}, 5},  {130, {1, 4, 2}, 130},
                                  {2500, {1, 1, 6}, 2500},    {-7, {1, 11, 11}, 0}, {-130, {1, 11, 11}, 0},
                                  {INT32_MIN, {1, 11, 11}, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        counter.setValue(c.value);
        EXPECT_EQ((std::vector<int>{frame(0), frame(1), frame(2)}), c.frames);
        EXPECT_EQ(counter.getValue(), c.kept);
    }
    counter.destroy();
    EXPECT_EQ((std::vector<int>{frame(0), frame(1), frame(2)}), (std::vector<int>{1, 1, 1}));
}
