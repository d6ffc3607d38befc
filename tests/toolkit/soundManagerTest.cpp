/*
 * Drives the sound manager through music, effects and spoken lines on a silent mixer, with time
 * that moves only when a test advances the runtime. A sound linked in the mixer's library starts
 * within the request itself, while any other name is decoded as a file and takes effect on a later
 * turn. Fades, segment ends, mouth labels and callbacks are then worked out as frames pass. The
 * fixture registers the mixer before the manager is first used, and the tests share no state
 * because each gets a new runtime.
 */
#include "toolkit/soundManager.hpp"

#include "platform/movie/MovieClip.hpp"
#include "platform/sound/Mixer.hpp"
#include "tests/support/TestRuntime.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// Each frame holds two samples, one per channel, so the vector is twice the frame count: at 44100
// frames a second, 100 ms would be 4410 frames and 8820 floats. A length of 0 gives an empty
// sound, which the tests use for effects that are due at once.
pf::SoundPtr constantSound(double ms, float level = 0.1f)
{
    const auto frames = static_cast<std::size_t>(std::llround(ms * pf::Sound::SampleRate / 1000.0));
    return std::make_shared<const pf::Sound>(std::vector<float>(frames * 2, level));
}

// A mouth clip that records the labels it is sent to.
class RecordingMouth : public pf::MovieClip {
public:
    // The base class is not called, so the clip never moves. Repeated labels are kept too, which
    // lets a test count how often the mouth was addressed.
    void gotoAndStop(std::string_view label) override { labels.emplace_back(label); }
    using pf::MovieClip::gotoAndStop;
    std::vector<std::string> labels;
};

class SoundManagerTest : public ::testing::Test {
protected:
    SoundManagerTest()
    {
        // The data folder is where plain file names such as tone.mp3 are looked up, so the tests
        // load fixtures without giving full paths.
        rt.runtime().service<pf::Mixer>(
            rt.runtime(), pf::Mixer::Options{.device = "silent", .dataFolder = PELMO_FIXTURES "/toolkit"});
    }
    pf::Mixer& mixer() { return *rt.runtime().findService<pf::Mixer>(); }
    soundManager& sm() { return soundManager::getInstance(); }
    // Puts a sound in the library, so that a request for this name starts within the call and
    // needs no deliverLoads.
    void link(const std::string& name, double ms, float level = 0.1f)
    {
        mixer().library().add(name, constantSound(ms, level));
    }
    // Lets the decoder finish and delivers its outcomes.
    void deliverLoads()
    {
        // Both steps are needed, in this order: waiting only completes the decoding, and the
        // manager learns the outcome during the turn that follows.
        mixer().waitForLoads();
        rt.turn();
    }
    double now() { return static_cast<double>(rt.runtime().timerMs()); }

    pf::test::TestRuntime rt;
};

// The volumes a fade passes through, computed as the manager steps them.
std::vector<double> fadeSteps(double from, double to)
{
    // With a step of 0.3, going from 0 to 1 gives 0.3, 0.6, 0.9 and 1: the last step is cut short
    // so that the loop meets its target exactly. Downward steps are cut at 0 rather than at the
    // target, so callers use this direction for fades to silence. Equal ends give an empty list,
    // and the size is the number of ticks a fade takes.
    std::vector<double> steps;
    double v = from;
    while (v != to) {
        v = to > from ? std::min(v + soundManager::vFadeSpeed, to) : std::max(0.0, v - soundManager::vFadeSpeed);
        steps.push_back(v);
    }
    return steps;
}

TEST_F(SoundManagerTest, GetInstanceIsTheRuntimesOneManager)
{
    EXPECT_EQ(&soundManager::getInstance(), &sm());
    EXPECT_EQ(&soundManager::getInstance(), rt.runtime().findService<soundManager>());
}

TEST_F(SoundManagerTest, EmbedNames)
{
    // Dots become underscores, backslashes become slashes, and a scheme and a query are dropped.
    // Parent steps are deleted as text, not resolved, so "fx/../a" keeps its fx. With two scheme
    // marks, the part between them is the result. In "....//x", deleting "../" leaves "../x",
    // deleting "./" from that leaves ".x", and the dot then turns into "_x".
    struct Case {
        const char* name;
        const char* key;
    } cases[] = {
        {"Musique2.mp3", "Musique2_mp3"},
        {"fx/../a.mp3?v=2", "fx/a_mp3"},
        {"http://host/snd/a.mp3", "host/snd/a_mp3"},
        {"a://b://c", "b"},
        {"fx\\.\\b.mp3", "fx/b_mp3"},
        {"....//x", "_x"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(soundManager::getEmbedName(c.name), c.key);
    }
}

TEST_F(SoundManagerTest, CrossFadeFadesOutToSilenceThenFadesTheNextTrackIn)
{
    link("a", 60000);
    link("b", 60000);
    sm().playMusic("a");
    auto first = sm().musicChannel();
    ASSERT_TRUE(first);
    // A faded track starts at once but silent; its first audible volume comes with the next tick.
    EXPECT_EQ(first->volume(), 0.0);
    for (double expected : fadeSteps(0.0, 1.0)) {
        rt.tick();
        EXPECT_NEAR(first->volume(), expected, 1e-6);
    }

    // The same name again changes nothing, not even the volume.
    sm().playMusic("a", 0.2);
    // Three ticks would be enough for a fade toward 0.2 to show if the repeated request had
    // started one.
    rt.tick(3);
    EXPECT_EQ(sm().musicChannel(), first);
    EXPECT_EQ(first->volume(), 1.0);

    sm().playMusic("b", 0.5);
    // The manager takes the new name at the request, although the old channel goes on until its
    // fade is over.
    EXPECT_EQ(sm().musicId(), "b");
    for (double expected : fadeSteps(1.0, 0.0)) {
        // Checked before each tick: the old channel stays current up to the tick that brings it to
        // 0, and that same tick stops it and starts the next track.
        EXPECT_EQ(sm().musicChannel(), first);
        rt.tick();
        EXPECT_NEAR(first->volume(), expected, 1e-6);
    }
    auto second = sm().musicChannel();
    ASSERT_NE(second, first);
    EXPECT_FALSE(first->isPlaying());
    EXPECT_EQ(second->volume(), 0.0);
    EXPECT_NEAR(second->position(), 0.0, 1e-9);
    for (double expected : fadeSteps(0.0, 0.5)) {
        rt.tick();
        EXPECT_NEAR(second->volume(), expected, 1e-6);
    }
    // More ticks show that the fade ends at the requested volume and does not run on toward 1.
    rt.tick(3);
    EXPECT_NEAR(second->volume(), 0.5, 1e-6);
}

TEST_F(SoundManagerTest, RequestsWithoutFadeAndStops)
{
    link("a", 60000);
    link("b", 60000);
    sm().playMusic("a", 1.0, -1, -1, false);
    auto a = sm().musicChannel();
    EXPECT_EQ(a->volume(), 1.0);
    sm().playMusic("b", 0.4, -1, -1, false);
    auto b = sm().musicChannel();
    EXPECT_FALSE(a->isPlaying());
    EXPECT_NEAR(b->volume(), 0.4, 1e-6);
    // No fade may be left running that would move the volume away from the requested one.
    rt.tick(5);
    EXPECT_NEAR(b->volume(), 0.4, 1e-6);

    // "" is a name: the load fails, the track goes on, and the name is kept so that it is ignored.
    sm().playMusic("");
    // The failure reaches the manager only here. The current channel is left alone, and only the
    // remembered name has changed.
    deliverLoads();
    EXPECT_EQ(sm().musicId(), "");
    EXPECT_TRUE(b->isPlaying());

    // No name with fade: fades out and forgets the name; the same name then plays again.
    sm().playMusic();
    // Having no name is distinct from having the empty name, which was still remembered a moment
    // ago.
    EXPECT_EQ(sm().musicId(), std::nullopt);
    // Exactly as many ticks as the fade has steps, so the channel must have stopped on the last of
    // them.
    rt.tick(static_cast<int>(fadeSteps(0.4, 0.0).size()));
    EXPECT_FALSE(b->isPlaying());
    EXPECT_FALSE(sm().isMusicPlaying());
    sm().playMusic("b", 1.0, -1, -1, false);
    EXPECT_TRUE(sm().musicChannel()->isPlaying());

    // No name without fade: silence at once.
    sm().playMusic(std::nullopt, 1.0, -1, -1, false);
    EXPECT_FALSE(sm().isMusicPlaying());
    // The stopped channel can still be read through musicChannel; only destroy makes that null.
    EXPECT_FALSE(sm().musicChannel()->isPlaying());
}

TEST_F(SoundManagerTest, MusicFileLoadsOnALaterTurnAndAFailedLoadKeepsTheTrack)
{
    link("a", 60000);
    sm().playMusic("a", 1.0, -1, -1, false);
    auto a = sm().musicChannel();
    // This request asks for a fade, yet the old track is not faded down while the file is loading,
    // so a failure costs nothing audible.
    sm().playMusic("missing.mp3");
    deliverLoads();
    EXPECT_EQ(sm().musicChannel(), a);
    EXPECT_TRUE(a->isPlaying());
    EXPECT_EQ(sm().musicId(), "missing.mp3");

    sm().playMusic("tone.mp3", 1.0, -1, -1, false);
    // Until the decoded sound is delivered, the old track remains the current one, even for a
    // request without a fade.
    EXPECT_EQ(sm().musicChannel(), a);
    deliverLoads();
    EXPECT_NE(sm().musicChannel(), a);
    EXPECT_FALSE(a->isPlaying());
    EXPECT_TRUE(sm().musicChannel()->isPlaying());
}

TEST_F(SoundManagerTest, SegmentPasses)
{
    // Start and end are in milliseconds. The first case plays 200 ms three times, 600 ms in all.
    // In the last, the end lies past the sound, so each pass lasts from 100 to 250, and two take
    // 300 ms. Every case fits into the 1000 ms that the loop below advances.
    struct Case {
        const char* name;
        double length, start, end;
        int loops;
        int passes;
    } cases[] = {
        {"polled", 1000, 100, 300, 3, 3},
        {"loops 0 is one pass", 1000, 100, 300, 0, 1},
        {"end beyond the sound", 250, 100, 500, 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        link(c.name, c.length);
        sm().playMusic(c.name, 1.0, c.start, c.end, false, c.loops);
        std::vector<pf::SoundChannelPtr> channels{sm().musicChannel()};
        EXPECT_NEAR(channels[0]->position(), c.start, 1e-6);
        for (int step = 0; step < 200; ++step) {
            rt.advance(5);
            // Each pass plays on a channel of its own, so counting the changes of channel counts
            // the passes.
            if (sm().musicChannel() && sm().musicChannel() != channels.back()) {
                channels.push_back(sm().musicChannel());
            }
        }
        EXPECT_EQ(static_cast<int>(channels.size()), c.passes);
        EXPECT_FALSE(sm().isMusicPlaying());
        // Running out of passes does not forget the name; only the playing stops.
        EXPECT_EQ(sm().musicId(), c.name);
        // Clears the name and the channel, so the next case starts from nothing.
        sm().destroy();
    }
}

TEST_F(SoundManagerTest, CrossFadeFromASegmentStillStartsTheNewTrack)
{
    // The segment's passes end during the fade-out: they fall silent, never replay nor drop the next track.
    for (const int loops : {1, 1000}) {
        SCOPED_TRACE(loops);
        link("seg", 1000);
        link("b", 60000);
        // The segment is 100 ms long and starts at full volume, so the fade to the next track
        // begins while it still has passes to run or is about to end.
        sm().playMusic("seg", 1.0, 0, 100, false, loops);
        sm().playMusic("b");
        std::vector<pf::SoundChannelPtr> channels{sm().musicChannel()};
        // One tick more than the fade has steps, so that the change of track is certainly
        // included.
        for (std::size_t step = 0; step <= fadeSteps(1.0, 0.0).size(); ++step) {
            rt.tick();
            if (sm().musicChannel() && sm().musicChannel() != channels.back()) {
                channels.push_back(sm().musicChannel());
            }
        }
        // At most the old channel and the new one; a replayed pass would have added a third.
        EXPECT_LE(channels.size(), 2u) << "the old segment played again";
        ASSERT_TRUE(sm().musicChannel());
        EXPECT_TRUE(sm().musicChannel()->isPlaying());
        EXPECT_TRUE(sm().isMusicPlaying());
        EXPECT_EQ(sm().musicId(), "b");
        rt.advance(2000);
        EXPECT_NEAR(sm().musicChannel()->volume(), 1.0, 1e-6);
        // After 2000 ms the new track must be well past 1500, which shows that it was not
        // restarted on the way.
        EXPECT_GT(sm().musicChannel()->position(), 1500.0);
        sm().destroy();
    }
}

TEST_F(SoundManagerTest, EffectCallbackComesAtTheFirstFrameAtOrAfterItsEndTime)
{
    // Lengths are in milliseconds and the wait after them in seconds. The second case is due after
    // 2 x 100 + 500 = 700 ms. With 0 loops the length counts for nothing and only the 300 ms of
    // waiting remain.
    struct Case {
        double length;
        int loops;
        double postWait;
    } cases[] = {{100, 1, 0}, {100, 2, 0.5}, {100, 0, 0.3}, {40, 3, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.length) + " x" + std::to_string(c.loops));
        link("fx", c.length);
        const double end = now() + c.length * c.loops + c.postWait * 1000;
        double firedAt = -1;
        sm().playSFX(
            "fx", 1.0, c.loops, [&] { firedAt = now(); }, c.postWait);
        double lastFrame = now();
        // Ticks until the callback comes, with a limit of a second past the due time so that a
        // callback that never comes fails the test instead of hanging it.
        while (firedAt < 0 && now() < end + 1000) {
            lastFrame = now();
            rt.tick();
        }
        EXPECT_GE(firedAt, end);
        // The frame before the call was still too early, so together with the check above the call
        // came at the first possible frame.
        EXPECT_LT(lastFrame, end);
        EXPECT_EQ(sm().sfxCount(), 0u);
    }
}

TEST_F(SoundManagerTest, EffectCallbacksMayChainAndStopEverything)
{
    link("zero", 0);
    link("long", 60000);
    std::vector<std::string> calls;
    // Frame numbers are recorded because times alone would not prove that both callbacks ran in
    // one walk over the effects.
    std::vector<std::uint64_t> frames;
    // A's callback starts B, due at once: B is examined in the same walk, in the same frame.
    sm().playSFX("zero", 1.0, 1, [&] {
        calls.push_back("A");
        frames.push_back(rt.runtime().frameCount());
        sm().playSFX("zero", 1.0, 1, [&] {
            calls.push_back("B");
            frames.push_back(rt.runtime().frameCount());
        });
    });
    rt.tick(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"A", "B"}));
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0], frames[1]);

    // C's callback stops every effect: D, due too, is never called.
    calls.clear();
    sm().playSFX("long");
    sm().playSFX("zero", 1.0, 1, [&] {
        calls.push_back("C");
        // A request without a name stops every effect, here from inside the walk that is calling
        // the callbacks. The walk must cope with its list being emptied under it.
        sm().playSFX();
    });
    sm().playSFX("zero", 1.0, 1, [&] { calls.push_back("D"); });
    rt.tick(2);
    EXPECT_EQ(calls, std::vector<std::string>{"C"});
    EXPECT_EQ(sm().sfxCount(), 0u);

    // destroy inside a callback is safe too.
    sm().playSFX("zero", 1.0, 1, [&] { sm().destroy(); });
    sm().playSFX("zero", 1.0, 1, [&] { calls.push_back("E"); });
    // E was due in the same walk and must not be reached once destroy has cleared the effects.
    rt.tick(2);
    EXPECT_EQ(calls, std::vector<std::string>{"C"});
}

TEST_F(SoundManagerTest, TwentyEffectsAtMost)
{
    link("long", 60000);
    for (int i = 0; i < soundManager::MAX_SFX; ++i) {
        sm().playSFX("long");
    }
    bool called = false;
    // An id of 0 means that the request was refused; its callback is discarded with it and does
    // not wait for a free place.
    EXPECT_EQ(sm().playSFX("long", 1.0, 1, [&] { called = true; }), 0u);
    EXPECT_EQ(sm().sfxCount(), 20u);
    // Outlasts the 60000 ms sounds, so all twenty places are free again afterwards.
    rt.advance(61000);
    EXPECT_FALSE(called);
    EXPECT_EQ(sm().sfxCount(), 0u);
    sm().playSFX("long");
    EXPECT_EQ(sm().sfxCount(), 1u);
    // Stopping every effect calls no callback.
    sm().playSFX("long", 1.0, 1, [&] { called = true; });
    // For effects the empty name means stop everything, unlike for music, where it is treated as a
    // name to load.
    sm().playSFX("");
    rt.advance(61000);
    EXPECT_FALSE(called);
}

TEST_F(SoundManagerTest, EffectLoadsNeverCancelEachOtherAndLoadOnce)
{
    int calls = 0;
    sm().playSFX("tone.mp3", 1.0, 1, [&] { ++calls; });
    sm().playSFX("tone.mp3", 1.0, 1, [&] { ++calls; });
    EXPECT_EQ(sm().sfxCount(), 0u);
    // The second request joins the decode already under way, so there is one load with two effects
    // waiting on it.
    EXPECT_EQ(sm().sfxLoadCount(), 1u);
    deliverLoads();
    EXPECT_EQ(sm().sfxLoadCount(), 0u);
    // One outcome starts both waiting effects, each with its own callback.
    EXPECT_EQ(sm().sfxCount(), 2u);
    // Loaded once: the next request starts at once.
    sm().playSFX("tone.mp3", 1.0, 1, [&] { ++calls; });
    EXPECT_EQ(sm().sfxCount(), 3u);
    rt.advance(1000);
    EXPECT_EQ(calls, 3);

    // A failed load is silent and calls nothing.
    sm().playSFX("missing.mp3", 1.0, 1, [&] { ++calls; });
    deliverLoads();
    rt.advance(1000);
    EXPECT_EQ(calls, 3);
}

TEST_F(SoundManagerTest, ARequestMadeDuringADecodeTakesItsOutcome)
{
    // The file is missing for the decode that runs and present for any later one: a request made meanwhile that
    // decoded on its own would leave the sound loaded.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "pelmo-sfx-decode";
    // Leftovers of an earlier run would make the file present too soon.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "tone.mp3").string();
    int calls = 0;
    sm().playSFX(path, 1.0, 1, [&] { ++calls; });
    // The decode is over and has failed, but without a turn the manager has not been told, so for
    // it the load is still under way.
    mixer().waitForLoads();
    std::filesystem::copy_file(PELMO_FIXTURES "/toolkit/tone.mp3", path);
    // The file exists by now. A decode of its own would succeed for this request, whereas joining
    // the pending one makes it fail too.
    sm().playSFX(path, 1.0, 1, [&] { ++calls; });
    deliverLoads();
    EXPECT_EQ(sm().sfxCount(), 0u) << "both waited for the failed decode";
    // The failure is not remembered against the name: a new request tries again and this time
    // finds the file.
    sm().playSFX(path, 1.0, 1, [&] { ++calls; });
    EXPECT_EQ(sm().sfxCount(), 0u) << "nothing was loaded: a new decode starts";
    EXPECT_EQ(sm().sfxLoadCount(), 1u);
    deliverLoads();
    EXPECT_EQ(sm().sfxCount(), 1u);
    std::filesystem::remove_all(folder);
}

TEST_F(SoundManagerTest, EffectsStillLoadingCountAgainstTheCap)
{
    link("long", 60000);
    int calls = 0;
    // Twenty of the requests get a place while waiting for the one decode, and the remaining five
    // are refused.
    for (int i = 0; i < 25; ++i) {
        sm().playSFX("tone.mp3", 1.0, 1, [&] { ++calls; });
    }
    EXPECT_EQ(sm().sfxLoadCount(), 1u);
    // Nothing is sounding yet, but the waiting effects already hold all twenty places, so even a
    // linked sound is refused.
    EXPECT_EQ(sm().playSFX("long", 1.0, 1, [&] { ++calls; }), 0u);
    deliverLoads();
    EXPECT_EQ(sm().sfxCount(), 20u);
    rt.advance(1000);
    EXPECT_EQ(calls, 20);
}

TEST_F(SoundManagerTest, RefusedChannelDropsTheEffectAndTheMusicGoesOn)
{
    link("a", 60000);
    link("fx", 100);
    sm().playMusic("a", 1.0, -1, -1, false);
    ASSERT_TRUE(sm().musicChannel());
    // Every other mixing channel taken.
    std::vector<pf::SoundChannelPtr> held;
    // The mixer returns null when it has no channel left, which ends the loop. The music already
    // has its channel and keeps it.
    while (auto channel = mixer().play(constantSound(60000))) {
        held.push_back(channel);
    }
    bool called = false;
    sm().playSFX("fx", 1.0, 1, [&] { called = true; });
    EXPECT_EQ(sm().sfxCount(), 0u);
    // A refusal by the mixer leaves a warning in the log and no entry in the manager, so the
    // callback can never become due.
    EXPECT_TRUE(rt.logContains("warning sound: sound effect dropped"));
    rt.advance(1000);
    EXPECT_FALSE(called);
    EXPECT_EQ(sm().musicId(), std::optional<std::string>("a"));
    ASSERT_TRUE(sm().musicChannel());
    EXPECT_TRUE(sm().musicChannel()->isPlaying());

    // Stopping a channel gives it back to the mixer, and the next effect then plays and calls back
    // normally.
    held.back()->stop();
    held.pop_back();
    sm().playSFX("fx", 1.0, 1, [&] { called = true; });
    EXPECT_EQ(sm().sfxCount(), 1u);
    rt.advance(1000);
    EXPECT_TRUE(called);
}

TEST_F(SoundManagerTest, DroppedCallbackIsNeverCalled)
{
    link("fx", 100);
    bool called = false;
    auto id = sm().playSFX("fx", 1.0, 1, [&] { called = true; });
    // This effect has no sound yet, but its id is already valid, so its callback can be dropped
    // before the load is delivered.
    auto pending = sm().playSFX("tone.mp3", 1.0, 1, [&] { called = true; });
    EXPECT_NE(id, 0u);
    sm().dropCallback(id);
    sm().dropCallback(pending);
    deliverLoads();
    rt.advance(1000);
    EXPECT_FALSE(called);
}

TEST_F(SoundManagerTest, DestroyStopsEverythingAndStaysUsable)
{
    link("a", 60000);
    link("fx", 60000);
    sm().playMusic("a");
    bool called = false;
    sm().playSFX("fx", 1.0, 1, [&] { called = true; });
    sm().playSFX("tone.mp3", 1.0, 1, [&] { called = true; });
    // Leaves a music load pending besides the effect load, so that destroy is met by both kinds at
    // once.
    sm().playMusic("tone.mp3");
    sm().destroy();
    // Both loads are delivered after destroy, and neither may start a sound or bring back an
    // effect.
    deliverLoads();
    rt.advance(61000);
    EXPECT_FALSE(called);
    EXPECT_FALSE(sm().isMusicPlaying());
    EXPECT_EQ(sm().musicId(), std::nullopt);
    EXPECT_EQ(sm().musicChannel(), nullptr);
    EXPECT_EQ(sm().sfxCount(), 0u);

    // The same manager object goes on working; destroy clears its state and does not end its use.
    sm().playMusic("a", 1.0, -1, -1, false);
    EXPECT_TRUE(sm().musicChannel()->isPlaying());
}

TEST_F(SoundManagerTest, MouthLabelFollowsTheLineLevel)
{
    // Samples of one constant value hold the level steady, so each case settles on one label.
    // Louder levels go from m through s, w, AA and d to EY, and the mouth type is appended: 0.3
    // with type 2 gives d2.
    struct Case {
        float sample;
        std::string mouthType;
        std::string label;
    } cases[] = {
        {0.0f, "", "m"},   {0.05f, "", "m"},  {0.1f, "", "s"},  {0.15f, "", "w"},   {0.2f, "", "AA"},
        {0.25f, "", "AA"}, {0.3f, "2", "d2"}, {0.4f, "", "EY"}, {0.9f, "2", "EY2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sample);
        link("line", 1000, c.sample);
        auto mouth = std::make_shared<RecordingMouth>();
        sm().playVolumeVoice("line", 1.0, mouth, 0, nullptr, std::nullopt, 0, c.mouthType);
        EXPECT_TRUE(sm().isTalking);
        rt.tick(5);
        ASSERT_FALSE(mouth->labels.empty());
        EXPECT_EQ(mouth->labels.back(), c.label);
        // Goes beyond the line's 1000 ms, after which the mouth must have been given the idle
        // label of its own type.
        rt.advance(1100);
        EXPECT_FALSE(sm().isTalking);
        EXPECT_EQ(mouth->labels.back(), "m" + c.mouthType);
    }
}

TEST_F(SoundManagerTest, MouthWindowShowsALabelEveryFramesWait)
{
    link("line", 2000, 0.2f);
    // Waits of 0 and 1 both give a label on every frame, while a wait of 3 gives 12 / 3 = 4 labels
    // in 12 frames.
    struct Case {
        int framesWait;
        std::size_t labelsIn12Frames;
    } cases[] = {{0, 12}, {1, 12}, {3, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.framesWait);
        auto mouth = std::make_shared<RecordingMouth>();
        sm().playVolumeVoice("line", 1.0, mouth, c.framesWait);
        rt.tick(12);
        EXPECT_EQ(mouth->labels.size(), c.labelsIn12Frames);
        sm().playVolumeVoice();
    }
}

TEST_F(SoundManagerTest, SequenceWithPausesCallsBackOnceAtTheEnd)
{
    link("12", 100);
    link("13", 100);
    std::vector<double> calls;
    std::vector<bool> talking;
    sm().playVolumeVoice(
        soundManager::VoiceSequence{0.5, std::string("12"), 0.2, std::string("13")}, 1.0, nullptr, 0,
        [&](const std::optional<pf::Value>& args) { calls.push_back(std::get<double>(*args)); }, pf::Value(7.0), 0.3);
    const double t0 = now();
    double endAt = -1;
    while (now() < t0 + 2000) {
        rt.advance(10);
        // The state is sampled every 10 ms, so the number of true samples measures the time spent
        // talking.
        talking.push_back(sm().isTalking);
        if (!calls.empty() && endAt < 0) {
            endAt = now() - t0;
        }
    }
    EXPECT_EQ(calls, std::vector<double>{7.0});
    // 0.5 s pause, line 12, 0.2 s pause, line 13, 0.3 s of silence.
    EXPECT_NEAR(endAt, 1200, 20);
    EXPECT_FALSE(talking.front());
    EXPECT_FALSE(talking.back());
    // Two lines of 100 ms make 200 ms of talk, or about 20 samples; the pauses and the closing
    // silence do not count.
    EXPECT_NEAR(std::count(talking.begin(), talking.end(), true), 20, 3);
}

TEST_F(SoundManagerTest, VoiceEdgeCases)
{
    link("L", 100);
    int calls = 0;
    auto count = [&](const std::optional<pf::Value>& args) {
        // Neither leaving the argument out nor passing nullopt may turn into a value for the
        // callback.
        EXPECT_FALSE(args.has_value());
        ++calls;
    };
    // A sequence ending with a pause never calls back.
    sm().playVolumeVoice(soundManager::VoiceSequence{std::string("L"), 0.1}, 1.0, nullptr, 0, count);
    rt.advance(500);
    EXPECT_EQ(calls, 0);
    // A line without a mouth is spoken and calls back without arguments.
    sm().playVolumeVoice("L", 1.0, nullptr, 0, count);
    EXPECT_TRUE(sm().isTalking);
    rt.advance(300);
    EXPECT_EQ(calls, 1);

    // The file vo/tavi1.mp3 loads on a later turn; a request without a line does not cancel it.
    auto mouth = std::make_shared<RecordingMouth>();
    sm().playVolumeVoice("1", 1.0, mouth, 0, count, std::nullopt, 0, "2");
    // The manager counts as talking only once the line sounds, not while its file is loading.
    EXPECT_FALSE(sm().isTalking);
    sm().playVolumeVoice();
    deliverLoads();
    EXPECT_TRUE(sm().isTalking);
    // Cut by a request of another type: the idle label of the old type first.
    link("9", 1000);
    sm().playVolumeVoice("9", 1.0, nullptr, 0, nullptr, std::nullopt, 0, "3");
    // The new request brings no mouth, so the last label must have come from ending the old line,
    // with type 2 and not the new type 3.
    EXPECT_EQ(mouth->labels.back(), "m2");
    rt.advance(1200);
    // The line that was cut never calls back, although more than its time has passed.
    EXPECT_EQ(calls, 1);

    // A failed load drops the line and its callback.
    sm().playVolumeVoice("99", 1.0, nullptr, 0, count);
    deliverLoads();
    rt.advance(500);
    EXPECT_EQ(calls, 1);
    // With the load failed, nothing is left waiting, and the manager does not report talk for a
    // line that never sounded.
    EXPECT_FALSE(sm().isTalking);
}

} // namespace
