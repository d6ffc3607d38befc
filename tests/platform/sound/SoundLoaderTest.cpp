/*
 * Covers the way from an MP3 file to a playable sound, first through the decoder alone and then
 * through the mixer's asynchronous load. Loading has two stages that the tests keep apart:
 * waitForLoads() waits for the work to finish, and the callback runs on a later turn. Cancelling a
 * load or destroying the mixer between the two must still suppress the callback. The fixture files
 * are read from a folder fixed at build time.
 */
#include "platform/sound/Mixer.hpp"
#include "platform/sound/Mp3Decoder.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/support/TestRuntime.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>

namespace pf {
namespace {

const std::string kFolder = std::string(PELMO_FIXTURES) + "/sound";

class SoundLoaderTest : public ::testing::Test {
protected:
    Mixer& mixer()
    {
        return rt.runtime().service<Mixer>(rt.runtime(), Mixer::Options{.device = "silent", .dataFolder = kFolder});
    }

    test::TestRuntime rt;
};

// Takes side 0 for left and 1 for right in the interleaved samples, and returns 0 for an empty
// sound.
float peakOf(const Sound& sound, int side)
{
    float peak = 0;
    for (std::int64_t i = 0; i < sound.frameCount(); ++i) {
        peak = std::max(peak, std::fabs(sound.data()[i * 2 + side]));
    }
    return peak;
}

TEST(Mp3Decoder, DecodesToStereoAt44kWhateverTheFileRate)
{
    for (const char* name : {"sine440-44k-stereo.mp3", "sine440-22k-mono.mp3"}) {
        SCOPED_TRACE(name);
        auto decoded = Mp3Decoder::decodeFile(kFolder + "/" + name);
        ASSERT_TRUE(decoded) << decoded.error();
        const Sound& sound = **decoded;
        // 0.2 s at 44100 is 8820 frames for both files, so the 22 kHz one has been resampled. An
        // MP3 codes sound in fixed blocks, and 8820 is no multiple of their 1152 samples, so the
        // padding must be gone as well.
        EXPECT_EQ(sound.frameCount(), 8820);
        EXPECT_DOUBLE_EQ(sound.lengthMs(), 200.0);
        // The tolerance is wide because MP3 is lossy and does not give the amplitude back exactly.
        // The mono file must fill both sides.
        EXPECT_NEAR(peakOf(sound, 0), 0.5, 0.05);
        EXPECT_NEAR(peakOf(sound, 1), 0.5, 0.05);
    }
}

TEST(Mp3Decoder, RefusesAPipeAndAFilePastTheCapUnread)
{
    const test::TempFolder temp("pelmo-sound");
    const auto pipe = temp.path() / "pipe.mp3";
    // Nothing ever writes to this pipe, so a plain blocking open or read of it would hang the
    // test.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const auto big = temp.path() / "big.mp3";
    std::filesystem::copy_file(kFolder + "/sine440-44k-stereo.mp3", big);
    // The file still begins with valid MP3 data and is one byte over the cap, so size is the only
    // ground for refusing it.
    std::filesystem::resize_file(big, Mp3Decoder::MaxFileBytes + 1);

    const auto fromPipe = Mp3Decoder::decodeFile(pipe);
    ASSERT_FALSE(fromPipe);
    EXPECT_EQ(fromPipe.error(), pipe.string() + ": not a regular file");
    const auto fromBig = Mp3Decoder::decodeFile(big);
    ASSERT_FALSE(fromBig);
    EXPECT_NE(fromBig.error().find("over the cap of 2097152 bytes"), std::string::npos) << fromBig.error();
}

TEST(Mp3Decoder, ResamplesLinearlyToTheMixerRate)
{
    const float ramp[] = {0.0f, 0.2f, 0.4f, 0.6f};
    // Doubling the rate turns 4 mono frames into 8 stereo ones. Frame 1 falls halfway between 0.0
    // and 0.2, giving 0.1 on both sides, and frame 7 lies past the last source sample, so it holds
    // 0.6.
    auto sound = Sound::fromSamples(ramp, 22050, 1);
    ASSERT_EQ(sound->frameCount(), 8);
    EXPECT_FLOAT_EQ(sound->data()[2], 0.1f);
    EXPECT_FLOAT_EQ(sound->data()[3], 0.1f);
    EXPECT_FLOAT_EQ(sound->data()[4], 0.2f);
    EXPECT_FLOAT_EQ(sound->data()[14], 0.6f);
}

TEST_F(SoundLoaderTest, LoadCompletesOnALaterTurnWithTheExactLength)
{
    // The optional tells a callback that has not run from one that ran with an error.
    std::optional<Result<SoundPtr>> outcome;
    auto load = mixer().load("sine440-44k-stereo.mp3", [&](Result<SoundPtr> r) { outcome = std::move(r); });
    EXPECT_FALSE(outcome);
    EXPECT_TRUE(load->isPending());
    mixer().waitForLoads();
    EXPECT_FALSE(outcome);
    rt.turn();
    ASSERT_TRUE(outcome);
    ASSERT_TRUE(*outcome) << outcome->error();
    EXPECT_FALSE(load->isPending());

    SoundPtr sound = outcome->value();
    const double length = sound->lengthMs();
    EXPECT_DOUBLE_EQ(length, static_cast<double>(sound->frameCount()) * 1000.0 / 44100.0);
    auto channel = mixer().play(sound);
    // Cancelling a load that has already been delivered must affect neither the sound nor the
    // channel playing it.
    load->cancel();
    bool ended = false;
    channel->setOnEnd([&] { ended = true; });
    // Rounds up to a whole microsecond, so the turn cannot fall just short of the end.
    rt.clock().advanceTo(TimePoint(Duration(static_cast<std::int64_t>(std::ceil(length * 1000.0)))));
    rt.turn();
    EXPECT_TRUE(ended);
}

TEST_F(SoundLoaderTest, CancelledLoadNeverCompletes)
{
    int calls = 0;
    // Each callback adds a different amount, so the total tells which ones ran: 10 means the kept
    // load alone.
    auto cancelled = mixer().load("sine440-22k-mono.mp3", [&](Result<SoundPtr>) { ++calls; });
    auto kept = mixer().load("sine440-44k-stereo.mp3", [&](Result<SoundPtr>) { calls += 10; });
    cancelled->cancel();
    EXPECT_FALSE(cancelled->isPending());
    mixer().waitForLoads();
    rt.turn();
    EXPECT_EQ(calls, 10);
    auto late = mixer().load("sine440-22k-mono.mp3", [&](Result<SoundPtr>) { calls += 100; });
    mixer().waitForLoads();
    // This load has finished its work but not been delivered, and cancelling must still hold the
    // callback back.
    late->cancel();
    rt.turn();
    EXPECT_EQ(calls, 10);
}

TEST_F(SoundLoaderTest, MissingOrCorruptFileFailsOnALaterTurn)
{
    // From the fixture folder "../sound" leads back to that folder itself, so it names something
    // that exists but is no sound file.
    for (const char* name : {"missing.mp3", "corrupt.mp3", "", "../sound"}) {
        SCOPED_TRACE(name);
        std::optional<Result<SoundPtr>> outcome;
        // The returned handle is dropped here, and the callback still runs, so dropping a handle
        // does not cancel its load.
        mixer().load(name, [&](Result<SoundPtr> r) { outcome = std::move(r); });
        mixer().waitForLoads();
        EXPECT_FALSE(outcome);
        rt.turn();
        ASSERT_TRUE(outcome);
        EXPECT_FALSE(*outcome);
    }
}

TEST(SoundLoaderLifetime, MixerDestroyedBeforeItsLoadsAreDeliveredDeliversNothing)
{
    test::TestRuntime rt;
    int calls = 0;
    {
        Mixer mixer(rt.runtime(), Mixer::Options{.device = "silent", .dataFolder = kFolder});
        for (int i = 0; i < 4; ++i) {
            mixer.load("sine440-44k-stereo.mp3", [&](Result<SoundPtr>) { ++calls; });
        }
        mixer.waitForLoads();
    }
    rt.turn();
    EXPECT_EQ(calls, 0);
    Mixer again(rt.runtime(), Mixer::Options{.device = "silent", .dataFolder = kFolder});
    // This load may still be running when the test ends. The mixer is declared after the counter
    // and the runtime, so it is destroyed before them and the callback cannot reach a dead
    // counter.
    again.load("sine440-44k-stereo.mp3", [&](Result<SoundPtr>) { ++calls; });
}

} // namespace
} // namespace pf
