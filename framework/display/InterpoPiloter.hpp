#pragma once

#include "platform/core/Connection.hpp"
#include "platform/display/ColorTransform.hpp"
#include "platform/display/Matrix.hpp"
#include "platform/movie/MovieClip.hpp"

#include <map>
#include <string>
#include <vector>

// A hidden editor component: records once per class the per-frame transform of its child "mcModel" and replays
// it, step by step, on the sibling named targetName. It reports no children, so subtree walks never enter it.
// Frames are numbers from 1 to totalFrames; labels are not supported.
class InterpoPiloter : public pf::MovieClip {
public:
    static constexpr const char* MODEL_NAME = "mcModel";
    struct PilotDesc {
        pf::Matrix matrix;
        pf::ColorTransform colorTransform;
    };

    InterpoPiloter();
    ~InterpoPiloter() override;

    // Recordings by qualified class name, shared by every component of a class.
    static std::map<std::string, std::vector<PilotDesc>>& pilotDescs();

    std::string targetName;
    bool autoPlay = false;
    bool isLoop = true;
    int curFrameIndex = 0;

    // False records the model's motion when the class has no recording yet.
    void setComponentInspectorSetting(bool on);
    bool isFraming() const { return _isFraming; }
    bool isPlaying() const { return _isFraming; }

    int numChildren() const override { return 0; }
    void play() override;
    void stop() override;
    void gotoAndPlay(int frame) override;
    void gotoAndPlay(std::string_view) override {}
    void gotoAndStop(int frame) override;
    void gotoAndStop(std::string_view) override {}
    void nextFrame() override;
    void prevFrame() override;
    int currentFrame() const override { return curFrameIndex + 1; }

protected:
    void onComponentInspectorSetting(bool on) override { setComponentInspectorSetting(on); }
    void onComponentParameter(const std::string& name, const pf::Value& value) override;
    void onConstruct() override;

private:
    std::string recordKey() const;
    void doFrame();
    void onFrame();

    bool _isFraming = false;
    bool m_arrived = false;
    bool m_departed = false;
    pf::Connection m_tick;
    pf::Connection m_added;
    pf::Connection m_removed;
};
