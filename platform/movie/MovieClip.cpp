/*
 * Plays a symbol's timeline as live display objects. After construction, frame changes run through
 * enterFrame, which raises m_frameSerial, lets placeFrame bring the children in line with the
 * frame and then runs the frame's script. Constructors, listeners and scripts called on the way
 * may send the clip to yet another frame, so placeFrame and runFrameScript compare a saved serial
 * with m_frameSerial and give up when a newer change has taken over. m_placed records which track
 * each timeline child came from and what the timeline last wrote to it.
 */
#include "platform/movie/MovieClip.hpp"

#include "platform/core/Log.hpp"
#include "platform/core/Runtime.hpp"
#include "platform/movie/MovieBuilder.hpp"
#include "platform/movie/MovieLibrary.hpp"
#include "platform/movie/ScriptHookEvent.hpp"

#include <algorithm>

namespace pf {

MovieClip::MovieClip() = default;

MovieClip::~MovieClip() = default;

int MovieClip::mcTotalFrames() const
{
    return m_class && m_class->symbol ? m_class->symbol->frameCount : 1;
}

const SymbolData* MovieClip::symbol() const
{
    return m_class ? m_class->symbol : nullptr;
}

const std::vector<FrameLabel>& MovieClip::labels() const
{
    // Static, since the caller gets a reference that must outlive this call.
    static const std::vector<FrameLabel> none;
    const SymbolData* s = symbol();
    return s != nullptr ? s->labels : none;
}

std::string MovieClip::currentLabel() const
{
    const FrameLabel* best = nullptr;
    for (const FrameLabel& label : labels()) {
        // The list need not be in frame order, so this seeks the highest frame not past the
        // current one. With labels at frames 1 and 10, frame 7 gives the first. The comparison is
        // strict, so of two labels on one frame the earlier in the list wins.
        if (label.frame <= m_currentFrame && (best == nullptr || label.frame > best->frame)) {
            best = &label;
        }
    }
    return best != nullptr ? best->name : std::string();
}

int MovieClip::findLabel(std::string_view label) const
{
    const SymbolData* s = symbol();
    return s != nullptr ? s->labelFrame(label) : 0;
}

void MovieClip::play()
{
    setPlaying(true);
}

void MovieClip::stop()
{
    setPlaying(false);
}

void MovieClip::mcStop()
{
    setPlaying(false);
}

void MovieClip::gotoAndStop(int frame)
{
    goTo(frame, false);
}

void MovieClip::gotoAndPlay(int frame)
{
    goTo(frame, true);
}

void MovieClip::gotoAndStop(std::string_view label)
{
    mcGotoAndStop(label);
}

void MovieClip::gotoAndPlay(std::string_view label)
{
    // Frame 0 means there is no such label; the clip then keeps its play state as well as its
    // frame.
    if (int frame = findLabel(label); frame > 0) {
        goTo(frame, true);
    }
}

void MovieClip::mcGotoAndStop(int frame)
{
    goTo(frame, false);
}

void MovieClip::mcGotoAndStop(std::string_view label)
{
    if (int frame = findLabel(label); frame > 0) {
        goTo(frame, false);
    }
}

void MovieClip::nextFrame()
{
    // On the last frame the target equals the current frame, so the call only stops the clip.
    goTo(std::min(m_currentFrame + 1, mcTotalFrames()), false);
}

void MovieClip::prevFrame()
{
    goTo(std::max(m_currentFrame - 1, 1), false);
}

// Only stores the script: adding one for the current frame does not run it now. The number is not
// checked, and a script for a frame outside the timeline is never looked up.
void MovieClip::addFrameScript(int frame, std::function<void()> script)
{
    if (script) {
        m_codeScripts[frame] = std::move(script);
    } else {
        m_codeScripts.erase(frame);
    }
}

DisplayObjectPtr MovieClip::newInstance() const
{
    if (m_class) {
        return MovieBuilder::create(m_class);
    }
    // A clip without a class gives a plain MovieClip, even when this object is of a subclass.
    return std::make_shared<MovieClip>();
}

void MovieClip::applyComponentParameters(const std::vector<ComponentParam>& params)
{
    // Without parameters the hooks are not called at all, not even the true and false pair.
    if (params.empty()) {
        return;
    }
    onComponentInspectorSetting(true);
    for (const ComponentParam& param : params) {
        onComponentParameter(param.name, param.value);
    }
    onComponentInspectorSetting(false);
}

void MovieClip::onComponentParameter(const std::string& name, const Value& value)
{
    setProperty(name, value);
}

// Has to come before constructTimeline, which reaches the symbol's frame 1 through m_class.
void MovieClip::attachClass(ClassDefPtr def, std::shared_ptr<const detail::Lineage> lineage)
{
    m_class = std::move(def);
    m_lineage = std::move(lineage);
}

void MovieClip::constructTimeline()
{
    m_currentFrame = 1;
    // Calls placeFrame and not enterFrame, so the serial stays as it is and the clip's own script
    // does not run here.
    placeFrame(1);
    onConstruct();
    // m_playing starts out true, so a clip of several frames begins to tick here unless code run
    // during construction has stopped it.
    setPlaying(m_playing);
}

void MovieClip::setPlaying(bool playing)
{
    // The wish to play is kept even when no tick gets connected: a clip of one frame counts as
    // playing without a subscription, and play() can be called again once there is a runtime.
    m_playing = playing;
    if (playing && mcTotalFrames() > 1) {
        // Calling play() on a clip that already ticks keeps the subscription it has.
        if (!m_tick.connected()) {
            Runtime* runtime = this->runtime();
            if (runtime == nullptr) {
                log(Level::Debug, "movie", "no runtime: " + path() + " does not play");
                return;
            }
            m_tick = runtime->subscribe(
                FramePhase::Timelines, [this] { onTick(); }, this);
        }
    } else {
        m_tick.disconnect();
    }
}

void MovieClip::onTick()
{
    std::shared_ptr<MovieClip> self = as<MovieClip>();
    if (!m_playing) {
        return;
    }
    // In a clip of 10 frames, 9 leads to 10 and 10 leads to 1.
    enterFrame(m_currentFrame < mcTotalFrames() ? m_currentFrame + 1 : 1);
    // A script may have dropped the last other holder: free the clip after the frame, not inside its own tick.
    if (self.use_count() == 1) {
        if (Runtime* runtime = Runtime::current()) {
            runtime->releaseLater(std::move(self));
        }
    }
}

void MovieClip::goTo(int frame, bool playing)
{
    frame = std::clamp(frame, 1, mcTotalFrames());
    // Set before the frame is entered, so that a stop or play in the destination's script has the
    // last word.
    setPlaying(playing);
    if (frame != m_currentFrame) {
        // Keeps the clip alive while the new frame's listeners and scripts run, as they may drop
        // the last reference to it.
        std::shared_ptr<MovieClip> self = as<MovieClip>();
        enterFrame(frame);
    }
}

void MovieClip::enterFrame(int frame)
{
    // m_nesting counts this clip's enterFrame calls that are still running. Two frames whose
    // scripts send the clip to each other would recurse without end; the 33rd nested call is
    // dropped and the clip stays on the frame it had reached.
    if (m_nesting >= MaxScriptNesting) {
        log(Level::Warning, "movie",
            path() + ": frame change to " + std::to_string(frame) + " dropped after " +
                std::to_string(MaxScriptNesting) + " nested frame scripts");
        return;
    }
    ++m_nesting;
    // Frame and serial change before any child is touched, so code called from placeFrame sees the
    // new frame and outer calls find their saved serial out of date.
    m_currentFrame = frame;
    ++m_frameSerial;
    placeFrame(frame);
    runFrameScript();
    --m_nesting;
}

// Finds the child index for a new timeline object: that of the lowest timeline child with a
// greater depth, or the top when there is none. With depths 1 and 5 at indices 0 and 1, depth 3
// gives index 1. An equal depth is not greater, so the new object goes above it. Needs a symbol;
// placeFrame returns early without one.
int MovieClip::insertIndexForDepth(int depth) const
{
    const SymbolData& s = *symbol();
    int best = static_cast<int>(children().size());
    for (const Placed& placed : m_placed) {
        DisplayObjectPtr object = placed.object.lock();
        if (object && object->parent() == this && s.tracks[static_cast<std::size_t>(placed.track)].depth > depth) {
            best = std::min(best, getChildIndex(object.get()));
        }
    }
    return best;
}

void MovieClip::applyState(Placed& placed, DisplayObject& object, const PlacementState& state)
{
    // The copies in placed hold what the timeline last wrote, so a difference means that other
    // code changed the object. The mark is not cleared while the placement's entry lives.
    if (!placed.codeOwned && (object.matrix() != placed.matrix || object.colorTransform() != placed.color ||
                              object.alpha() != placed.alpha || object.visible() != placed.visible)) {
        placed.codeOwned = true;
    }
    if (placed.codeOwned) {
        return;
    }
    object.setMatrix(state.matrix);
    object.setColorTransform(state.color);
    object.setAlpha(state.alpha);
    object.setVisible(state.visible);
    // Read back from the object, not copied from state, so that a value the object stores
    // differently is not taken for a change by code at the next frame.
    placed.matrix = object.matrix();
    placed.color = object.colorTransform();
    placed.alpha = object.alpha();
    placed.visible = object.visible();
}

void MovieClip::placeFrame(int frame)
{
    const SymbolData* s = symbol();
    if (s == nullptr) {
        return;
    }
    const std::vector<int>& shown = s->frames[static_cast<std::size_t>(frame - 1)];
    std::uint64_t serial = m_frameSerial;
    // Placements that end here leave, with their objects (unless code moved them elsewhere). The books are
    // settled first: removal notices run listeners, which may send this clip to yet another frame.
    std::vector<Placed> kept;
    std::vector<DisplayObjectPtr> leaving;
    for (Placed& placed : m_placed) {
        if (std::find(shown.begin(), shown.end(), placed.track) != shown.end()) {
            kept.push_back(std::move(placed));
        } else if (DisplayObjectPtr object = placed.object.lock(); object && object->parent() == this) {
            leaving.push_back(std::move(object));
        }
    }
    m_placed = std::move(kept);
    for (const DisplayObjectPtr& object : leaving) {
        // A listener of an earlier removal may already have taken this object out.
        if (object->parent() == this) {
            removeChild(object.get());
        }
        if (serial != m_frameSerial) {
            return;
        }
    }
    std::vector<std::pair<std::shared_ptr<MovieClip>, const TrackData*>> fresh;
    for (int index : shown) {
        const TrackData& track = s->tracks[static_cast<std::size_t>(index)];
        auto it = std::find_if(m_placed.begin(), m_placed.end(), [&](const Placed& p) { return p.track == index; });
        // The entry alone decides that a placement is going on. It stays even when its object is
        // gone, which is what keeps the object from being built again.
        if (it != m_placed.end()) {
            DisplayObjectPtr object = it->object.lock();
            if (object && object->parent() == this) {
                applyState(*it, *object, track.stateAt(frame));
            }
            continue;
        }
        DisplayObjectPtr object = MovieBuilder::buildPlacement(track, *m_class->library, m_lineage);
        if (serial != m_frameSerial) {
            // Building ran code that moved this clip to another frame: that frame has been placed.
            return;
        }
        Placed placed;
        placed.track = index;
        placed.object = object;
        if (object) {
            const PlacementState& state = track.stateAt(frame);
            // Recording the object's present values first makes applyState see no difference, so
            // the placement's state is written over whatever the object's construction set.
            placed.matrix = object->matrix();
            placed.color = object->colorTransform();
            placed.alpha = object->alpha();
            placed.visible = object->visible();
            applyState(placed, *object, state);
            int at = insertIndexForDepth(track.depth);
            // Recorded before addChildAt, so that a frame change started by a listener finds the
            // object in m_placed.
            m_placed.push_back(std::move(placed));
            addChildAt(object, at);
            if (serial != m_frameSerial) {
                // A listener of the addition moved this clip to another frame: that frame has been placed.
                return;
            }
            if (auto clip = std::dynamic_pointer_cast<MovieClip>(object)) {
                fresh.emplace_back(clip, &track);
            }
        } else {
            // An entry without an object keeps the failed build from being tried again on each
            // following frame.
            m_placed.push_back(std::move(placed));
        }
    }
    // Masks are linked after the placing loop, since a mask may come later in the list than the
    // object it covers.
    for (const Placed& placed : m_placed) {
        const TrackData& track = s->tracks[static_cast<std::size_t>(placed.track)];
        DisplayObjectPtr object = placed.object.lock();
        if (!object || track.maskTrack < 0) {
            continue;
        }
        for (const Placed& other : m_placed) {
            if (other.track == track.maskTrack) {
                DisplayObjectPtr mask = other.object.lock();
                if (object->mask() != mask) {
                    object->setMask(mask);
                }
            }
        }
    }
    // All new clips get their parameters before the first of their frame scripts runs, so a script
    // finds its new siblings set up.
    for (auto& [clip, track] : fresh) {
        clip->applyComponentParameters(track->params);
    }
    for (auto& [clip, track] : fresh) {
        // A sibling's script or a component hook may have removed the clip in the meantime.
        if (clip->parent() == this) {
            clip->runFrameScript();
        }
    }
}

void MovieClip::runFrameScript()
{
    std::shared_ptr<MovieClip> self = as<MovieClip>();
    std::uint64_t serial = m_frameSerial;
    int frame = m_currentFrame;
    if (const SymbolData* s = symbol()) {
        for (const ScriptCommand& command : s->scripts[static_cast<std::size_t>(frame - 1)]) {
            runCommand(command);
            // Once the script has sent the clip to another frame, the rest of it no longer applies.
            if (serial != m_frameSerial) {
                return;
            }
        }
    }
    auto code = m_codeScripts.find(frame);
    if (code != m_codeScripts.end()) {
        // A copy, because the script may replace or remove itself through addFrameScript while it
        // runs.
        std::function<void()> script = code->second;
        script();
    }
}

void MovieClip::runCommand(const ScriptCommand& command)
{
    using Op = ScriptCommand::Op;
    switch (command.op) {
    case Op::Stop:
        setPlaying(false);
        break;
    case Op::Play:
        setPlaying(true);
        break;
    case Op::GotoAndStop:
    case Op::GotoAndPlay: {
        int frame = command.label.empty() ? command.frame : findLabel(command.label);
        if (frame > 0) {
            goTo(frame, command.op == Op::GotoAndPlay);
        } else {
            log(Level::Debug, "movie", path() + ": no label '" + command.label + "'");
        }
        break;
    }
    case Op::NextFrame:
        goTo(std::min(m_currentFrame + 1, mcTotalFrames()), false);
        break;
    case Op::PrevFrame:
        goTo(std::max(m_currentFrame - 1, 1), false);
        break;
    case Op::SetProperty:
        setProperty(command.name, command.value);
        break;
    case Op::Hide:
        setVisible(false);
        break;
    case Op::CallHook: {
        DisplayObject* target = this;
        for (int i = 0; i < command.up && target != nullptr; ++i) {
            target = target->parent();
        }
        if (target == nullptr) {
            log(Level::Debug, "movie",
                path() + ": no parent " + std::to_string(command.up) + " for hook '" + command.name + "'");
            break;
        }
        // Keeps the target alive while its listeners run, even if one of them removes it.
        DisplayObjectPtr keep = target->self();
        ScriptHookEvent event(command.name, *this);
        target->dispatchEvent(event);
        break;
    }
    }
}

} // namespace pf
