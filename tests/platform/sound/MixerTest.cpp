/*
 * Drives the mixer and its channels on a virtual clock with the silent device, so end times,
 * positions and peaks can be checked exactly and without real waiting. Advancing the clock and
 * running a turn are separate steps: end notices arrive during a turn, never from play() or
 * setOnEnd() itself. Several tests work in the gap between the two, or act from within a notice,
 * to pin down what stop(), replaying and destroying the mixer do there.
 */
#include "platform/sound/Mixer.hpp"

#include "tests/support/TestRuntime.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace pf {
namespace {

SoundPtr constantSound(double ms, float left, float right)
{
    // Rounds to whole frames: at 44100 frames a second, 20 ms is exactly 882 frames, while 0 ms
    // gives an empty sound that is still valid to play.
    const auto frames = static_cast<std::size_t>(std::llround(ms * Sound::SampleRate / 1000.0));
    std::vector<float> samples(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
        samples[i * 2] = left;
        samples[i * 2 + 1] = right;
    }
    return std::make_shared<const Sound>(std::move(samples));
}

class MixerTest : public ::testing::Test {
protected:
    // Repeated calls within a test reach the same mixer, which the tests rely on when they set
    // something through one call and read it through the next.
    Mixer& mixer() { return rt.runtime().service<Mixer>(rt.runtime(), Mixer::Options{.device = "silent"}); }
    // Moves the virtual clock to ms after the start and runs one turn.
    void turnAt(double ms)
    {
        // The clock counts microseconds, so 199.99 ms becomes 199990, which is 10 ticks before a
        // 200 ms end.
        rt.clock().advanceTo(TimePoint(Duration(std::llround(ms * 1000.0))));
        rt.turn();
    }

    test::TestRuntime rt;
};

TEST_F(MixerTest, ChannelEndsOnTheTurnAtItsExactEndTime)
{
    auto channel = mixer().play(constantSound(200, 0.5f, 0.5f));
    ASSERT_TRUE(channel);
    std::vector<double> endedAt;
    channel->setOnEnd([&] { endedAt.push_back(static_cast<double>(rt.clock().now().time_since_epoch().count())); });

    turnAt(100);
    EXPECT_TRUE(channel->isPlaying());
    EXPECT_DOUBLE_EQ(channel->position(), 100.0);
    turnAt(199.99);
    EXPECT_TRUE(endedAt.empty());
    EXPECT_TRUE(channel->isPlaying());
    turnAt(200);
    // The notice records the clock in microseconds, so one entry of 200000 shows that it came once
    // and on the 200 ms turn.
    EXPECT_EQ(endedAt, std::vector<double>{200000.0});
    EXPECT_FALSE(channel->isPlaying());
    EXPECT_DOUBLE_EQ(channel->position(), 200.0);
    EXPECT_EQ(channel->leftPeak(), 0.0);
    turnAt(400);
    EXPECT_EQ(endedAt.size(), 1u);
}

TEST_F(MixerTest, LoopsAndStartOffsetSetPositionAndEnd)
{
    struct Case {
        const char* name;
        double lengthMs;
        double startMs;
        int loops;
        double probeMs;
        double positionAtProbe;
        double endMs;
    };
    // With an offset, each pass plays only the rest of the sound: from 40 of 100 ms a pass lasts
    // 60 ms, so two passes end at 120, and at 70 ms the second pass is 10 ms in, at position 50. A
    // loop count of 0 plays once, a negative offset counts as 0, and an offset past the end leaves
    // nothing to play.
    const Case cases[] = {
        {"once", 100, 0, 1, 50, 50, 100},
        {"loops 0 plays once", 100, 0, 0, 50, 50, 100},
        {"three loops", 100, 0, 3, 250, 50, 300},
        {"offset on each loop", 100, 40, 2, 70, 50, 120},
        {"offset past the end", 100, 150, 1, 0, 100, 0},
        {"negative offset", 100, -30, 1, 30, 30, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestRuntime local;
        auto& mix = local.runtime().service<Mixer>(local.runtime(), Mixer::Options{.device = "silent"});
        // The case times are relative to the start of the channel, so the clock's own starting
        // value is added before advancing.
        const double base = static_cast<double>(toMilliseconds(local.clock().now().time_since_epoch()));
        auto channel = mix.play(constantSound(c.lengthMs, 0.5f, 0.5f), c.startMs, c.loops);
        ASSERT_TRUE(channel);
        int ends = 0;
        channel->setOnEnd([&] { ++ends; });
        auto at = [&](double ms) {
            local.clock().advanceTo(TimePoint(Duration(std::llround((base + ms) * 1000.0))));
            local.turn();
        };
        // A case that ends at 0 has no moment before its end to probe, so it goes straight to the
        // turn that delivers the notice.
        if (c.endMs > 0) {
            at(c.probeMs);
            EXPECT_DOUBLE_EQ(channel->position(), c.positionAtProbe);
            at(c.endMs - 0.01);
            EXPECT_EQ(ends, 0);
        }
        at(c.endMs);
        EXPECT_EQ(ends, 1);
        EXPECT_FALSE(channel->isPlaying());
    }
}

TEST_F(MixerTest, EndNoticeIsNeverDeliveredInsideTheCallThatStartedIt)
{
    // An empty sound is over as soon as it starts, which makes it the hardest case for this rule:
    // the caller still gets time to install its callback before the next turn.
    auto channel = mixer().play(constantSound(0, 0, 0));
    ASSERT_TRUE(channel);
    bool ended = false;
    channel->setOnEnd([&] { ended = true; });
    EXPECT_FALSE(ended);
    rt.turn();
    EXPECT_TRUE(ended);
}

TEST_F(MixerTest, StopEndsAtOnceWithoutNotice)
{
    auto channel = mixer().play(constantSound(200, 0.5f, 0.5f));
    bool ended = false;
    channel->setOnEnd([&] { ended = true; });
    turnAt(50);
    channel->stop();
    // A second stop, and later volume or pan changes, must leave a stopped channel as it is:
    // position stays at 50 and the peaks stay at zero.
    channel->stop();
    EXPECT_FALSE(channel->isPlaying());
    EXPECT_DOUBLE_EQ(channel->position(), 50.0);
    channel->setVolume(0.3);
    channel->setPan(1);
    EXPECT_EQ(channel->rightPeak(), 0.0);
    turnAt(500);
    EXPECT_FALSE(ended);
    EXPECT_DOUBLE_EQ(channel->position(), 50.0);
}

TEST_F(MixerTest, StopAfterTheEndWasMixedButBeforeItsNoticeSuppressesIt)
{
    auto channel = mixer().play(constantSound(100, 0.5f, 0.5f));
    bool ended = false;
    channel->setOnEnd([&] { ended = true; });
    // The clock moves past the 100 ms end without a turn, so the first channel's notice is still
    // undelivered when the next play() and then stop() run.
    rt.clock().advanceTo(TimePoint(Duration(150'000)));
    mixer().play(constantSound(10, 0, 0));
    channel->stop();
    rt.turn();
    EXPECT_FALSE(ended);
}

TEST_F(MixerTest, PeaksFollowVolumeAndPanButNotTheGlobalVolume)
{
    struct Case {
        double volume;
        double pan;
        double left;
        double right;
    };
    // Peaks are absolute values, so the right side's -0.6 reads as 0.6. Pan lowers only the side
    // it moves away from: volume 0.5 with pan -0.5 keeps the left at 0.8 * 0.5 = 0.4 and gives the
    // right 0.6 * 0.5 * 0.5 = 0.15. Values out of range are clamped, and NaN ends up silent.
    const Case cases[] = {
        {1.0, 0.0, 0.8, 0.6}, {0.5, 0.0, 0.4, 0.3},   {1.0, -1.0, 0.8, 0.0}, {1.0, 1.0, 0.0, 0.6},
        {1.0, 0.5, 0.4, 0.6}, {0.5, -0.5, 0.4, 0.15}, {2.0, -3.0, 0.8, 0.0}, {NAN, NAN, 0.0, 0.0},
    };
    // A global volume other than 1 would shift every expected peak below if it leaked into them.
    mixer().setGlobalVolume(0.25);
    // The cases share one clock, so the time keeps growing from case to case instead of restarting
    // at zero.
    double ms = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "volume " << c.volume << " pan " << c.pan);
        auto channel = mixer().play(constantSound(1000, 0.8f, -0.6f), 0, 1, c.volume, c.pan);
        ASSERT_TRUE(channel);
        ms += 40;
        turnAt(ms);
        EXPECT_NEAR(channel->leftPeak(), c.left, 1e-6);
        EXPECT_NEAR(channel->rightPeak(), c.right, 1e-6);
        // Halving what volume() returns also checks that it reads back clamped: volume 2.0 must
        // read as 1.0, so that half of it gives a left peak of 0.4.
        channel->setVolume(channel->volume() / 2);
        ms += 40;
        turnAt(ms);
        EXPECT_NEAR(channel->leftPeak(), c.left / 2, 1e-6);
        channel->stop();
    }
}

TEST_F(MixerTest, PeaksOfASineAreItsAmplitude)
{
    std::vector<float> samples(44100 * 2);
    // At 441 Hz a cycle takes exactly 100 frames, so frame 25 lands on the crest of 0.5. The 33.3
    // ms turn covers more than 14 cycles, so the crest is certain to be among the mixed frames.
    for (std::size_t i = 0; i < samples.size() / 2; ++i) {
        const auto v = static_cast<float>(0.5 * std::sin(2.0 * M_PI * 441.0 * static_cast<double>(i) / 44100.0));
        samples[i * 2] = v;
        samples[i * 2 + 1] = v * 0.5f;
    }
    auto channel = mixer().play(std::make_shared<const Sound>(std::move(samples)));
    turnAt(1000.0 / 30.0);
    EXPECT_NEAR(channel->leftPeak(), 0.5, 1e-3);
    EXPECT_NEAR(channel->rightPeak(), 0.25, 1e-3);
}

TEST_F(MixerTest, GlobalVolumeReadsBackAsAValue)
{
    Mixer& mix = mixer();
    EXPECT_EQ(mix.globalVolume(), 1.0);
    mix.setGlobalVolume(0.4);
    const double saved = mix.globalVolume();
    mix.setGlobalVolume(0);
    EXPECT_EQ(mix.globalVolume(), 0.0);
    mix.setGlobalVolume(saved);
    // Compared with a tolerance, unlike the exact 0 and 1, because 0.4 has no exact binary form
    // and may lose digits if held in single precision.
    EXPECT_NEAR(mix.globalVolume(), 0.4, 1e-6);
    mix.setGlobalVolume(7);
    EXPECT_EQ(mix.globalVolume(), 1.0);
}

TEST_F(MixerTest, EveryMixingChannelBusyGivesNoneUntilOneFrees)
{
    auto sound = constantSound(100, 0.1f, 0.1f);
    std::vector<SoundChannelPtr> channels;
    for (int i = 0; i < MixerEngine::MaxVoices; ++i) {
        channels.push_back(mixer().play(sound));
        ASSERT_TRUE(channels.back());
    }
    EXPECT_FALSE(mixer().play(sound));
    // No turn runs between this stop and the next play(), so stopping has to free the voice at
    // once.
    channels[3]->stop();
    EXPECT_TRUE(mixer().play(sound));
    EXPECT_FALSE(mixer().play(nullptr));
}

TEST_F(MixerTest, ChannelKeepsPlayingAndNotifiesWhenTheCallerDropsIt)
{
    bool ended = false;
    // The returned channel pointer is a temporary that dies at the end of this statement, so the
    // notice can arrive only if the mixer side keeps what it needs alive.
    mixer().play(constantSound(50, 0.1f, 0.1f))->setOnEnd([&] { ended = true; });
    turnAt(50);
    EXPECT_TRUE(ended);
}

TEST_F(MixerTest, StoppingAnotherChannelFromAnEndNoticeCancelsItsNotice)
{
    auto first = mixer().play(constantSound(100, 0.1f, 0.1f));
    auto second = mixer().play(constantSound(100, 0.1f, 0.1f));
    std::vector<std::string> notices;
    // Both sounds end on the same turn, and the first notice stops the second channel before its
    // own notice goes out. Stopping and adjusting the first channel from inside its own notice
    // must also do no harm.
    first->setOnEnd([&] {
        notices.push_back("first");
        second->stop();
        first->stop();
        first->setVolume(0.5);
    });
    second->setOnEnd([&] { notices.push_back("second"); });
    turnAt(100);
    EXPECT_EQ(notices, std::vector<std::string>{"first"});
}

TEST_F(MixerTest, PlayingAgainFromAnEndNoticeStartsANewChannel)
{
    auto sound = constantSound(100, 0.1f, 0.1f);
    int ends = 0;
    SoundChannelPtr current;
    std::function<void()> replay = [&] {
        if (++ends < 3) {
            // This assignment drops the test's hold on the channel whose notice is still running,
            // so delivery has to survive that. The replays start at 100 and 200 ms, and the third
            // end, at 300 ms, starts nothing more.
            current = mixer().play(sound);
            current->setOnEnd(replay);
        }
    };
    current = mixer().play(sound);
    current->setOnEnd(replay);
    turnAt(100);
    turnAt(200);
    turnAt(300);
    EXPECT_EQ(ends, 3);
}

TEST(MixerLifetime, MixerDestroyedFromAnEndNoticeDropsTheRestSafely)
{
    test::TestRuntime rt;
    auto mixer = std::make_unique<Mixer>(rt.runtime(), Mixer::Options{.device = "silent"});
    auto sound = constantSound(100, 0.1f, 0.1f);
    auto first = mixer->play(sound);
    auto second = mixer->play(sound);
    auto third = mixer->play(constantSound(500, 0.1f, 0.1f));
    int notices = 0;
    // Destroys the mixer while it is delivering notices. The second sound ended on the same turn
    // and must stay unannounced, and the third, still playing, must stop.
    first->setOnEnd([&] {
        ++notices;
        mixer.reset();
    });
    second->setOnEnd([&] { ++notices; });
    rt.clock().advanceTo(TimePoint(Duration(100'000)));
    rt.turn();
    EXPECT_EQ(notices, 1);
    EXPECT_FALSE(third->isPlaying());
    // Channel handles may outlive their mixer, so calls on them must stay harmless and report
    // silence.
    third->stop();
    third->setVolume(1);
    EXPECT_EQ(third->leftPeak(), 0.0);
    // Goes past the third sound's 500 ms end to show that no notice was left queued for it.
    rt.clock().advanceTo(TimePoint(Duration(600'000)));
    rt.turn();
    EXPECT_EQ(notices, 1);
}

TEST_F(MixerTest, LinkedSoundsAreFoundByExactNameAndPlay)
{
    mixer().library().add("Clic", constantSound(20, 0.3f, 0.3f));
    EXPECT_FALSE(mixer().library().find("clic"));
    EXPECT_FALSE(mixer().library().find("Clic "));
    auto sound = mixer().library().find("Clic");
    ASSERT_TRUE(sound);
    EXPECT_DOUBLE_EQ(sound->lengthMs(), 20.0);
    auto channel = mixer().play(sound);
    turnAt(10);
    EXPECT_NEAR(channel->leftPeak(), 0.3, 1e-6);
}

TEST_F(MixerTest, DeviceSettingAndAmbientMode)
{
    EXPECT_STREQ(mixer().deviceName(), "silent");
    mixer().setAmbientAudio(true);
    EXPECT_TRUE(mixer().isAmbientAudio());
    EXPECT_TRUE(rt.logContains("ambient audio mode on"));

    test::TestRuntime other;
    // An unknown device name is not fatal: the mixer falls back to the silent device and logs the
    // name it was given.
    Mixer odd(other.runtime(), Mixer::Options{.device = "speaker"});
    EXPECT_STREQ(odd.deviceName(), "silent");
    EXPECT_TRUE(other.logContains("unknown audio device \"speaker\""));
}

} // namespace
} // namespace pf
