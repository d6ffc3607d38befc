/*
 * Replays a recorded motion on a sibling object. The recording steps through the component's own
 * timeline once per class and stores the model child's matrix and colour transform for each frame
 * in a map shared by the whole class. Playback then moves curFrameIndex, from a frame tick or by
 * direct calls, and doFrame copies the step at that index onto the target. The real timeline stays
 * stopped meanwhile; only the index advances.
 */
#include "framework/display/InterpoPiloter.hpp"

#include "platform/core/Runtime.hpp"
#include "platform/events/Event.hpp"

#include <algorithm>

InterpoPiloter::InterpoPiloter()
{
    setVisible(false);
    mcStop();
    m_added = addEventListener(pf::EventType::AddedToStage, [this](pf::Event& event) {
        // Events that come from another target are ignored, and the latch makes autoPlay act on
        // the first arrival only, not on a later return to the stage.
        if (event.target() != this || m_arrived) {
            return;
        }
        m_arrived = true;
        setVisible(false);
        if (autoPlay) {
            play();
        }
    });
    m_removed = addEventListener(pf::EventType::RemovedFromStage, [this](pf::Event& event) {
        if (event.target() != this || !m_arrived || m_departed) {
            return;
        }
        m_departed = true;
        stop();
    });
}

InterpoPiloter::~InterpoPiloter() = default;

std::map<std::string, std::vector<InterpoPiloter::PilotDesc>>& InterpoPiloter::pilotDescs()
{
    static std::map<std::string, std::vector<PilotDesc>> descs;
    return descs;
}

void InterpoPiloter::onConstruct()
{
    setVisible(false);
    mcStop();
}

void InterpoPiloter::onComponentParameter(const std::string& name, const pf::Value& value)
{
    if (name == "targetName") {
        // A value of another type is ignored and the earlier setting stays.
        if (const auto* text = std::get_if<std::string>(&value)) {
            targetName = *text;
        }
    } else if (name == "autoPlay") {
        if (const auto* flag = std::get_if<bool>(&value)) {
            autoPlay = *flag;
        }
    } else if (name == "isLoop") {
        if (const auto* flag = std::get_if<bool>(&value)) {
            isLoop = *flag;
        }
    } else {
        pf::MovieClip::onComponentParameter(name, value);
    }
}

std::string InterpoPiloter::recordKey() const
{
    // Components without a class name all share one recording under this fallback key.
    return className().empty() ? std::string("InterpoPiloter") : className();
}

void InterpoPiloter::setComponentInspectorSetting(bool on)
{
    setVisible(false);
    if (on || pilotDescs().count(recordKey()) != 0) {
        return;
    }
    std::vector<PilotDesc>& record = pilotDescs()[recordKey()];
    for (int frame = mcCurrentFrame();; ++frame) {
        pf::DisplayObjectPtr model = getChildByName(MODEL_NAME);
        // A frame without the model still gets a default step, so that indices keep matching
        // frames: recorded from frame 1, a timeline of 3 frames fills indices 0, 1 and 2.
        record.push_back(model ? PilotDesc{model->matrix(), model->colorTransform()} : PilotDesc{});
        if (frame >= mcTotalFrames()) {
            break;
        }
        mcGotoAndStop(frame + 1);
    }
}

void InterpoPiloter::doFrame()
{
    auto found = pilotDescs().find(recordKey());
    pf::DisplayObjectContainer* owner = parent();
    if (found == pilotDescs().end() || curFrameIndex < 0 || curFrameIndex >= static_cast<int>(found->second.size()) ||
        !owner) {
        return;
    }
    // Looked up by name at each step, so a sibling replaced under the same name is picked up; when
    // there is none, the step is skipped.
    pf::DisplayObjectPtr target = owner->getChildByName(targetName);
    if (!target) {
        return;
    }
    const PilotDesc& step = found->second[static_cast<std::size_t>(curFrameIndex)];
    target->setMatrix(step.matrix);
    target->setColorTransform(step.colorTransform);
}

void InterpoPiloter::play()
{
    if (_isFraming) {
        return;
    }
    pf::Runtime* runtime = pf::Runtime::current();
    if (!runtime) {
        return;
    }
    // Set before connecting, so a second play() while running adds no second tick. The current
    // step is applied at once, and the first tick moves on to the next.
    _isFraming = true;
    m_tick = runtime->onEnterFrame([this] { onFrame(); }, this);
    doFrame();
}

void InterpoPiloter::onFrame()
{
    // With 3 frames the index runs 0, 1, 2; the tick after that returns to 0 when looping, or else
    // stops and leaves the last step on the target.
    if (curFrameIndex + 1 < totalFrames()) {
        ++curFrameIndex;
        doFrame();
    } else if (isLoop) {
        curFrameIndex = 0;
        doFrame();
    } else {
        stop();
    }
}

void InterpoPiloter::stop()
{
    if (_isFraming) {
        _isFraming = false;
        m_tick.disconnect();
    }
}

void InterpoPiloter::gotoAndPlay(int frame)
{
    // Converts the frame number to an index within range: of 3 frames, frame 5 gives 2 and frame 0
    // gives 0. The inner max keeps the upper bound at 0 when there are no frames.
    curFrameIndex = std::clamp(frame - 1, 0, std::max(0, totalFrames() - 1));
    play();
}

void InterpoPiloter::gotoAndStop(int frame)
{
    curFrameIndex = std::clamp(frame - 1, 0, std::max(0, totalFrames() - 1));
    stop();
    doFrame();
}

void InterpoPiloter::nextFrame()
{
    int total = totalFrames();
    if (total > 0) {
        // Wraps from the last frame to the first, whatever isLoop says.
        curFrameIndex = curFrameIndex + 1 >= total ? 0 : curFrameIndex + 1;
        doFrame();
    }
}

void InterpoPiloter::prevFrame()
{
    int total = totalFrames();
    if (total > 0) {
        curFrameIndex = curFrameIndex <= 0 ? total - 1 : curFrameIndex - 1;
        doFrame();
    }
}
