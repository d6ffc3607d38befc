/*
 * Checks how command line arguments and environment variables become a Settings value, or an error
 * message when one is wrong. The tests pass the arguments as a list and the environment as a
 * function, so parsing never depends on the variables of the machine that runs them. The first two
 * tests are tables of accepted and refused input; the others cover the choice of the random seed,
 * with a fake entropy source and captured log, the real entropy source, and the help text.
 */
#include "platform/frontend/Settings.hpp"

#include "platform/core/Log.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace pf {
namespace {

using Variables = std::map<std::string, std::string>;

// The returned function owns its copy of the map, so it stays usable after the caller's table is
// gone. A name that is not in the map gives nullopt, which is different from a variable set to an
// empty string.
Settings::Environment environmentOf(Variables variables)
{
    return [variables = std::move(variables)](const std::string& name) -> std::optional<std::string> {
        auto found = variables.find(name);
        if (found == variables.end()) {
            return std::nullopt;
        }
        return found->second;
    };
}

TEST(Settings, FlagBeatsEnvironmentBeatsDefault)
{
    struct Case {
        const char* name;
        std::vector<std::string> args;
        Variables variables;
        // A plain function pointer is enough because the checks capture nothing.
        void (*check)(const Settings&);
    };
    // Flags are given both as two arguments and joined with an equals sign, and the two forms can
    // be mixed: "--frames 5 --frames=7" gives 7. A switch alone means on, but may carry a value,
    // so "--headless=off" can undo a variable set to 1.
    const Case cases[] = {
        {"defaults",
         {},
         {},
         [](const Settings& s) {
             EXPECT_EQ(s.dataFolder, "data");
             EXPECT_TRUE(s.storeFolder.empty());
             EXPECT_EQ(s.window, (PixelSize{960, 640}));
             // The optional settings stay empty when not given, so later code can tell "not set"
             // from a real value such as a seed of 0.
             EXPECT_FALSE(s.screen);
             EXPECT_FALSE(s.headless);
             EXPECT_FALSE(s.frames);
             EXPECT_FALSE(s.seed);
             EXPECT_FALSE(s.focusLossDeactivates);
             EXPECT_TRUE(s.audio.empty());
             EXPECT_FALSE(s.simulateAccelerometer);
             EXPECT_FALSE(s.fullRedraw);
             EXPECT_FALSE(s.checkRedraw);
         }},
        {"environment over default",
         {},
         {{"PELMO_DATA", "/d"}, {"PELMO_SCREEN", "2048x1536"}, {"PELMO_HEADLESS", "yes"}},
         [](const Settings& s) {
             EXPECT_EQ(s.dataFolder, "/d");
             EXPECT_EQ(s.screen, (PixelSize{2048, 1536}));
             EXPECT_TRUE(s.headless);
         }},
        {"flag over environment",
         {"--data", "/flag", "--screen=1024x768", "--headless=off"},
         {{"PELMO_DATA", "/env"}, {"PELMO_SCREEN", "2048x1536"}, {"PELMO_HEADLESS", "1"}},
         [](const Settings& s) {
             EXPECT_EQ(s.dataFolder, "/flag");
             EXPECT_EQ(s.screen, (PixelSize{1024, 768}));
             EXPECT_FALSE(s.headless);
         }},
        {"the last flag wins", {"--frames", "5", "--frames=7"}, {}, [](const Settings& s) { EXPECT_EQ(s.frames, 7); }},
        {"simulated device",
         {"--os", "iPad", "--screen", "2048x1536", "--dpi", "264", "--lang", "es", "--app-version", "2.1.0"},
         {},
         [](const Settings& s) {
             EXPECT_EQ(s.os, "iPad");
             EXPECT_EQ(s.dpi, 264.0);
             EXPECT_EQ(s.language, "es");
             EXPECT_EQ(s.appVersion, "2.1.0");
         }},
        {"headless run",
         {"--headless", "--script", "a.txt", "--shots", "out", "--max-seconds", "2.5", "--seed", "18446744073709551615",
          "--audio", "sdl"},
         {},
         [](const Settings& s) {
             // The script and shots options are accepted here because --headless is given too; the
             // next test shows them refused without it.
             EXPECT_TRUE(s.headless);
             EXPECT_EQ(s.script, "a.txt");
             EXPECT_EQ(s.shots, "out");
             EXPECT_EQ(s.seconds, 2.5);
             // The largest 64-bit unsigned value. Reading the seed through a signed integer or a
             // double would lose it.
             EXPECT_EQ(s.seed, 18446744073709551615u);
             EXPECT_EQ(s.audio, "sdl");
         }},
        {"simulated accelerometer",
         {},
         {{"PELMO_ACCELEROMETER", "sim"}},
         [](const Settings& s) { EXPECT_TRUE(s.simulateAccelerometer); }},
        {"sensor flag over simulation variable",
         {"--accelerometer", "sensor"},
         {{"PELMO_ACCELEROMETER", "sim"}},
         [](const Settings& s) { EXPECT_FALSE(s.simulateAccelerometer); }},
        {"analytics and window",
         {"--collector", "http://127.0.0.1:8080", "--focus-deactivates"},
         {{"PELMO_SITE", "512345"}, {"PELMO_WINDOW", "1136x640"}, {"PELMO_STORE_DIR", "/tmp/s"}},
         [](const Settings& s) {
             EXPECT_EQ(s.collector, "http://127.0.0.1:8080");
             EXPECT_EQ(s.site, "512345");
             EXPECT_EQ(s.window, (PixelSize{1136, 640}));
             EXPECT_EQ(s.storeFolder, "/tmp/s");
             EXPECT_TRUE(s.focusLossDeactivates);
         }},
        {"redraws",
         {"--headless", "--full-redraw"},
         {{"PELMO_CHECK_REDRAW", "on"}},
         [](const Settings& s) {
             // One setting comes from a flag and the other from a variable: the sources are
             // combined setting by setting, not chosen as a whole.
             EXPECT_TRUE(s.fullRedraw);
             EXPECT_TRUE(s.checkRedraw);
         }},
        {"help", {"--help"}, {}, [](const Settings& s) { EXPECT_TRUE(s.help); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto settings = Settings::parse(c.args, environmentOf(c.variables));
        // The value may be read only after success. A failure here ends the whole test, so later
        // cases do not run.
        ASSERT_TRUE(settings.ok()) << settings.error();
        c.check(*settings);
    }
}

TEST(Settings, BadValuesAreRejectedWithAMessage)
{
    struct Case {
        std::vector<std::string> args;
        Variables variables;
        // A part of the expected message, looked for anywhere in the error, so a case can pin the
        // full wording or just the reason.
        std::string message;
    };
    // Several values would pass a loose number parser: "nan" and "inf" are valid floating point
    // text, "1e300" is finite but too large, and "12ax5" starts with digits. "0x100" is read as a
    // width of 0, not as a hexadecimal number. A message names the flag or variable that held the
    // bad value, and the last case shows that a good flag does not hide a bad variable of another
    // setting.
    const Case cases[] = {
        {{"--screen", "2048"}, {}, "--screen: \"2048\" is not a size"},
        {{"--screen", "0x100"}, {}, "is not a size"},
        {{"--window", "99999x100"}, {}, "is not a size"},
        {{"--screen", "12ax5"}, {}, "is not a size"},
        {{"--dpi", "-3"}, {}, "--dpi: \"-3\" is not a positive number"},
        {{"--dpi", "inf"}, {}, "is not a positive number"},
        {{"--frames", "0"}, {}, "--frames: \"0\" is not a positive whole number"},
        {{"--frames", "3.5"}, {}, "is not a positive whole number"},
        {{"--max-seconds", "nan"}, {}, "is not a positive number of seconds"},
        {{"--max-seconds", "1e300"}, {}, "is not a positive number of seconds"},
        {{"--seed", "-1"}, {}, "--seed"},
        {{"--audio", "alsa"}, {}, "is not an audio device"},
        {{"--accelerometer", "keys"}, {}, "--accelerometer: \"keys\" is not an accelerometer mode (sensor or sim)"},
        {{"--headless=maybe"}, {}, "--headless: \"maybe\" is not one of"},
        {{"--collector", "file:///etc/passwd"}, {}, "is not an http or https address"},
        {{"--collector", "http://a b"}, {}, "spaces or control characters"},
        {{"--site", "12a"}, {}, "is not a site number"},
        {{"--lang", "../x"}, {}, "is not a language code"},
        {{"--data", ""}, {}, "must not be empty"},
        {{"--frames"}, {}, "--frames needs a value N"},
        {{"--colour", "red"}, {}, "unknown option \"--colour\""},
        {{"stray"}, {}, "unknown option \"stray\""},
        {{"--script", "a.txt"}, {}, "--script and --shots need --headless"},
        {{"--check-redraw"}, {}, "--check-redraw needs --headless"},
        {{}, {{"PELMO_FRAMES", "many"}}, "PELMO_FRAMES: \"many\" is not a positive whole number"},
        {{"--frames", "4"}, {{"PELMO_SCREEN", "big"}}, "PELMO_SCREEN"},
    };
    for (const Case& c : cases) {
        // The expected message also serves as the case's name in a failure.
        SCOPED_TRACE(c.message);
        auto settings = Settings::parse(c.args, environmentOf(c.variables));
        ASSERT_FALSE(settings.ok());
        EXPECT_NE(settings.error().find(c.message), std::string::npos) << settings.error();
    }
}

// A seed given by the user is used as it is, even 0. Without one, a headless run takes the fixed
// seed 1 and so repeats itself, while a window draws a new seed and logs it.
TEST(Settings, AWindowWithoutASeedDrawsOneFromTheEntropyAndLogsIt)
{
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::uint64_t seed;
        // Also tells whether the entropy source is expected to be called, since drawing and
        // logging go together.
        bool logged;
    };
    constexpr std::uint64_t Drawn = 0x0123456789abcdefULL;
    const Case cases[] = {
        {"window", {}, Drawn, true},
        {"headless", {"--headless"}, 1, false},
        {"window with a seed", {"--seed", "42"}, 42, false},
        {"headless with a seed", {"--headless", "--seed=0"}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto settings = Settings::parse(c.args, environmentOf({}));
        ASSERT_TRUE(settings.ok()) << settings.error();
        std::vector<std::string> infos;
        int draws = 0;
        {
            // The capture lives only in this block, so it has ended before the checks below.
            // Messages of other levels are dropped, and the second callback ignores its text.
            LogCapture capture(
                [&infos](Level level, std::string_view, std::string_view message) {
                    if (level == Level::Info) {
                        infos.emplace_back(message);
                    }
                },
                [](std::string_view) {});
            // The comma expression counts the call and then returns the fixed value, so the test
            // can see both the seed and how often it was drawn.
            EXPECT_EQ(settings->runtimeSeed([&draws] { return ++draws, Drawn; }), c.seed);
        }
        EXPECT_EQ(draws, c.logged ? 1 : 0);
        // Must stop the test on a mismatch, because the next check reads the first message.
        ASSERT_EQ(infos.size(), c.logged ? 1u : 0u);
        if (c.logged) {
            // The seed is logged in decimal as a ready-made option, so the same run can be started
            // again by passing it back.
            EXPECT_NE(infos[0].find("--seed " + std::to_string(Drawn)), std::string::npos) << infos[0];
        }
    }
}

TEST(Settings, TheSystemsEntropyGivesFreshSeeds)
{
    std::set<std::uint64_t> seeds;
    for (int i = 0; i < 8; ++i) {
        seeds.insert(Settings::systemEntropy());
    }
    // A set keeps equal values once, so this fails only if all eight draws are the same; a single
    // repeat is allowed.
    EXPECT_GT(seeds.size(), 1u);
}

TEST(Settings, HelpListsEveryFlagWithItsVariable)
{
    const std::string help = Settings::helpText();
    // The longer entries tie a flag, its value's placeholder and its variable together on one line
    // of the help; the shorter ones only require the name to appear. Only what is listed here is
    // checked, so a new option needs its own entry.
    for (const char* part : {"--data DIR, PELMO_DATA",
                             "--store-dir DIR, PELMO_STORE_DIR",
                             "--lang CODE, PELMO_LANG",
                             "--os TEXT, PELMO_OS",
                             "--screen WxH, PELMO_SCREEN",
                             "--dpi N, PELMO_DPI",
                             "PELMO_APP_VERSION",
                             "PELMO_COLLECTOR",
                             "PELMO_SITE",
                             "PELMO_WINDOW",
                             "PELMO_HEADLESS",
                             "PELMO_SCRIPT",
                             "PELMO_SHOTS",
                             "PELMO_FRAMES",
                             "PELMO_MAX_SECONDS",
                             "PELMO_SEED",
                             "PELMO_FOCUS_DEACTIVATES",
                             "PELMO_AUDIO",
                             "--accelerometer MODE, PELMO_ACCELEROMETER",
                             "--help"}) {
        // A missing part does not stop the loop, so one run reports them all.
        EXPECT_NE(help.find(part), std::string::npos) << part;
    }
}

} // namespace
} // namespace pf
