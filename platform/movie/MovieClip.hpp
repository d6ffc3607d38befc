#pragma once

#include "platform/core/Connection.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/movie/ClassDef.hpp"
#include "platform/movie/MovieData.hpp"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pf {

namespace detail {
struct Lineage;
}

// A sprite with a timeline of frames from a movie symbol (a clip made in code has one empty frame). Frames are
// numbered from 1.
//
// A goto is synchronous: inside the call the destination frame's children exist with their transforms, and its
// frame script runs (the scripts of skipped frames do not). A goto to the current frame changes only the play
// state. A frame out of range is clamped to 1..totalFrames; a missing label is a no-op. A playing clip advances
// one frame per frame tick (FramePhase::Timelines) and loops to frame 1 after the last.
//
// A placement that goes on from one frame to the next keeps its object; a placement that starts makes a new one.
// Once code has changed a timeline child's transform, alpha, colour transform or visibility, the timeline leaves
// them alone; a timeline child removed by code is not made again while its placement goes on; children added by
// code stay across frames.
//
// The timeline operations are virtual for subclasses that play something else (bitmaps, recorded motion); the
// mc* operations always act on the clip's own timeline.
class MovieClip : public Sprite {
public:
    // Frame changes nested through frame scripts beyond this depth are dropped with a trace.
    static constexpr int MaxScriptNesting = 32;

    MovieClip();
    ~MovieClip() override;

    DisplayKind kind() const override { return DisplayKind::MovieClip; }

    virtual int currentFrame() const { return m_currentFrame; }
    virtual int totalFrames() const { return mcTotalFrames(); }
    int mcCurrentFrame() const { return m_currentFrame; }
    int mcTotalFrames() const;
    // The last label at or before the current frame, or "".
    std::string currentLabel() const;
    const std::vector<FrameLabel>& labels() const;
    virtual bool isPlaying() const { return m_playing; }

    virtual void play();
    virtual void stop();
    virtual void gotoAndStop(int frame);
    virtual void gotoAndStop(std::string_view label);
    virtual void gotoAndPlay(int frame);
    virtual void gotoAndPlay(std::string_view label);
    // Stop, then one frame on or back; no wrap.
    virtual void nextFrame();
    virtual void prevFrame();
    void mcGotoAndStop(int frame);
    void mcGotoAndStop(std::string_view label);
    void mcStop();

    // Code run when the frame is entered, after the movie's commands for that frame; replaces the code script of
    // that frame (an empty function removes it). The function must not hold this clip strongly.
    void addFrameScript(int frame, std::function<void()> script);

    // A new instance of this clip's class, built by its constructor: frame 1, at the origin, its frame-1 script run.
    DisplayObjectPtr newInstance() const;
    const ClassDefPtr& classDef() const { return m_class; }
    // The symbol of the timeline, or null for a clip made in code.
    const SymbolData* symbol() const;

    // Writes the component parameters: componentInspectorSetting true, each parameter in order, then false.
    void applyComponentParameters(const std::vector<ComponentParam>& params);

protected:
    // Component hooks; the default stores each parameter as a named property.
    virtual void onComponentInspectorSetting(bool /*on*/) {}
    virtual void onComponentParameter(const std::string& name, const Value& value);
    // Called once when the clip is built from its class, after its frame-1 children and their component set-up,
    // before its frame-1 script.
    virtual void onConstruct() {}

private:
    friend class MovieBuilder;

    struct Placed {
        int track = -1;
        std::weak_ptr<DisplayObject> object;
        bool codeOwned = false;
        Matrix matrix;
        ColorTransform color;
        double alpha = 1.0;
        bool visible = true;
    };

    void attachClass(ClassDefPtr def, std::shared_ptr<const detail::Lineage> lineage);
    // Frame-1 children, their set-up and scripts, then onConstruct; the clip's own frame-1 script is left to the
    // caller (runFrameScript).
    void constructTimeline();
    void goTo(int frame, bool playing);
    void enterFrame(int frame);
    void placeFrame(int frame);
    void runFrameScript();
    void runCommand(const ScriptCommand& command);
    void setPlaying(bool playing);
    void onTick();
    int findLabel(std::string_view label) const;
    int insertIndexForDepth(int depth) const;
    void applyState(Placed& placed, DisplayObject& object, const PlacementState& state);

    ClassDefPtr m_class;
    std::shared_ptr<const detail::Lineage> m_lineage;
    int m_currentFrame = 1;
    bool m_playing = true;
    int m_nesting = 0;
    std::uint64_t m_frameSerial = 0;
    std::vector<Placed> m_placed;
    std::map<int, std::function<void()>> m_codeScripts;
    Connection m_tick;
};

using MovieClipPtr = std::shared_ptr<MovieClip>;

} // namespace pf
