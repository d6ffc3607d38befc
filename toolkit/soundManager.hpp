#pragma once

#include "platform/core/Connection.hpp"
#include "platform/core/Service.hpp"
#include "platform/core/Value.hpp"
#include "platform/sound/Sound.hpp"
#include "platform/sound/SoundChannel.hpp"
#include "platform/sound/SoundLoad.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace pf {
class Mixer;
class MovieClip;
class Runtime;
} // namespace pf

// The app's sound manager: one background track with fades, cross-fades and millisecond segments; up to MAX_SFX
// effects with end callbacks timed by the clock; voice lines that drive a mouth clip. One per runtime
// (getInstance), never shown: its per-frame handlers run on the runtime's frame tick, each armed only while it
// has work. Volumes 0..1; every sound plays centred. A file loads once: later requests for it start at once.
class soundManager final : public pf::Service {
public:
    using Callback = std::function<void()>;
    // Identifies an effect's callback for dropCallback; 0 means none.
    using CallbackId = std::uint64_t;
    // A voice line's callback, given the request's args when they are set.
    using VoiceCallback = std::function<void(const std::optional<pf::Value>& args)>;
    // A step of a voice sequence: a voice id, or a pause in seconds.
    using VoiceItem = std::variant<std::string, double>;
    using VoiceSequence = std::vector<VoiceItem>;
    using MouthClip = std::shared_ptr<pf::MovieClip>;

    static constexpr int MAX_SFX = 20;
    static constexpr int MAX_VOICES = 10;
    static constexpr double vVolumeMax = 0.5;
    static constexpr double vFadeSpeed = 1.0 / 30.0;
    static constexpr int DefaultLoops = 2147483647;

    // The manager of the current runtime, created on first use (with the runtime's Mixer).
    static soundManager& getInstance();

    explicit soundManager(pf::Runtime& runtime);
    ~soundManager() override;
    soundManager(const soundManager&) = delete;
    soundManager& operator=(const soundManager&) = delete;

    // None stops the music (with a fade when fade is true); "" is a name like any other. start and end in ms from
    // the beginning of the sound; a segment needs start >= 0 and end > 0.
    void playMusic(std::optional<std::string> name = std::nullopt, double volume = 1.0, double start = -1.0,
                   double end = -1.0, bool fade = true, int loops = DefaultLoops);
    // None or "" stops every effect without callbacks. postWait in seconds. Returns the id of the callback.
    CallbackId playSFX(std::optional<std::string> name = std::nullopt, double volume = 1.0, int loops = 1,
                       Callback callback = nullptr, double postWait = 0.0);
    // The callback will not be called: for owners that go away before their effect ends.
    void dropCallback(CallbackId id);

    // Stops every voice activity, then says a line (none or "" only stops).
    void playVolumeVoice(std::optional<std::string> line = std::nullopt, double volume = 1.0, MouthClip mouth = nullptr,
                         int framesWait = 0, VoiceCallback callback = nullptr,
                         std::optional<pf::Value> args = std::nullopt, double postSilence = 0.0,
                         std::string mouthType = "");
    // The same with a sequence of voice ids and pauses (an empty one only stops).
    void playVolumeVoice(VoiceSequence line, double volume = 1.0, MouthClip mouth = nullptr, int framesWait = 0,
                         VoiceCallback callback = nullptr, std::optional<pf::Value> args = std::nullopt,
                         double postSilence = 0.0, std::string mouthType = "");
    bool isTalking = false;

    // The embed table: key -> linked sound.
    void setEmbed(std::map<std::string, pf::SoundPtr, std::less<>> embed) { _embed = std::move(embed); }
    // Stops all sound at once; the manager stays usable.
    void destroy();

    // Read-outs of the music state.
    const std::optional<std::string>& musicId() const { return vMusicID; }
    bool isMusicPlaying() const { return vMusicIsPlaying; }
    double musicVolume() const { return vVolume; }
    const pf::SoundChannelPtr& musicChannel() const { return vMusicChannel; }
    std::size_t sfxCount() const { return vSFXTab.size(); }
    // Files being decoded for effects: one per file, however many effects wait for it.
    std::size_t sfxLoadCount() const { return m_sfxLoads.size(); }

    // The embed key of a sound name ("fx/../a.mp3?v=2" -> "fx/a_mp3").
    static std::string getEmbedName(std::string_view name);

protected:
    pf::SoundPtr getEmbedContent(std::string_view key) const;

private:
    struct SfxEntry {
        pf::SoundChannelPtr sndChn;
        double sndEndTimer = 0.0;
        double sndVolume = 0.0;
        Callback vFun;
        CallbackId id = 0;
        std::uint64_t serial = 0;
    };
    struct PendingSfx {
        std::string address;
        double volume = 0.0;
        Callback fun;
        double postWait = 0.0;
        int loops = 0;
        CallbackId id = 0;
    };
    struct VoiceRequest {
        MouthClip mc;
        double volume = 1.0;
        int framesWait = 0;
        VoiceCallback fun;
        std::optional<pf::Value> args;
        double postSilence = 0.0;
        std::string mouthType;
    };
    struct VoiceEntry {
        VoiceRequest request;
        pf::SoundChannelPtr sndChn;
        std::vector<double> vVolumeTab;
        int vFrame = 0;
        std::optional<VoiceSequence> vVoiceTab;
    };
    struct WaitEntry {
        pf::Connection vTimer;
        std::uint64_t serial = 0;
    };

    std::string drawAlternative(const std::string& name);
    // The sound at once (linked, embedded or already loaded), or none.
    pf::SoundPtr findAtOnce(const std::string& name, const std::string& address) const;
    pf::SoundLoadPtr loadFile(const std::string& address, std::function<void(pf::SoundPtr)> done);
    pf::SoundChannelPtr play(const pf::SoundPtr& sound, double startMs, int loops, double volume);
    void arm(pf::Connection& handler, void (soundManager::*step)());

    void playMusicForReal(const pf::SoundPtr& sound);
    void startTrack(const pf::SoundPtr& sound, double volume, bool fade);
    void fadeInMusic();
    void fadeOutMusic();
    void timerCheck();
    void endOfSound();
    void segmentPassEnded(bool fromEndOfSound);
    void listenEnd();
    void stopMusic();
    void applyVolume();
    void cancelMusicLoad();

    // The effects waiting for the file start in request order; a failed load drops them without a call.
    void sfxLoaded(const std::string& address, const pf::SoundPtr& sound);
    // A channel refused by the mixer drops the effect (warned) and leaves every other sound playing.
    void startSFX(const pf::SoundPtr& sound, double volume, int loops, Callback fun, double postWait, CallbackId id);
    void CheckSFX();
    void clearSFX();

    void voiceRequest(VoiceSequence line, VoiceRequest request);
    void stopVoices();
    void startVoice(const pf::SoundPtr& sound, VoiceRequest request, std::optional<VoiceSequence> rest);
    void CheckVolumeVoice();
    void volumeVoiceComplete(const pf::SoundChannel* channel);
    void clearVolumeVoice(std::size_t index);
    void DoVolumeLips(const MouthClip& mc, int level, const std::string& mouthType);
    void startWait(double seconds, std::function<void()> fire);
    void updateTalking();

    pf::Runtime& m_runtime;
    pf::Mixer& m_mixer;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    std::map<std::string, pf::SoundPtr, std::less<>> m_loaded;
    std::map<std::string, pf::SoundPtr, std::less<>> _embed;

    std::optional<std::string> vMusicID;
    pf::SoundPtr vMusic;
    pf::SoundPtr vNextMusic;
    pf::SoundChannelPtr vMusicChannel;
    bool vMusicIsPlaying = false;
    double vVolume = 0.0;
    double vNextVolume = 1.0;
    double vMusicStart = 0.0;
    double vMusicEnd = 0.0;
    int vMusicLoop = 0;
    bool vFade = false;
    pf::Connection vMusicTimer;
    // The running segment's own pass count and fade flag: a later request does not change them.
    int m_segmentPasses = 0;
    bool m_segmentFade = false;
    pf::Connection m_fadeIn;
    pf::Connection m_fadeOut;

    pf::SoundLoadPtr vMusicTmp;
    double vMusicVolumeTmp = 0.0;
    double vMusicStartTmp = 0.0;
    double vMusicEndTmp = 0.0;
    bool vMusicFadeTmp = true;
    int vMusicLoopTmp = 0;

    std::vector<SfxEntry> vSFXTab;
    pf::Connection m_sfxCheck;
    std::vector<PendingSfx> m_pendingSfx;
    std::map<std::string, pf::SoundLoadPtr, std::less<>> m_sfxLoads;
    CallbackId m_nextCallbackId = 1;
    std::uint64_t m_nextSerial = 1;

    std::vector<VoiceEntry> vVOTab;
    pf::Connection m_voiceCheck;
    std::vector<WaitEntry> vTimerArray;
    std::string vMouthType;
    pf::SoundLoadPtr vSoundTmp;
};
