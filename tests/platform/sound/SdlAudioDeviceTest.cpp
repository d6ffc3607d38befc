// Opens the SDL audio device; skip with --gtest_filter=-SdlAudioDevice.* (ctest -E SdlAudioDevice) where SDL has
// no audio driver at all.
#include "platform/sound/Mixer.hpp"
#include "tests/support/TestRuntime.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace pf {
namespace {

TEST(SdlAudioDevice, OpensUnderTheDummyDriverAndPlays)
{
    // The final 0 keeps a driver already chosen in the environment, so the dummy driver is only a
    // default.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    test::TestRuntime rt;
    auto mixer = std::make_unique<Mixer>(rt.runtime(), Mixer::Options{.device = "sdl"});
    ASSERT_STREQ(mixer->deviceName(), "sdl");
    // One second looped 100000 times lasts over 27 hours, so the channel cannot end by itself
    // before the mixer is destroyed.
    auto channel = mixer->play(std::make_shared<const Sound>(std::vector<float>(44100 * 2, 0.25f)), 0, 100000);
    ASSERT_TRUE(channel);
    EXPECT_TRUE(channel->isPlaying());
    channel->setPan(-1);
    mixer.reset();
    EXPECT_FALSE(channel->isPlaying());
}

TEST(SdlAudioDevice, FallsBackToTheSilentDeviceWithOneLogLine)
{
    // Override priority makes the hint win over an SDL_AUDIODRIVER variable in the environment.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "no-such-driver", SDL_HINT_OVERRIDE);
    test::TestRuntime rt;
    {
        Mixer mixer(rt.runtime(), Mixer::Options{.device = "sdl"});
        EXPECT_STREQ(mixer.deviceName(), "silent");
        EXPECT_TRUE(mixer.play(std::make_shared<const Sound>(std::vector<float>(200, 0.1f))));
    }
    // Hints are global to the process, so this one is reset before later tests open a device.
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    // The mixer is already gone here, so a line logged while closing would also be counted.
    ASSERT_EQ(rt.logLines().size(), 1u);
    EXPECT_NE(rt.logLines()[0].find("using the silent device"), std::string::npos);
}

} // namespace
} // namespace pf
