#pragma once

#include "platform/core/Connection.hpp"
#include "platform/core/Value.hpp"
#include "platform/display/Sprite.hpp"
#include "toolkit/CommandString.hpp"
#include "toolkit/RangeString.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace pf {
class Bitmap;
class Event;
} // namespace pf
class mcToBitmap;
struct puppetObject;

// Shows a converter's bitmaps one frame at a time and plays them like a timeline: frames by number or label,
// range strings with an end mode and an end callback, random play with waits, and the commands the converted
// frames carry. Never interactive. Frame numbers count from 1; the playhead vIndex from 0. With autoClean it
// destroys itself when it leaves the stage (or moves to another parent while on it). Made with create().
class bitmapClip : public pf::Sprite {
public:
    using Params = std::vector<pf::Value>;
    // Called with copies of the parameters given to gotoAndPlay.
    using Callback = std::function<void(const Params& params)>;
    // A whole number, or a text (a number or a label, or a range string for gotoAndPlay).
    using Frame = FrameArgument;

    // A puppet node is passed only by a puppet parent player.
    static std::shared_ptr<bitmapClip> create(std::shared_ptr<mcToBitmap> converter = nullptr,
                                              std::string autoplay = "stop", bool autoClean = true,
                                              std::shared_ptr<puppetObject> puppetNode = nullptr);
    ~bitmapClip() override;

    void changePivotXY(double x = 0.0, double y = 0.0);
    void pause();
    void resume();
    void gotoAndStop(const Frame& frame);
    void gotoAndPlay(const Frame& frame, Callback callback = nullptr, Params params = {});
    // One parameter that is not a list.
    void gotoAndPlay(const Frame& frame, Callback callback, pf::Value param);
    void prevFrame();
    void nextFrame();
    void stop();
    void play();
    int currentFrame() const { return vIndex + 1; }
    // reps: "loop", or a number of ranges to play (negative: endless). Waits in seconds.
    void gotoAndPlayRandom(std::vector<std::string> ranges, std::string reps = "loop", double minWait = 0.0,
                           double randWait = 1.0);
    void stopChildren();
    // Inert afterwards; not taken out of its parent; the converter's bitmaps are left alone.
    void destroy();

    bool vTrace = false;
    int totalFrames = 0;
    std::optional<std::string> vCurrentAnim;
    int vCurrentIndex = -1;
    bool vPuppet = false;
    // Puppet mode: the node played, the root player of the tree, the tree's players by node id (root only), and
    // the mark of a child just added whose depth is still to set. Child players are also reachable as the named
    // property of their parent player (the child's instance name).
    std::shared_ptr<puppetObject> vPuppetObject;
    std::weak_ptr<bitmapClip> vPuppetRoot;
    std::vector<std::shared_ptr<bitmapClip>> vBitmapClipList;
    bool vChangeIndex = false;
    bool isReady() const { return vReady; }
    bool isPlaying() const { return vLoop; }
    bool isPaused() const { return vPause; }
    bool isDestroyed() const { return m_destroyed; }
    const std::shared_ptr<pf::Bitmap>& bitmap() const { return vBitmap; }

    bitmapClip() = default;

private:
    void construct(std::shared_ptr<mcToBitmap> converter, std::string autoplay, bool autoClean,
                   std::shared_ptr<puppetObject> node);
    const LabelMap* labels() const;
    void becomePlain();
    void checkPuppetObject();
    void makePuppet(const std::shared_ptr<puppetObject>& node);
    std::shared_ptr<bitmapClip> makeChild(const std::shared_ptr<puppetObject>& child);
    void updateBitmapClips();
    void armOnce();
    void armOnceFor(const Frame& frame);
    std::vector<std::shared_ptr<bitmapClip>> childPlayers() const;
    std::shared_ptr<bitmapClip> root() const;
    bool converterGone() const;
    int lastIndex() const;
    void checkBitmapObject();
    void updateBitmap();
    void gotoAnims(const std::string& commands);
    void run(const FrameCommand& command);
    void startPlaying();
    void stopPlaying();
    void loop();
    void setCallback(Callback callback, Params params);
    void dropCallback();
    void callBack();
    void dropTimer();
    void startTimer(std::int64_t ms);
    void launchRandomAnim();
    void setRandomTimer();
    bool playRange(const Frame& frame);
    void failLater();
    void onRemovedFromStage(pf::Event& event);
    void traceMissingLabel(const std::string& frame) const;

    std::shared_ptr<pf::Bitmap> vBitmap;
    int vIndex = 0;
    int vStartIndex = 0;
    int vEndIndex = 0;
    std::string vIndexType = "stop";
    std::string vAutoPlay;
    bool vLoop = false;
    double vPivotX = 0.0;
    double vPivotY = 0.0;
    bool vAutoClean = true;
    bool vSmoothing = true;
    Callback vFun;
    Params vFunParams;
    bool vPause = false;
    bool vReady = false;
    std::shared_ptr<mcToBitmap> vBitmapObject;
    int vNBTimes = 0;
    std::vector<std::string> vAnimTab;
    double vWaitMin = 0.0;
    double vWaitMax = 1.0;

    bool m_inert = false;
    bool m_destroyed = false;
    std::uint64_t m_playStarts = 0;
    std::uint64_t m_callbackSerial = 0;
    std::int64_t m_timerMs = 0;
    bool m_timerSet = false;
    pf::Connection vTimer;
    pf::Connection m_loop;
    pf::Connection m_readyCheck;
    pf::Connection m_removed;
    pf::Connection m_failCall;
};
