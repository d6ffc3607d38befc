/*
 * Checks what the device services report about language, system, screen and version, and how they
 * handle the back key, exit and the shared accelerometer. Options override the readings; where an
 * option is absent or unusable, the value comes from the machine or the stage. Tests that depend
 * on the machine therefore check only the form of a value, while the others set the option and
 * expect it back.
 */
#include "platform/device/DeviceServices.hpp"

#include "platform/device/Accelerometer.hpp"
#include "platform/display/Stage.hpp"
#include "platform/events/KeyEvent.hpp"
#include "tests/support/TestRuntime.hpp"

#include <gtest/gtest.h>

namespace pf {
namespace {

TEST(DeviceServices, OverridesReplaceEveryReading)
{
    test::TestRuntime t;
    DeviceOptions options;
    options.language = "es";
    options.osDescription = "iPhone OS 6.1 iPad3,1";
    options.screenWidth = 2048;
    options.screenHeight = 1536;
    options.dpi = 264.0;
    options.appVersion = "1.2.3";
    DeviceServices device(t.runtime(), options);

    EXPECT_EQ(device.languageCode(), "es");
    EXPECT_EQ(device.osDescription(), "iPhone OS 6.1 iPad3,1");
    // The platform follows from the overridden description, so an iPhone text is not Android
    // whatever system runs the test.
    EXPECT_FALSE(device.isAndroid());
    EXPECT_EQ(device.screenWidth(), 2048);
    EXPECT_EQ(device.screenHeight(), 1536);
    EXPECT_DOUBLE_EQ(device.screenDpi(), 264.0);
    EXPECT_EQ(device.appVersion(), "1.2.3");
}

TEST(DeviceServices, WithoutOverridesReadsTheDeviceAndTheStageEachTime)
{
    test::TestRuntime t;
    DeviceOptions options;
    // A size needs both sides above 0 to apply.
    options.screenWidth = 1024;
    options.screenHeight = -1;
    DeviceServices device(t.runtime(), options);

    EXPECT_EQ(device.screenWidth(), t.stage().stageWidth());
    // The stage is resized after the services were built, so the new figures show that its size is
    // read at the time of the call and not kept.
    t.stage().setStageSize(1136, 640);
    EXPECT_EQ(device.screenWidth(), 1136);
    EXPECT_EQ(device.screenHeight(), 640);
    EXPECT_GT(device.screenDpi(), 0.0);
    EXPECT_EQ(device.appVersion(), DeviceServices::BuildVersion);
    const std::string language = device.languageCode();
    // The language depends on the machine's locale, so only its length is checked: two or three
    // letters.
    EXPECT_TRUE(language.size() == 2 || language.size() == 3) << language;
    EXPECT_FALSE(device.osDescription().empty());
}

TEST(DeviceServices, ParsesLocalesAndKernelVersions)
{
    struct Case {
        std::string_view locale;
        std::string language;
    };
    // The part before the underscore or hyphen is kept and lowercased, so DE gives de. C names no
    // language, and _x has nothing before its separator, so both give an empty text.
    const Case locales[] = {{"es_ES.UTF-8", "es"}, {"DE", "de"}, {"en-GB", "en"}, {"C", ""}, {"", ""}, {"_x", ""}};
    for (const auto& c : locales) {
        SCOPED_TRACE(std::string(c.locale));
        EXPECT_EQ(DeviceServices::bareLanguage(c.locale), c.language);
    }

    struct Kernel {
        std::string_view release;
        std::string description;
    };
    // At most two numbers of the release are kept: 6.1.0-13-amd64 becomes 6.1. A dot with no
    // number after it is dropped, and a release that does not begin with a number leaves the bare
    // system name.
    const Kernel kernels[] = {{"6.1.0-13-amd64", "Linux 6.1"},
                              {"5.15", "Linux 5.15"},
                              {"6", "Linux 6"},
                              {"6.", "Linux 6"},
                              {"", "Linux"},
                              {"x", "Linux"}};
    for (const auto& k : kernels) {
        SCOPED_TRACE(std::string(k.release));
        EXPECT_EQ(DeviceServices::describeKernel("Linux", k.release), k.description);
    }
}

TEST(DeviceServices, BackKeyQuitsOnlyOnAndroidAndOnlyWhenNotPrevented)
{
    struct Case {
        const char* os;
        std::uint32_t key;
        bool prevent;
        bool exits;
    };
    // The first case is the one that quits. The others change the listener's answer, the key or
    // the system, and any one of these is enough to keep the application running.
    const Case cases[] = {
        {"Android 4.2", Keys::Back, false, true},  {"Android 4.2", Keys::Back, true, false},
        {"Android 4.2", Keys::Menu, false, false}, {"iPhone OS 6.1", Keys::Back, false, false},
        {"Linux 6.1", Keys::Back, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.os) + (c.prevent ? " prevented" : ""));
        // An exit request stays set on the services, so each case needs its own runtime and
        // services to start from none.
        test::TestRuntime t;
        DeviceOptions options;
        options.osDescription = c.os;
        DeviceServices device(t.runtime(), options);
        int exits = 0;
        device.setExitHandler([&] { ++exits; });
        std::uint32_t heard = 0;
        // The listener must hear the key in all the cases, even those that do not quit. Its
        // preventDefault has to come before the decision to exit, so the event is sent first.
        auto listening = t.stage().application().on<KeyEvent>(EventType::KeyDown, [&](KeyEvent& e) {
            heard = e.keyCode();
            if (c.prevent) {
                e.preventDefault();
            }
        });

        // keyDown returns true exactly when the key led to an exit, in step with the handler count
        // and the exit flag below.
        EXPECT_EQ(device.keyDown(c.key), c.exits);
        EXPECT_EQ(heard, c.key);
        EXPECT_EQ(exits, c.exits ? 1 : 0);
        EXPECT_EQ(device.isExitRequested(), c.exits);
    }
}

TEST(DeviceServices, ExitAsksTheHandlerOnceAndKeepAwakeAndAudioModeAreKept)
{
    test::TestRuntime t;
    DeviceServices& device = t.runtime().service<DeviceServices>(t.runtime());
    int exits = 0;
    device.setExitHandler([&] { ++exits; });
    device.exit();
    // A second request does not reach the handler again, so two callers asking to quit still cause
    // one exit.
    device.exit();
    EXPECT_EQ(exits, 1);
    EXPECT_TRUE(t.logContains("exit requested"));

    device.setKeepAwake(true);
    EXPECT_TRUE(device.isKeepAwake());
    device.setKeepAwake(false);
    EXPECT_FALSE(device.isKeepAwake());
    device.setAmbientAudio();
    EXPECT_TRUE(device.isAmbientAudio());
    // rfind with position 0 can match only at the very start, so a result of 0 means that the
    // version text begins with this prefix.
    EXPECT_EQ(DeviceServices::runtimeVersion().rfind("SDL 2.", 0), 0U);
}

TEST(DeviceServices, OneAccelerometerServesEveryCallerAndTakesScriptedTilts)
{
    test::TestRuntime t;
    DeviceOptions options;
    options.simulateAccelerometer = true;
    DeviceServices device(t.runtime(), options);
    const auto accelerometer = device.accelerometer();
    ASSERT_NE(accelerometer, nullptr);
    // Callers share one object, so a tilt injected through one pointer reaches listeners that were
    // added through another.
    EXPECT_EQ(device.accelerometer(), accelerometer);

    double seen = 0.0;
    const auto connection =
        accelerometer->onUpdate([&seen](AccelerometerEvent& event) { seen = event.accelerationX(); });
    accelerometer->inject(0.25, 0.0, 1.0);
    // No interval is requested here, so the test only relies on at least one update arriving
    // within 100 ms.
    t.advance(100);
    EXPECT_DOUBLE_EQ(seen, 0.25);
}

} // namespace
} // namespace pf
