/*
 * Drives a frame-rate and memory meter on a test stage and reads its text fields back. Time
 * advances only through ticks of the test runtime, so the means can be worked out exactly. Memory
 * answers come from a queue in the fixture, and a counter of reads shows whether the meter is
 * still measuring. The tests cover filling the windows, resetting by click or hiding,
 * self-destruction off the stage, and the drawn look.
 */
#include "framework/shell/MyFPS.hpp"

#include "platform/display/Stage.hpp"
#include "platform/events/PointerEvent.hpp"
#include "platform/graphics/BitmapData.hpp"
#include "platform/text/TextField.hpp"
#include "tests/support/TestRuntime.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {

// The meter shows memory in this unit: 100 * MiB appears as "100.0".
constexpr std::uint64_t MiB = 1024 * 1024;

} // namespace

class MyFPSTest : public ::testing::Test {
protected:
    // A meter on the stage whose memory reader answers from `memory` (the last answer repeats; none fails).
    std::shared_ptr<MyFPS> onStage(bool rollOut = true)
    {
        // The reader captures the fixture, so a test can replace the queue while the meter runs.
        // With {150, none, 120} the first read gives 150, the second fails, and the later ones
        // give 120.
        auto meter = MyFPS::create(rollOut, [this]() -> std::optional<std::uint64_t> {
            ++reads;
            if (memory.size() > 1) {
                auto next = memory.front();
                memory.pop_front();
                return next;
            }
            return memory.empty() ? std::nullopt : memory.front();
        });
        t.stage().addChild(meter);
        return meter;
    }
    static std::string text(const MyFPS& meter, const std::string& name)
    {
        // A missing field yields a marker with its name, so a failed comparison says which one is
        // absent instead of crashing on null.
        auto content = meter.findChild<pf::Sprite>("content");
        auto field = content ? content->findChild<pf::TextField>(name) : nullptr;
        return field ? field->text() : "<missing " + name + ">";
    }
    // The three means, then the three lowest, then the memory and its highest.
    static std::vector<std::string> shown(const MyFPS& meter)
    {
        std::vector<std::string> texts;
        for (const char* name :
             {"fps10", "fps30", "fps150", "lowest10", "lowest30", "lowest150", "memory", "highest"}) {
            texts.push_back(text(meter, name));
        }
        return texts;
    }
    void send(const pf::DisplayObjectPtr& target, pf::EventType type)
    {
        // Dispatches straight to the target at 0, 0, so the result does not depend on where the
        // pointer is or what lies under it.
        pf::PointerEvent event(type, 0, 0);
        target->dispatchEvent(event);
    }

    pf::test::TestRuntime t;
    std::deque<std::optional<std::uint64_t>> memory{100 * MiB};
    int reads = 0;
};

TEST_F(MyFPSTest, MeansShowOnceTheirWindowIsFullWithTheLowestAndTheHighestMemory)
{
    auto meter = onStage();
    EXPECT_EQ(meter->width(), MyFPS::PanelWidth);
    EXPECT_EQ(meter->height(), MyFPS::PanelHeight);
    using Texts = std::vector<std::string>;
    EXPECT_EQ(shown(*meter), (Texts{"00.0", "00.0", "00.0", "00.0", "00.0", "00.0", "000.0", "000.0"}));
    // The first frame is where the time starts; steps come every PERIODE frames after it.
    t.tick(MyFPS::PERIODE);
    EXPECT_EQ(reads, 0);
    t.tick(1);
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(shown(*meter), (Texts{"00.0", "00.0", "00.0", "00.0", "00.0", "00.0", "100.0", "100.0"}));
    // Eleven ticks have now passed, one to start the time and ten measured, so the 10-frame window
    // is full. The 30 and 150 windows stay at "00.0" because a partial mean is not shown.
    t.tick(5);
    EXPECT_EQ(shown(*meter), (Texts{"30.0", "00.0", "00.0", "30.0", "00.0", "00.0", "100.0", "100.0"}));
    // This makes 151 ticks, the start plus 150 measured frames, just enough for the longest
    // window.
    t.tick(140);
    EXPECT_EQ(shown(*meter), (Texts{"30.0", "30.0", "30.0", "30.0", "30.0", "30.0", "100.0", "100.0"}));

    // A new rate applies from the frame after the one already due: ten frames at 10 per second are one frame of
    // 33.3 ms and nine of 100 ms, steps of 86.7 and 100 ms a frame. The second memory read fails: 150 stays.
    memory = {150 * MiB, std::nullopt, 120 * MiB};
    t.stage().setFrameRate(10);
    t.tick(10);
    // The last ten frames take 33.3 + 9 * 100 = 933.3 ms, which gives 10.7. The 30 window adds
    // twenty old frames, 1600 ms in all, giving 18.8; the 150 window adds 140 and takes 5600 ms,
    // giving 26.8.
    EXPECT_EQ(shown(*meter), (Texts{"10.7", "18.8", "26.8", "10.7", "18.8", "26.8", "150.0", "150.0"}));
    // Back at 30: steps of 46.7 and 33.3 ms. The lowest stay, and so does the highest memory.
    t.stage().setFrameRate(30);
    t.tick(10);
    // Now the last ten frames take 100 + 9 * 33.3 = 400 ms, so 25.0. The 30 window holds 400 +
    // 933.3 + 333.3 = 1666.7 ms and drops to 18.0, which becomes its lowest; the 150 window takes
    // 5666.7 ms, giving 26.5.
    EXPECT_EQ(shown(*meter), (Texts{"25.0", "18.0", "26.5", "10.7", "18.0", "26.5", "120.0", "150.0"}));
}

TEST_F(MyFPSTest, ClickResetsAndTheWindowsFillAgain)
{
    auto meter = onStage();
    t.tick(151);
    send(meter->getChildByName("zone"), pf::EventType::Click);
    EXPECT_EQ(text(*meter, "fps10"), "00.0");
    EXPECT_EQ(text(*meter, "lowest150"), "00.0");
    EXPECT_EQ(text(*meter, "memory"), "000.0");
    EXPECT_EQ(text(*meter, "highest"), "000.0");
    // After a reset the first tick starts the time again, so six ticks measure five frames and the
    // window is half full. Five more complete it.
    t.tick(6);
    EXPECT_EQ(text(*meter, "fps10"), "00.0");
    t.tick(5);
    EXPECT_EQ(text(*meter, "fps10"), "30.0");
    EXPECT_EQ(text(*meter, "fps30"), "00.0");
}

TEST_F(MyFPSTest, PointerLeavingTogglesTheContentAndHidingResets)
{
    // The flag given at creation decides whether leaving the zone toggles the content;
    // switchVisible works with either value.
    for (bool rollOut : {true, false}) {
        SCOPED_TRACE(rollOut ? "roll-out" : "no roll-out");
        auto meter = onStage(rollOut);
        t.tick(11);
        // Cleared here so that the check below counts only reads made while the content is hidden.
        reads = 0;
        send(meter->getChildByName("zone"), pf::EventType::PointerOut);
        EXPECT_EQ(meter->isContentVisible(), !rollOut);
        if (rollOut) {
            EXPECT_EQ(text(*meter, "fps10"), "00.0");
            t.tick(10);
            EXPECT_EQ(reads, 0);
            send(meter->getChildByName("zone"), pf::EventType::PointerOut);
            EXPECT_TRUE(meter->isContentVisible());
        }
        meter->switchVisible();
        EXPECT_FALSE(meter->isContentVisible());
        EXPECT_EQ(text(*meter, "fps10"), "00.0");
        meter->switchVisible();
        // Hiding dropped the old measures, so the window needs the full 1 + 10 ticks again before
        // it shows a value.
        t.tick(11);
        EXPECT_EQ(text(*meter, "fps10"), "30.0");
        // Taken off so that the second round's meter is the only one left on the stage.
        t.stage().removeChild(meter);
    }
}

TEST_F(MyFPSTest, MeterOffTheStageDestroysItselfAndStopsListening)
{
    auto meter = onStage();
    t.tick(11);
    EXPECT_EQ(text(*meter, "fps10"), "30.0");
    t.stage().removeChild(meter);
    // The meter notices that it is off the stage only at its next step. Steps fall on ticks 6, 11
    // and 16, so after 11 ticks four more change nothing and the fifth destroys it.
    t.tick(4);
    EXPECT_FALSE(meter->isDestroyed());
    t.tick(1);
    EXPECT_TRUE(meter->isDestroyed());
    EXPECT_FALSE(meter->hasEventListener(pf::EventType::Click));
    EXPECT_FALSE(meter->getChildByName("zone")->hasEventListener(pf::EventType::PointerOut));
    const int readsBefore = reads;
    // Putting it back does not revive it: there are no more reads and the last text stays frozen.
    t.stage().addChild(meter);
    t.tick(20);
    EXPECT_EQ(reads, readsBefore);
    EXPECT_EQ(text(*meter, "fps10"), "30.0");
}

TEST_F(MyFPSTest, TheLookOfThePanelAndItsFields)
{
    auto meter = onStage();
    // Blue at 35 % over opaque black, where no text covers the panel.
    pf::BitmapData drawn(static_cast<int>(MyFPS::PanelWidth), static_cast<int>(MyFPS::PanelHeight), false, 0xFF000000);
    drawn.draw(*meter);
    const std::uint32_t panel = drawn.getPixel(57, 26);
    // Red and green must be zero. Blue is 0.35 * 255 = 89.25, and the tolerance of one leaves room
    // for rounding in the blend.
    EXPECT_EQ(panel & 0xFFFF00, 0u);
    EXPECT_NEAR(static_cast<double>(panel & 0xFF), 0.35 * 255, 1.0);

    // Means and captions are white and stand apart from the lowest and highest values in red; the
    // upper row is at y 0 and the lower at y 14.
    const struct {
        const char* name;
        double x, y;
        std::uint32_t color;
    } fields[] = {
        {"fps10", 0, 0, 0xFFFFFF},    {"frames10", 0, 14, 0xFFFFFF},    {"lowest10", 18, 14, 0xFF0000},
        {"fps30", 60, 0, 0xFFFFFF},   {"frames30", 60, 14, 0xFFFFFF},   {"lowest30", 78, 14, 0xFF0000},
        {"fps150", 125, 0, 0xFFFFFF}, {"frames150", 125, 14, 0xFFFFFF}, {"lowest150", 143, 14, 0xFF0000},
        {"memory", 190, 0, 0xFFFFFF}, {"highest", 190, 14, 0xFF0000},
    };
    const auto content = meter->findChild<pf::Sprite>("content");
    ASSERT_TRUE(content);
    for (const auto& f : fields) {
        SCOPED_TRACE(f.name);
        const auto field = content->findChild<pf::TextField>(f.name);
        ASSERT_TRUE(field);
        EXPECT_DOUBLE_EQ(field->x(), f.x);
        EXPECT_DOUBLE_EQ(field->y(), f.y);
        EXPECT_EQ(field->defaultTextFormat().color, f.color);
    }
}
