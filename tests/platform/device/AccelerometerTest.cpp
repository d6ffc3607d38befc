/*
 * Checks the simulated accelerometer: when it reports itself supported, how often updates come,
 * and how injected values and held arrow keys turn into readings. A listener stores what it hears
 * while the test moves virtual time on, because values are delivered by later turns and not by the
 * call that sets them.
 */
#include "platform/device/Accelerometer.hpp"

#include "platform/display/Stage.hpp"
#include "platform/events/KeyEvent.hpp"
#include "tests/support/TestRuntime.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace pf {
namespace {

// Switching the sensor off keeps the readings independent of the machine the tests run on.
Accelerometer::Settings simulated()
{
    Accelerometer::Settings settings;
    settings.useSensor = false;
    settings.simulate = true;
    return settings;
}

struct Sample {
    double x;
    double y;
    std::int64_t at;
};

TEST(Accelerometer, UnsupportedUnlessSimulatedOrASensorIsThere)
{
    test::TestRuntime t;
    Accelerometer::Settings settings;
    settings.useSensor = false;
    auto none = Accelerometer::create(t.runtime(), settings);
    EXPECT_FALSE(none->isSupported());
    int heard = 0;
    // Listening to an unsupported accelerometer is allowed; it just brings no updates.
    auto listening = none->onUpdate([&](AccelerometerEvent&) { ++heard; });
    t.advance(500);
    EXPECT_EQ(heard, 0);

    EXPECT_TRUE(Accelerometer::create(t.runtime(), simulated())->isSupported());
}

TEST(Accelerometer, InjectedValuesArriveAtTheIntervalOnLaterTurns)
{
    test::TestRuntime t;
    auto accelerometer = Accelerometer::create(t.runtime(), simulated());
    accelerometer->setRequestedUpdateInterval(fromMilliseconds(50));
    std::vector<Sample> samples;
    auto listening = accelerometer->onUpdate([&](AccelerometerEvent& e) {
        samples.push_back({e.accelerationX(), e.accelerationY(), e.timestamp()});
    });

    accelerometer->inject(-0.25, 0.1, 0.9);
    EXPECT_TRUE(samples.empty());
    // At one update per 50 ms, 200 ms bring four samples, stamped 50, 100, 150 and 200. One
    // injected value is repeated in them all until it is changed.
    t.advance(200);
    ASSERT_EQ(samples.size(), 4U);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        EXPECT_DOUBLE_EQ(samples[i].x, -0.25);
        EXPECT_DOUBLE_EQ(samples[i].y, 0.1);
        EXPECT_EQ(samples[i].at, 50 * static_cast<std::int64_t>(i + 1));
    }

    // The new interval applies to a listener already connected: 300 ms now bring three samples.
    accelerometer->setRequestedUpdateInterval(fromMilliseconds(100));
    samples.clear();
    t.advance(300);
    EXPECT_EQ(samples.size(), 3U);
}

TEST(Accelerometer, ArrowKeysTiltWhileHeld)
{
    test::TestRuntime t;
    auto accelerometer = Accelerometer::create(t.runtime(), simulated());
    // The keys do not produce 99, so an update that fails to arrive shows in the first comparison.
    double x = 99.0;
    double y = 99.0;
    auto listening = accelerometer->onUpdate([&](AccelerometerEvent& e) {
        x = e.accelerationX();
        y = e.accelerationY();
    });

    // The expected x and y count the keys still held from earlier steps. Right and Left together
    // give -0.5 + 0.5 = 0, and letting go of Right then leaves 0.5.
    struct Step {
        std::uint32_t key;
        bool down;
        double x;
        double y;
    };
    // Right gives -x, so that the player moves right.
    const Step steps[] = {
        {Keys::Right, true, -0.5, 0.0}, {Keys::Up, true, -0.5, 0.5}, {Keys::Left, true, 0.0, 0.5},
        {Keys::Right, false, 0.5, 0.5}, {Keys::Up, false, 0.5, 0.0}, {Keys::Left, false, 0.0, 0.0},
        {Keys::Down, true, 0.0, -0.5},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(std::to_string(step.key) + (step.down ? " down" : " up"));
        if (step.down) {
            t.stage().keyDown(step.key);
        } else {
            t.stage().keyUp(step.key);
        }
        t.advance(50);
        EXPECT_DOUBLE_EQ(x, step.x);
        EXPECT_DOUBLE_EQ(y, step.y);
    }

    // Down is still held from the last step. Injected values take over from the keys, and clearing
    // them hands x back to the keys, which give 0.
    accelerometer->inject(0.2, 0.0, 1.0);
    t.advance(50);
    EXPECT_DOUBLE_EQ(x, 0.2);
    accelerometer->clearInjected();
    t.advance(50);
    EXPECT_DOUBLE_EQ(x, 0.0);
}

TEST(Accelerometer, DroppedInsideItsOwnUpdateStopsSafely)
{
    test::TestRuntime t;
    auto accelerometer = Accelerometer::create(t.runtime(), simulated());
    std::weak_ptr<Accelerometer> weak = accelerometer;
    int heard = 0;
    auto listening = accelerometer->onUpdate([&](AccelerometerEvent&) {
        ++heard;
        // The lambda holds the pointer by reference, so this drops the test's only owning pointer
        // while the update is still being delivered. The object must be gone afterwards and send
        // nothing more.
        accelerometer.reset();
    });
    t.advance(50);
    EXPECT_EQ(heard, 1);
    EXPECT_TRUE(weak.expired());
    t.advance(200);
    EXPECT_EQ(heard, 1);
}

} // namespace
} // namespace pf
