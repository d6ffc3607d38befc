/*
 * Plays music, sound effects and voice lines through the runtime's mixer. The three share one
 * lookup: a sound that is linked, embedded or loaded earlier starts at once, otherwise its file is
 * loaded and the request carries on in the load's callback. Work over time is done by tick
 * handlers that are connected when there is something to fade, time out or lip-sync, and that
 * disconnect themselves when it is done. Callbacks and mouth frame scripts can call back into the
 * manager, so entries are taken out of their lists, or found again by serial, around such calls.
 */
#include "toolkit/soundManager.hpp"

#include "platform/core/Check.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Runtime.hpp"
#include "platform/movie/MovieClip.hpp"
#include "platform/sound/Mixer.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// The position of a segment is sampled at this interval, so a pass can run slightly beyond its end
// before it is cut.
constexpr pf::Duration SegmentPoll = pf::fromMilliseconds(20);
// Walks of the effect list that call more callbacks than this leave the rest for the next frame, so that a chain
// of zero-length effects cannot hold the frame for ever.
constexpr int MaxCallbacksPerWalk = soundManager::MAX_SFX * 8;

// Gives at least one part: "a,,b" becomes "a", "" and "b", and an empty text becomes a single
// empty part. Spaces around commas are kept.
std::vector<std::string> splitCommas(const std::string& text)
{
    std::vector<std::string> parts;
    std::size_t from = 0;
    while (true) {
        std::size_t at = text.find(',', from);
        if (at == std::string::npos) {
            parts.push_back(text.substr(from));
            return parts;
        }
        parts.push_back(text.substr(from, at - from));
        from = at + 1;
    }
}

// One pass from left to right; what a replacement joins together is not searched again. The
// searched text must not be empty, or the position would stop advancing and the loop would not
// end.
void replaceAll(std::string& text, std::string_view from, std::string_view to)
{
    std::string out;
    std::size_t at = 0;
    while (true) {
        std::size_t found = text.find(from, at);
        if (found == std::string::npos) {
            out.append(text, at);
            break;
        }
        out.append(text, at, found - at);
        out.append(to);
        at = found + from.size();
    }
    text = std::move(out);
}

// Seconds from outside: negative, NaN and absurd values count as 0.
double safeSeconds(double s)
{
    // Finite values above 1e7 are cut to 1e7 seconds, which is 1e10 ms and still fits the 64-bit
    // millisecond delay in startWait.
    return std::isfinite(s) && s > 0.0 ? std::min(s, 1e7) : 0.0;
}

} // namespace

soundManager& soundManager::getInstance()
{
    pf::Runtime* runtime = pf::Runtime::current();
    pf::check(runtime != nullptr, "soundManager::getInstance needs a runtime");
    return runtime->service<soundManager>(*runtime);
}

soundManager::soundManager(pf::Runtime& runtime)
    : m_runtime(runtime)
    , m_mixer(runtime.service<pf::Mixer>(runtime))
{
}

soundManager::~soundManager()
{
    // Sound is stopped while the members are still intact; only then is the token released. Load
    // and channel callbacks hold a weak copy of it, and those arriving later find it expired and
    // return without touching the manager.
    destroy();
    m_alive.reset();
}

std::string soundManager::getEmbedName(std::string_view name)
{
    std::string key(name.substr(0, name.find('?')));
    // Keeps only what lies between the first "://" and the next one, or the end of the name.
    if (std::size_t scheme = key.find("://"); scheme != std::string::npos) {
        std::size_t from = scheme + 3;
        std::size_t next = key.find("://", from);
        key = key.substr(from, next == std::string::npos ? std::string::npos : next - from);
    }
    std::replace(key.begin(), key.end(), '\\', '/');
    // Backslashes must already be slashes for these to match, and "../" has to go before "./",
    // which it contains: the other order would turn "../a" into ".a" and finally "_a". The parent
    // folder is not resolved, only the dots are cut.
    replaceAll(key, "../", "");
    replaceAll(key, "./", "");
    std::replace(key.begin(), key.end(), '.', '_');
    return key;
}

pf::SoundPtr soundManager::getEmbedContent(std::string_view key) const
{
    auto it = _embed.find(key);
    return it == _embed.end() ? nullptr : it->second;
}

// A comma-separated name is a list of alternatives, one of which is drawn at random. With "a,b,c"
// a draw of 0.5 gives floor(1.5) = 1, so "b".
std::string soundManager::drawAlternative(const std::string& name)
{
    auto parts = splitCommas(name);
    if (parts.size() == 1) {
        return name;
    }
    auto i = static_cast<std::size_t>(std::floor(m_runtime.random() * static_cast<double>(parts.size())));
    // The bound keeps the index valid even if the draw should reach 1.
    return parts[std::min(i, parts.size() - 1)];
}

// Linked sounds win over embedded ones, and those over loaded files. Name and address differ for
// voices, whose file address is built from the id; music and effects pass the same string twice.
pf::SoundPtr soundManager::findAtOnce(const std::string& name, const std::string& address) const
{
    if (auto linked = m_mixer.library().find(name)) {
        return linked;
    }
    if (auto embedded = getEmbedContent(getEmbedName(name))) {
        return embedded;
    }
    auto it = m_loaded.find(address);
    return it == m_loaded.end() ? nullptr : it->second;
}

pf::SoundLoadPtr soundManager::loadFile(const std::string& address, std::function<void(pf::SoundPtr)> done)
{
    std::weak_ptr<int> alive = m_alive;
    // A successful load is kept in m_loaded for findAtOnce. A failure is passed on as a null sound
    // and not remembered, so a later request can try the file again.
    return m_mixer.load(address, [this, alive, address, done = std::move(done)](pf::Result<pf::SoundPtr> result) {
        if (alive.expired()) {
            return;
        }
        pf::SoundPtr sound;
        if (result.ok()) {
            sound = result.value();
            m_loaded[address] = sound;
        }
        done(sound);
    });
}

pf::SoundChannelPtr soundManager::play(const pf::SoundPtr& sound, double startMs, int loops, double volume)
{
    return m_mixer.play(sound, startMs, loops, volume, 0.0);
}

// Does nothing when the handler is already connected, so callers can arm freely without a step
// running twice per tick.
void soundManager::arm(pf::Connection& handler, void (soundManager::*step)())
{
    if (!handler.connected()) {
        handler = m_runtime.subscribe(pf::FramePhase::Tick, [this, step] { (this->*step)(); });
    }
}

// Music.

void soundManager::playMusic(std::optional<std::string> name, double volume, double start, double end, bool fade,
                             int loops)
{
    if (!name) {
        // Forgetting the id lets the same name be requested again later; otherwise it would be
        // taken for the track already playing.
        vMusicID.reset();
        m_fadeIn.disconnect();
        m_fadeOut.disconnect();
        vNextMusic.reset();
        if (fade) {
            // With no next track and a target of 0, fadeOutMusic ends in silence instead of
            // bringing in another sound.
            vNextVolume = 0.0;
            if (vMusicIsPlaying) {
                arm(m_fadeOut, &soundManager::fadeOutMusic);
            }
        } else {
            stopMusic();
        }
        return;
    }
    std::string drawn = drawAlternative(*name);
    // The drawn name is compared, not the list: while "a" plays, a request for "a,b" is ignored if
    // "a" is drawn and changes track if "b" is. New volume, segment or loop values for the same
    // name are ignored too.
    if (vMusicID && *vMusicID == drawn) {
        return;
    }
    vMusicID = drawn;
    // Has to come before the assignments below, because it also resets the fields that hold the
    // waiting request.
    cancelMusicLoad();
    vMusicVolumeTmp = volume;
    vMusicStartTmp = start;
    vMusicEndTmp = end;
    vMusicFadeTmp = fade;
    vMusicLoopTmp = loops;
    if (auto sound = findAtOnce(drawn, drawn)) {
        playMusicForReal(sound);
        return;
    }
    vMusicTmp = loadFile(drawn, [this](pf::SoundPtr sound) {
        vMusicTmp.reset();
        if (sound) {
            playMusicForReal(sound);
        }
    });
}

void soundManager::cancelMusicLoad()
{
    if (vMusicTmp) {
        vMusicTmp->cancel();
        vMusicTmp.reset();
    }
    vMusicVolumeTmp = 0.0;
    vMusicStartTmp = 0.0;
    vMusicEndTmp = 0.0;
    vMusicFadeTmp = true;
    vMusicLoopTmp = 0;
}

// Starts the sound described by the waiting vMusic...Tmp fields. When a track is playing, either
// the sound is parked in vNextMusic until fadeOutMusic reaches silence, or the old track is cut
// and the new one starts at full volume.
void soundManager::playMusicForReal(const pf::SoundPtr& sound)
{
    vMusicLoop = vMusicLoopTmp;
    vFade = vMusicFadeTmp;
    if (vMusicIsPlaying) {
        if (vMusicChannel) {
            // The outgoing channel must no longer report its end, or it would count as a finished
            // segment pass of the new request.
            vMusicChannel->setOnEnd(nullptr);
        }
        m_fadeIn.disconnect();
        m_fadeOut.disconnect();
        if (vFade) {
            vNextMusic = sound;
            vNextVolume = vMusicVolumeTmp;
            arm(m_fadeOut, &soundManager::fadeOutMusic);
        } else {
            // stopMusic leaves vMusicID alone, which matters here: playMusic has already stored
            // the new track's id in it.
            stopMusic();
            startTrack(sound, vMusicVolumeTmp, false);
        }
        return;
    }
    startTrack(sound, vMusicVolumeTmp, vFade);
}

// Fading starts at volume 0 and leaves the target in vNextVolume for fadeInMusic; otherwise the
// volume applies from the first moment. Reads the segment from the waiting fields and clears them
// at the end, so it must run before anything resets them.
void soundManager::startTrack(const pf::SoundPtr& sound, double volume, bool fade)
{
    vMusic = sound;
    vMusicIsPlaying = true;
    if (fade) {
        vVolume = 0.0;
        vNextVolume = volume;
    } else {
        vVolume = volume;
    }
    double start = vMusicStartTmp;
    double end = vMusicEndTmp;
    // A segment is played one pass at a time and repeated by segmentPassEnded; a whole track
    // leaves its loops to the mixer.
    if (start >= 0.0 && end > 0.0) {
        vMusicStart = start;
        vMusicEnd = std::min(end, sound->lengthMs());
        vMusicChannel = play(sound, start, 1, vVolume);
        // A refused music channel stops everything, effects and voices included.
        if (!vMusicChannel) {
            destroy();
            return;
        }
        // If the requested end lies beyond the sound, the channel's own end closes the pass as
        // well. For a 4000 ms sound, an end of 5000 is cut to 4000 and the end is listened for; an
        // end of 3000 relies on the poll alone.
        if (end > sound->lengthMs()) {
            listenEnd();
        }
        m_segmentPasses = vMusicLoop - 1;
        m_segmentFade = vFade;
        vMusicTimer = m_runtime.callEvery(SegmentPoll, [this] { timerCheck(); });
    } else {
        vMusicStart = -1.0;
        vMusicEnd = -1.0;
        vMusicChannel = play(sound, 0.0, vMusicLoop, vVolume);
        if (!vMusicChannel) {
            destroy();
            return;
        }
    }
    if (fade) {
        arm(m_fadeIn, &soundManager::fadeInMusic);
    }
    vMusicVolumeTmp = 0.0;
    vMusicStartTmp = 0.0;
    vMusicEndTmp = 0.0;
    vMusicFadeTmp = true;
    vMusicLoopTmp = 0;
}

void soundManager::listenEnd()
{
    std::weak_ptr<int> alive = m_alive;
    vMusicChannel->setOnEnd([this, alive] {
        if (!alive.expired()) {
            endOfSound();
        }
    });
}

void soundManager::applyVolume()
{
    if (vMusicChannel) {
        vMusicChannel->setVolume(vVolume);
    }
}

// Adds 1/30 per tick, so going from 0 to 1 takes about 30 ticks.
void soundManager::fadeInMusic()
{
    vVolume += vFadeSpeed;
    if (vVolume >= vNextVolume) {
        vVolume = vNextVolume;
    }
    applyVolume();
    // The exact comparison is reliable because the clamp above copies the target into vVolume.
    if (vVolume == vNextVolume) {
        m_fadeIn.disconnect();
    }
}

// Lowers the volume by 1/30 per tick and acts only at 0: it stops the old channel and its segment
// timer, then either starts vNextMusic silently and hands over to fadeInMusic, or marks the music
// as stopped.
void soundManager::fadeOutMusic()
{
    vVolume = std::max(0.0, vVolume - vFadeSpeed);
    applyVolume();
    if (vVolume > 0.0) {
        return;
    }
    // The segment timer of the old track must go before the channel is replaced, or it would test
    // the new track's position.
    vMusicTimer.disconnect();
    if (vMusicChannel) {
        vMusicChannel->setOnEnd(nullptr);
        vMusicChannel->stop();
    }
    vMusic.reset();
    m_fadeOut.disconnect();
    if (vNextMusic) {
        vMusic = std::move(vNextMusic);
        vNextMusic.reset();
        vMusicStart = -1.0;
        vMusicEnd = -1.0;
        vMusicChannel = play(vMusic, 0.0, DefaultLoops, 0.0);
        if (!vMusicChannel) {
            destroy();
            return;
        }
        arm(m_fadeIn, &soundManager::fadeInMusic);
    } else {
        vMusicIsPlaying = false;
    }
}

void soundManager::timerCheck()
{
    if (vMusicChannel && vMusicChannel->position() >= vMusicEnd) {
        segmentPassEnded(false);
    }
}

void soundManager::endOfSound()
{
    segmentPassEnded(true);
}

// Both ways of ending a pass meet here: the position poll and the channel's own end.
void soundManager::segmentPassEnded(bool fromEndOfSound)
{
    if (vMusicChannel) {
        // The callback is removed first so that stopping the channel cannot report the same pass a
        // second time.
        vMusicChannel->setOnEnd(nullptr);
        vMusicChannel->stop();
    }
    if (vNextMusic) {
        // Cross-fading: the old segment only falls silent; the fade-out brings the next track.
        vMusicTimer.disconnect();
        return;
    }
    // The count is of passes still to start. With loops = 3 it begins at 2, falls to 1 and 0 as
    // the second and third passes start, and the end of the third pass finds 0 and finishes. Loops
    // of 1 or less give a single pass.
    if (m_segmentPasses <= 0) {
        vMusicTimer.disconnect();
        if (m_segmentFade) {
            playMusic(std::nullopt, 1.0, -1.0, -1.0, true);
        } else {
            stopMusic();
        }
        return;
    }
    vMusicChannel = play(vMusic, vMusicStart, 1, vVolume);
    if (!vMusicChannel) {
        destroy();
        return;
    }
    // The replay runs on a new channel, which has no end callback yet.
    if (fromEndOfSound) {
        listenEnd();
    }
    m_segmentPasses -= 1;
}

void soundManager::stopMusic()
{
    vVolume = 0.0;
    vNextVolume = 0.0;
    applyVolume();
    vMusicTimer.disconnect();
    if (vMusicChannel) {
        vMusicChannel->setOnEnd(nullptr);
        vMusicChannel->stop();
    }
    vMusic.reset();
    vNextMusic.reset();
    vMusicIsPlaying = false;
    m_fadeIn.disconnect();
    m_fadeOut.disconnect();
}

// Effects.

soundManager::CallbackId soundManager::playSFX(std::optional<std::string> name, double volume, int loops,
                                               Callback callback, double postWait)
{
    if (!name || name->empty()) {
        clearSFX();
        return 0;
    }
    std::string drawn = drawAlternative(*name);
    // Effects still loading count against the cap.
    if (static_cast<int>(vSFXTab.size() + m_pendingSfx.size()) >= MAX_SFX) {
        return 0;
    }
    CallbackId id = callback ? m_nextCallbackId++ : 0;
    if (auto sound = findAtOnce(drawn, drawn)) {
        startSFX(sound, volume, loops, std::move(callback), postWait, id);
        return id;
    }
    m_pendingSfx.push_back(PendingSfx{drawn, volume, std::move(callback), postWait, loops, id});
    // One decode per file: requests made while it runs wait for the same load.
    if (!m_sfxLoads.contains(drawn)) {
        m_sfxLoads[drawn] = loadFile(drawn, [this, drawn](pf::SoundPtr sound) { sfxLoaded(drawn, sound); });
    }
    return id;
}

void soundManager::sfxLoaded(const std::string& address, const pf::SoundPtr& sound)
{
    m_sfxLoads.erase(address);
    // The stable partition keeps request order on both sides: with a1, b1, a2 waiting and file a
    // loaded, the list becomes b1, a1, a2, and the last two are taken out.
    auto waiting = std::stable_partition(m_pendingSfx.begin(), m_pendingSfx.end(),
                                         [&address](const PendingSfx& pending) { return pending.address != address; });
    // Taken out before any starts, so an effect is not counted as waiting and playing at once. The
    // cap was checked at the request and is not checked again.
    std::vector<PendingSfx> ready(std::make_move_iterator(waiting), std::make_move_iterator(m_pendingSfx.end()));
    m_pendingSfx.erase(waiting, m_pendingSfx.end());
    if (!sound) {
        return;
    }
    for (PendingSfx& done : ready) {
        startSFX(sound, done.volume, done.loops, std::move(done.fun), done.postWait, done.id);
    }
}

// Covers effects that are playing and those still loading. Only the callback goes: the sound plays
// on and keeps its place under the cap.
void soundManager::dropCallback(CallbackId id)
{
    if (id == 0) {
        return;
    }
    for (auto& entry : vSFXTab) {
        if (entry.id == id) {
            entry.vFun = nullptr;
        }
    }
    for (auto& pending : m_pendingSfx) {
        if (pending.id == id) {
            pending.fun = nullptr;
        }
    }
}

// The end is computed from the clock, not reported by the channel. A 1500 ms sound with 2 loops
// and a postWait of 0.5 s ends 1500 * 2 + 500 = 3500 ms from now, and holds its place under the
// cap until then.
void soundManager::startSFX(const pf::SoundPtr& sound, double volume, int loops, Callback fun, double postWait,
                            CallbackId id)
{
    auto channel = play(sound, 0.0, loops, volume);
    if (!channel) {
        pf::log(pf::Level::Warning, "sound", "sound effect dropped: the mixer has no free channel");
        return;
    }
    SfxEntry entry;
    entry.sndChn = std::move(channel);
    entry.sndEndTimer =
        static_cast<double>(m_runtime.timerMs()) + sound->lengthMs() * loops + safeSeconds(postWait) * 1000.0;
    entry.sndVolume = volume;
    entry.vFun = std::move(fun);
    entry.id = id;
    entry.serial = m_nextSerial++;
    vSFXTab.push_back(std::move(entry));
    arm(m_sfxCheck, &soundManager::CheckSFX);
}

// Ends the effects whose time has passed: callback first, then channel and entry. During its
// callback an effect still counts against the cap. Callbacks may start, drop or clear effects, so
// no index or reference is trusted across the call.
void soundManager::CheckSFX()
{
    if (vSFXTab.empty()) {
        m_sfxCheck.disconnect();
        return;
    }
    const double clock = static_cast<double>(m_runtime.timerMs());
    int called = 0;
    std::size_t i = 0;
    while (i < vSFXTab.size()) {
        if (clock < vSFXTab[i].sndEndTimer) {
            ++i;
            continue;
        }
        // The limit is 20 * 8 = 160 per walk. Effects left over keep their entries and callbacks
        // and are handled on the next tick.
        if (++called > MaxCallbacksPerWalk) {
            return;
        }
        std::uint64_t serial = vSFXTab[i].serial;
        // Moved out before the call, so it runs once and survives the list being reallocated or
        // cleared meanwhile. The entry is then set to null explicitly, since a moved-from
        // std::function has no specified content.
        Callback fun = std::move(vSFXTab[i].vFun);
        vSFXTab[i].vFun = nullptr;
        if (fun) {
            fun();
        }
        auto it = std::find_if(vSFXTab.begin(), vSFXTab.end(), [&](const SfxEntry& e) { return e.serial == serial; });
        if (it == vSFXTab.end()) {
            // The callback stopped every effect: the walk ends.
            return;
        }
        // After the erase this index names the following entry, so it is not advanced.
        i = static_cast<std::size_t>(it - vSFXTab.begin());
        it->sndChn->stop();
        vSFXTab.erase(it);
    }
}

void soundManager::clearSFX()
{
    // The list is emptied before the channels are stopped. CheckSFX relies on this too: a callback
    // that clears the effects leaves its serial unfindable, which ends the walk.
    auto entries = std::move(vSFXTab);
    vSFXTab.clear();
    for (auto& entry : entries) {
        entry.sndChn->stop();
    }
    m_sfxCheck.disconnect();
}

// Voices.

void soundManager::playVolumeVoice(std::optional<std::string> line, double volume, MouthClip mouth, int framesWait,
                                   VoiceCallback callback, std::optional<pf::Value> args, double postSilence,
                                   std::string mouthType)
{
    VoiceSequence sequence;
    if (line && !line->empty()) {
        sequence.emplace_back(std::move(*line));
    }
    voiceRequest(std::move(sequence), VoiceRequest{std::move(mouth), volume, framesWait, std::move(callback),
                                                   std::move(args), postSilence, std::move(mouthType)});
}

void soundManager::playVolumeVoice(VoiceSequence line, double volume, MouthClip mouth, int framesWait,
                                   VoiceCallback callback, std::optional<pf::Value> args, double postSilence,
                                   std::string mouthType)
{
    voiceRequest(std::move(line), VoiceRequest{std::move(mouth), volume, framesWait, std::move(callback),
                                               std::move(args), postSilence, std::move(mouthType)});
}

// Consumes the first item of the sequence and hands the rest on. For "a", 0.5, "b": "a" plays with
// the rest stored in its entry, volumeVoiceComplete calls back here with 0.5 and "b", a 500 ms
// wait follows, and its timer calls here once more with "b". The request travels along unchanged.
void soundManager::voiceRequest(VoiceSequence line, VoiceRequest request)
{
    stopVoices();
    if (line.empty()) {
        return;
    }
    // A line still loading would otherwise start on top of the new one.
    if (vSoundTmp) {
        vSoundTmp->cancel();
        vSoundTmp.reset();
    }
    // Stored only after stopVoices, which closes the mouths of the old voices with the previous
    // type.
    vMouthType = request.mouthType;
    if (const double* pause = std::get_if<double>(&line.front())) {
        double seconds = safeSeconds(*pause);
        line.erase(line.begin());
        startWait(seconds, [this, line = std::move(line), request = std::move(request)]() mutable {
            voiceRequest(std::move(line), std::move(request));
        });
        return;
    }
    std::string id = drawAlternative(std::get<std::string>(line.front()));
    line.erase(line.begin());
    std::optional<VoiceSequence> rest;
    if (!line.empty()) {
        rest = std::move(line);
    }
    if (static_cast<int>(vVOTab.size()) >= MAX_VOICES) {
        return;
    }
    // An id of "12" gives "vo/tavi12.mp3". The library and the embed table are searched by the
    // bare id, loaded files by this address.
    std::string address = "vo/tavi" + id + ".mp3";
    if (auto sound = findAtOnce(id, address)) {
        startVoice(sound, std::move(request), std::move(rest));
        return;
    }
    vSoundTmp = loadFile(address, [this, request = std::move(request), rest = std::move(rest)](pf::SoundPtr sound) {
        vSoundTmp.reset();
        if (sound) {
            startVoice(sound, request, rest);
        }
    });
}

void soundManager::stopVoices()
{
    // Emptiness is tested anew each round because clearVolumeVoice moves the mouth clip, whose
    // frame scripts may change the list.
    while (!vVOTab.empty()) {
        clearVolumeVoice(vVOTab.size() - 1);
    }
    m_voiceCheck.disconnect();
    vTimerArray.clear();
    isTalking = false;
}

void soundManager::startVoice(const pf::SoundPtr& sound, VoiceRequest request, std::optional<VoiceSequence> rest)
{
    auto channel = play(sound, 0.0, 1, request.volume);
    if (!channel) {
        destroy();
        return;
    }
    std::weak_ptr<int> alive = m_alive;
    // Serves only to identify the entry. Capturing the shared pointer would make the channel's
    // callback keep its own channel alive.
    const pf::SoundChannel* raw = channel.get();
    channel->setOnEnd([this, alive, raw] {
        if (!alive.expired()) {
            volumeVoiceComplete(raw);
        }
    });
    VoiceEntry entry;
    entry.request = std::move(request);
    entry.sndChn = std::move(channel);
    entry.vVoiceTab = std::move(rest);
    vVOTab.push_back(std::move(entry));
    isTalking = true;
    arm(m_voiceCheck, &soundManager::CheckVolumeVoice);
}

void soundManager::CheckVolumeVoice()
{
    if (vVOTab.empty()) {
        m_voiceCheck.disconnect();
        isTalking = false;
        return;
    }
    // Walks by index and reads the size each round, since showing a mouth label can run scripts
    // that shrink the list.
    for (std::size_t i = 0; i < vVOTab.size(); ++i) {
        VoiceEntry& entry = vVOTab[i];
        if (!entry.request.mc) {
            continue;
        }
        double peaks = entry.sndChn->leftPeak() + entry.sndChn->rightPeak();
        // Scales the summed peaks to the 0..10 range of the mouth labels: peaks of 0.4 give 0.4 *
        // 5 / 0.5 = 4, and a sum of 1 or more gives 10.
        double level = std::min(10.0, peaks * 5.0 / vVolumeMax);
        entry.vVolumeTab.push_back(level);
        entry.vFrame += 1;
        if (entry.vFrame >= entry.request.framesWait) {
            double sum = 0.0;
            for (double v : entry.vVolumeTab) {
                sum += v;
            }
            // Rounds the average to the nearest whole level, so 3.5 shows as 4. With framesWait at
            // 0 or 1 each tick shows its own level.
            int shown = static_cast<int>(std::floor(sum / static_cast<double>(entry.vVolumeTab.size()) + 0.5));
            entry.vVolumeTab.clear();
            entry.vFrame = 0;
            // The label's frame scripts may call the manager: nothing of the entry is used afterwards.
            MouthClip mc = entry.request.mc;
            std::string type = entry.request.mouthType;
            DoVolumeLips(mc, shown, type);
        } else {
            entry.vVolumeTab.push_back(level);
        }
    }
}

// Runs when a voice ends by itself. The order of cases matters: a remaining sequence goes on
// first, and the callback waits until nothing is left of it, delayed by postSilence if that is
// set.
void soundManager::volumeVoiceComplete(const pf::SoundChannel* channel)
{
    auto it =
        std::find_if(vVOTab.begin(), vVOTab.end(), [&](const VoiceEntry& e) { return e.sndChn.get() == channel; });
    if (it == vVOTab.end()) {
        return;
    }
    // Moved out of the list before the mouth or the callback is touched, as either may start or
    // stop voices and invalidate the iterator.
    VoiceEntry entry = std::move(*it);
    vVOTab.erase(it);
    if (entry.request.mc) {
        DoVolumeLips(entry.request.mc, 0, entry.request.mouthType);
    }
    if (entry.vVoiceTab && !entry.vVoiceTab->empty()) {
        updateTalking();
        voiceRequest(std::move(*entry.vVoiceTab), std::move(entry.request));
        return;
    }
    if (entry.request.postSilence > 0.0 && entry.request.fun) {
        startWait(safeSeconds(entry.request.postSilence),
                  [fun = std::move(entry.request.fun), args = std::move(entry.request.args)] { fun(args); });
        updateTalking();
        return;
    }
    if (entry.request.fun) {
        // The talking state is cleared before the callback and not touched after it, so a line
        // started by the callback keeps its own state.
        m_voiceCheck.disconnect();
        isTalking = false;
        entry.request.fun(entry.request.args);
        return;
    }
    updateTalking();
}

// Ends a voice early; the index must be valid. Removing the end callback first means the stop does
// not count as completion: neither the rest of the sequence nor the request's callback runs.
void soundManager::clearVolumeVoice(std::size_t index)
{
    VoiceEntry entry = std::move(vVOTab[index]);
    vVOTab.erase(vVOTab.begin() + static_cast<std::ptrdiff_t>(index));
    entry.sndChn->setOnEnd(nullptr);
    entry.sndChn->stop();
    if (entry.request.mc) {
        DoVolumeLips(entry.request.mc, 0, vMouthType);
    }
}

void soundManager::updateTalking()
{
    if (vVOTab.empty()) {
        m_voiceCheck.disconnect();
        isTalking = false;
    }
}

// Goes to the frame label made of the level's entry and the mouth type: level 4 with type "2"
// gives "AA2". Levels outside 0..10 use "m". The clip must not be null; callers test it.
void soundManager::DoVolumeLips(const MouthClip& mc, int level, const std::string& mouthType)
{
    static const char* const Labels[] = {"m", "m", "s", "w", "AA", "AA", "d", "d", "EY", "EY", "EY"};
    const char* label = level >= 0 && level <= 10 ? Labels[level] : "m";
    mc->gotoAndStop(std::string(label) + mouthType);
}

// Expects seconds already passed through safeSeconds, as rounding NaN or a huge value to an
// integer has no defined result. 0.25 becomes 250 ms.
void soundManager::startWait(double seconds, std::function<void()> fire)
{
    std::uint64_t serial = m_nextSerial++;
    auto delay = pf::fromMilliseconds(static_cast<std::int64_t>(std::llround(seconds * 1000.0)));
    WaitEntry wait;
    wait.serial = serial;
    wait.vTimer = m_runtime.callLater(delay, [this, serial, fire = std::move(fire)] {
        // The function is copied to the stack because erasing the entry drops the timer's
        // connection, which may own this closure. The entry goes first so that the call can start
        // a new wait or clear them all.
        auto call = fire;
        std::erase_if(vTimerArray, [&](const WaitEntry& w) { return w.serial == serial; });
        call();
    });
    vTimerArray.push_back(std::move(wait));
}

// Also the fallback when the mixer refuses a channel for music or a voice. Loaded files and the
// embed table are kept, so later requests for them still start at once.
void soundManager::destroy()
{
    stopVoices();
    clearSFX();
    vMusicIsPlaying = false;
    m_fadeIn.disconnect();
    m_fadeOut.disconnect();
    vMusicTimer.disconnect();
    if (vMusicChannel) {
        vMusicChannel->setOnEnd(nullptr);
        vMusicChannel->stop();
        vMusicChannel.reset();
    }
    vMusic.reset();
    vNextMusic.reset();
    vMusicID.reset();
    if (vSoundTmp) {
        vSoundTmp->cancel();
        vSoundTmp.reset();
    }
    // Effects waiting for these files are dropped without their callbacks.
    for (auto& [address, load] : m_sfxLoads) {
        load->cancel();
    }
    m_sfxLoads.clear();
    m_pendingSfx.clear();
    cancelMusicLoad();
}
