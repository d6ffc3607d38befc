/*
 * Plays a converted clip, either as one bitmap whose picture changes (plain) or as a tree of child
 * players moved by per-frame matrices (puppet). create() builds a player, which polls its
 * converter on each tick until the conversion has ended. From then on loop() draws the frame at
 * vIndex through updateBitmap() and moves the index on, while the goto, play and stop methods
 * change the range. Drawing a frame can run its commands, which call those same methods again, so
 * state is set before commands run and m_destroyed is tested after. destroy() ends the player for
 * good.
 */
#include "toolkit/bitmapClip.hpp"

#include "platform/core/Log.hpp"
#include "platform/core/Runtime.hpp"
#include "platform/events/Event.hpp"
#include "platform/graphics/Bitmap.hpp"
#include "toolkit/RangeString.hpp"
#include "toolkit/mcToBitmap.hpp"
#include "toolkit/puppetObject.hpp"

#include <algorithm>
#include <cmath>

namespace {

// Frame changes nested through frame commands beyond this depth run no further commands, and one outermost frame
// change runs at most this many command lists in all (commands that fan out would otherwise grow exponentially).
constexpr int MaxCommandDepth = 32;
constexpr int MaxCommandRuns = 1024;
// Shared by all players, because a command on one player can change the frame of another, whose
// commands then nest inside the first.
int g_commandDepth = 0;
int g_commandRuns = 0;

// Commas plus one: "1,10,loop" has three parts, an empty text one.
std::size_t countParts(const std::string& text)
{
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), ',')) + 1;
}

bool isWhole(double n)
{
    return std::isfinite(n) && std::trunc(n) == n;
}

} // namespace

std::shared_ptr<bitmapClip> bitmapClip::create(std::shared_ptr<mcToBitmap> converter, std::string autoplay,
                                               bool autoClean, std::shared_ptr<puppetObject> puppetNode)
{
    auto clip = std::make_shared<bitmapClip>();
    // A separate step after make_shared, because weak_from_this() and shared_from_this() work only
    // once a shared_ptr owns the clip.
    clip->construct(std::move(converter), std::move(autoplay), autoClean, std::move(puppetNode));
    return clip;
}

bitmapClip::~bitmapClip() = default;

void bitmapClip::construct(std::shared_ptr<mcToBitmap> converter, std::string autoplay, bool autoClean,
                           std::shared_ptr<puppetObject> node)
{
    setMouseEnabled(false);
    setMouseChildren(false);
    if (!converter) {
        pf::debugOutput("Attention bitmapClip vide!");
        // With no converter the player stays an empty display object: its playback methods and
        // destroy() return at once when this flag is set.
        m_inert = true;
        return;
    }
    vBitmapObject = std::move(converter);
    vPuppet = vBitmapObject->vPuppet;
    vAutoPlay = std::move(autoplay);
    vAutoClean = autoClean;
    if (vAutoClean) {
        // The handler holds a weak reference, so it does not itself keep the clip alive and does
        // nothing once the last owner has let go.
        std::weak_ptr<pf::Object> weak = weak_from_this();
        m_removed = addEventListener(pf::EventType::RemovedFromStage, [this, weak](pf::Event& event) {
            if (!weak.expired()) {
                onRemovedFromStage(event);
            }
        });
    }
    vSmoothing = vBitmapObject->vSmoothing;
    if (node) {
        // A container of a puppet tree: its parent builds it once the conversion has ended.
        vPuppet = true;
        vPuppetObject = std::move(node);
        vReady = true;
        return;
    }
    if (vPuppet) {
        checkPuppetObject();
        if (!vReady && !m_destroyed) {
            if (pf::Runtime* rt = pf::Runtime::current()) {
                m_readyCheck = rt->subscribe(pf::FramePhase::Tick, [this] { checkPuppetObject(); });
            }
        }
        return;
    }
    becomePlain();
}

// Reached from construct(), or from checkPuppetObject() when the converter turns out to hold no
// puppet. The bitmap starts empty and joins the display list in checkBitmapObject(), once there is
// a frame to show.
void bitmapClip::becomePlain()
{
    vPuppet = false;
    setX(vBitmapObject->vVectoX);
    setY(vBitmapObject->vVectoY);
    vBitmap = std::make_shared<pf::Bitmap>(nullptr, pf::PixelSnapping::Auto, true);
    checkBitmapObject();
    if (!vReady && !m_readyCheck.connected()) {
        if (pf::Runtime* rt = pf::Runtime::current()) {
            m_readyCheck = rt->subscribe(pf::FramePhase::Tick, [this] { checkBitmapObject(); });
        }
    }
}

void bitmapClip::checkPuppetObject()
{
    if (vReady || m_destroyed || converterGone()) {
        return;
    }
    if (!vBitmapObject->vPuppet) {
        // Must come before becomePlain(), which subscribes its own check only when m_readyCheck is
        // not connected.
        m_readyCheck.disconnect();
        becomePlain();
        return;
    }
    if (!vBitmapObject->vConversion || !vBitmapObject->vPuppetObject) {
        return;
    }
    auto self = shared_from_this();
    m_readyCheck.disconnect();
    vReady = true;
    vPuppetObject = vBitmapObject->vPuppetObject;
    // The root and the slot list must be in place before makePuppet(): makeChild() gives null
    // without a root and files a player only under an id that fits the list. The whole tree shares
    // the root's list, one slot per vID.
    vPuppetRoot = std::static_pointer_cast<bitmapClip>(self);
    vBitmapClipList.assign(static_cast<std::size_t>(std::max(0, vPuppetObject->vIDTotal)), nullptr);
    makePuppet(vPuppetObject);
    totalFrames = vPuppetObject->vNBFrames;
}

std::shared_ptr<bitmapClip> bitmapClip::root() const
{
    return vPuppetRoot.lock();
}

// A bitmap leaf gets its own converter from vConverterTab; a container shares this player's
// converter and builds its own children in turn. The new player is filed in the root's list but
// not added to the display, which is left to the caller.
std::shared_ptr<bitmapClip> bitmapClip::makeChild(const std::shared_ptr<puppetObject>& child)
{
    auto rootPlayer = root();
    if (!rootPlayer || converterGone()) {
        return nullptr;
    }
    std::shared_ptr<bitmapClip> player;
    if (child->vBitmap) {
        const auto& leaves = vBitmapObject->vConverterTab;
        // A negative index turns into a huge unsigned value and fails the size test below, which
        // yields an inert player. The id further down is guarded the same way.
        auto index = static_cast<std::size_t>(child->vBitmapIndex);
        // autoClean is false for children: updateBitmapClips() takes them off the display on
        // frames without them and puts them back later, so leaving the stage must not destroy
        // them.
        player = create(index < leaves.size() ? leaves[index] : nullptr, vAutoPlay, false);
    } else {
        player = create(vBitmapObject, vAutoPlay, false, child);
    }
    player->vPuppetRoot = rootPlayer;
    auto id = static_cast<std::size_t>(child->vID);
    if (id < rootPlayer->vBitmapClipList.size()) {
        rootPlayer->vBitmapClipList[id] = player;
    }
    // This property is what gotoAnims() looks up when a command path names the child.
    setProperty(child->vName, std::static_pointer_cast<pf::Object>(player));
    player->totalFrames = child->vNBFrames;
    if (!child->vBitmap) {
        player->vAutoPlay = vAutoPlay;
        player->makePuppet(child);
    }
    return player;
}

// Creates the children that are present on the first frame. The others are made by
// updateBitmapClips() on the first frame that needs them.
void bitmapClip::makePuppet(const std::shared_ptr<puppetObject>& node)
{
    for (const auto& child : node->vPuppetList) {
        if (child->vMatrixTab.empty() || !child->vMatrixTab[0]) {
            continue;
        }
        auto player = makeChild(child);
        if (!player) {
            continue;
        }
        player->setMatrix(*child->vMatrixTab[0]);
        player->setAlpha(child->vAlphaTab[0]);
        addChild(player);
    }
}

// Players made so far, including those now off the display. The list holds its own references, so
// callers can walk it while the tree changes.
std::vector<std::shared_ptr<bitmapClip>> bitmapClip::childPlayers() const
{
    std::vector<std::shared_ptr<bitmapClip>> players;
    auto rootPlayer = root();
    if (!vPuppet || !vPuppetObject || !rootPlayer) {
        return players;
    }
    for (const auto& child : vPuppetObject->vPuppetList) {
        auto id = static_cast<std::size_t>(child->vID);
        if (id < rootPlayer->vBitmapClipList.size() && rootPlayer->vBitmapClipList[id]) {
            players.push_back(rootPlayer->vBitmapClipList[id]);
        }
    }
    return players;
}

// Asking again for the text that is already current does not refill the once-commands; a different
// text or a number does.
void bitmapClip::armOnceFor(const Frame& frame)
{
    const std::string* text = RangeString::textOf(frame);
    if (!text || !vCurrentAnim || *text != *vCurrentAnim) {
        armOnce();
    }
}

void bitmapClip::armOnce()
{
    if (vPuppet && vPuppetObject) {
        // updateBitmapClips() clears entries of the working copy as it runs them; copying the full
        // list again makes them due once more.
        vPuppetObject->vAnimsOnceListTemp = vPuppetObject->vAnimsOnceList;
    }
}

void bitmapClip::updateBitmapClips()
{
    // A frame that is already shown is left alone, so its commands do not run again on each tick.
    if (vCurrentIndex == vIndex || !vPuppetObject) {
        return;
    }
    auto self = shared_from_this();
    vCurrentIndex = vIndex;
    const auto f = static_cast<std::size_t>(vIndex);
    auto rootPlayer = root();
    if (!rootPlayer) {
        return;
    }
    bool added = false;
    // Held locally, because destroy() resets vPuppetObject and could be reached while the lists
    // below are still in use.
    auto node = vPuppetObject;
    for (const auto& child : node->vPuppetList) {
        if (f >= child->vMatrixTab.size()) {
            continue;
        }
        auto id = static_cast<std::size_t>(child->vID);
        std::shared_ptr<bitmapClip> player =
            id < rootPlayer->vBitmapClipList.size() ? rootPlayer->vBitmapClipList[id] : nullptr;
        // Such a child is moved but not added or removed here, and its matrix is read without a
        // test, so it needs one for each frame in its table.
        if (child->vStayAllFrames) {
            if (player) {
                player->setMatrix(*child->vMatrixTab[f]);
                player->setAlpha(child->vAlphaTab[f]);
            }
        } else if (!child->vMatrixTab[f]) {
            if (player && player->parent() == this) {
                removeChild(player.get());
                // The player stays in the root's list for reuse; stopping its subtree keeps it
                // from playing on while hidden.
                player->stopChildren();
            }
        } else {
            if (!player) {
                player = makeChild(child);
            }
            if (!player) {
                continue;
            }
            player->setMatrix(*child->vMatrixTab[f]);
            player->setAlpha(child->vAlphaTab[f]);
            if (player->parent() != this) {
                addChild(player);
                player->vChangeIndex = true;
                added = true;
            }
        }
    }
    // Depths are set in a second pass, when all children of the frame have been added, since an
    // index can refer to a place that does not exist earlier. A depth beyond the end becomes the
    // last place.
    if (added) {
        for (const auto& child : node->vPuppetList) {
            auto id = static_cast<std::size_t>(child->vID);
            auto player = id < rootPlayer->vBitmapClipList.size() ? rootPlayer->vBitmapClipList[id] : nullptr;
            if (player && player->vChangeIndex && f < child->vIndexTab.size()) {
                player->vChangeIndex = false;
                const int depth = child->vIndexTab[f];
                setChildIndex(player.get(), depth < numChildren() ? depth : numChildren() - 1);
            }
        }
    }
    if (f < node->vAnimsList.size() && node->vAnimsList[f]) {
        std::string commands = *node->vAnimsList[f];
        gotoAnims(commands);
    }
    if (!m_destroyed && f < node->vAnimsOnceListTemp.size() && node->vAnimsOnceListTemp[f]) {
        std::string commands = *node->vAnimsOnceListTemp[f];
        // Cleared before it runs, so the entry does not run again until armOnce() refills the
        // list. The text was copied first for that reason.
        node->vAnimsOnceListTemp[f].reset();
        gotoAnims(commands);
    }
}

void bitmapClip::traceMissingLabel(const std::string& frame) const
{
    if (vTrace) {
        const std::string owner = vPuppetObject ? vPuppetObject->vName : name();
        pf::debugOutput("label '" + frame + "' does not exist in " + owner);
    }
}

void bitmapClip::onRemovedFromStage(pf::Event& event)
{
    if (event.target() == this) {
        destroy();
    }
}

bool bitmapClip::converterGone() const
{
    return !vBitmapObject || vBitmapObject->isDestroyed();
}

// Gives 0 rather than -1 when there are no frames, so that the clamps to 0..lastIndex() have valid
// bounds.
int bitmapClip::lastIndex() const
{
    if (converterGone()) {
        return 0;
    }
    if (vPuppet) {
        return vPuppetObject ? std::max(0, vPuppetObject->vNBFrames - 1) : 0;
    }
    return std::max(0, static_cast<int>(vBitmapObject->vOrderTab.size()) - 1);
}

// In plain mode the converter is used without a test, so callers check converterGone() first. In
// puppet mode each node has its own labels.
const LabelMap* bitmapClip::labels() const
{
    if (vPuppet) {
        return vPuppetObject && vPuppetObject->vLabelsDictionary ? &*vPuppetObject->vLabelsDictionary : nullptr;
    }
    const auto& dictionary = vBitmapObject->vLabelsDictionary;
    return dictionary ? &*dictionary : nullptr;
}

void bitmapClip::checkBitmapObject()
{
    if (vReady || m_destroyed || !vBitmapObject || !vBitmapObject->vConversion) {
        return;
    }
    auto self = shared_from_this();
    m_readyCheck.disconnect();
    // Set before updateBitmap(), which draws nothing in plain mode while the clip is not ready.
    vReady = true;
    updateBitmap();
    if (m_destroyed) {
        return;
    }
    addChild(vBitmap);
    totalFrames = converterGone() ? 0 : static_cast<int>(vBitmapObject->vOrderTab.size());
    // A three-part text such as "1,10,loop" plays that range and "play" loops the whole clip;
    // other texts start nothing here.
    if (countParts(vAutoPlay) == 3) {
        gotoAndPlay(vAutoPlay);
    } else if (vAutoPlay == "play") {
        play();
    }
}

void bitmapClip::updateBitmap()
{
    if (converterGone()) {
        stop();
        return;
    }
    if (vPuppet) {
        updateBitmapClips();
        return;
    }
    // Before the clip is ready a new vIndex is merely remembered; checkBitmapObject() draws it
    // later.
    if (!vReady || vCurrentIndex == vIndex) {
        return;
    }
    const auto& order = vBitmapObject->vOrderTab;
    if (vIndex < 0 || vIndex >= static_cast<int>(order.size())) {
        return;
    }
    // vOrderTab maps frames to stored pictures, so frames can share one: with the order 0, 0, 1
    // the first two frames both show record 0.
    const int stored = order[static_cast<std::size_t>(vIndex)];
    if (stored < 0 || stored >= static_cast<int>(vBitmapObject->vBDTab.size())) {
        return;
    }
    // Set before the commands run, so a nested update for the same frame returns early instead of
    // running them again.
    vCurrentIndex = vIndex;
    const bitmapObject& record = vBitmapObject->vBDTab[static_cast<std::size_t>(stored)];
    vBitmap->setBitmapData(record.vBD);
    vBitmap->setX(record.vX - vPivotX);
    vBitmap->setY(record.vY - vPivotY);
    vBitmap->setScaleX(record.vScaleX);
    vBitmap->setScaleY(record.vScaleY);
    vBitmap->setSmoothing(vSmoothing);
    const auto& anims = vBitmapObject->vAnimsList;
    if (vIndex < static_cast<int>(anims.size()) && anims[static_cast<std::size_t>(vIndex)]) {
        // Copied, so that the text lasts for the whole run even if the clip lets go of its
        // converter meanwhile.
        std::string commands = *anims[static_cast<std::size_t>(vIndex)];
        gotoAnims(commands);
    }
}

void bitmapClip::gotoAnims(const std::string& commands)
{
    // An outermost call starts a new count; nested calls add to it, so the limit covers the whole
    // chain of commands.
    if (g_commandDepth == 0) {
        g_commandRuns = 0;
    }
    if (g_commandDepth >= MaxCommandDepth || ++g_commandRuns > MaxCommandRuns) {
        pf::log(pf::Level::Debug, "toolkit", "bitmapClip: frame commands nested too deep, dropped: " + commands);
        return;
    }
    auto self = shared_from_this();
    ++g_commandDepth;
    for (const auto& command : CommandString::parse(commands)) {
        if (m_destroyed) {
            break;
        }
        // The path is followed from this player one property at a time: arm.hand.stop() finds arm
        // here, then hand on arm, and stops hand. held keeps the target alive while its command
        // runs.
        bitmapClip* target = this;
        std::shared_ptr<bitmapClip> held;
        for (const auto& name : command.path) {
            auto next = std::dynamic_pointer_cast<bitmapClip>(target->objectProperty(name));
            if (!next) {
                // A path that leads nowhere ends this frame's commands.
                if (vTrace) {
                    pf::debugOutput("child '" + name + "' does not exist in " + this->name());
                }
                // The count must go down on this exit as well; otherwise the depth would creep up
                // until all frame commands were dropped.
                --g_commandDepth;
                return;
            }
            held = next;
            target = held.get();
        }
        target->run(command);
    }
    --g_commandDepth;
}

// Frame arguments arrive here as text, so the 5 in gotoandstop(5) is read by parseStop() and not
// taken as a number argument.
void bitmapClip::run(const FrameCommand& command)
{
    switch (command.action) {
    case CommandAction::Stop:
        stop();
        break;
    case CommandAction::Play:
        play();
        break;
    case CommandAction::GotoAndStop:
        gotoAndStop(command.argument);
        break;
    case CommandAction::GotoAndPlay:
        gotoAndPlay(command.argument);
        break;
    case CommandAction::PrevFrame:
        prevFrame();
        break;
    case CommandAction::NextFrame:
        nextFrame();
        break;
    case CommandAction::GotoAndPlayRandom: {
        auto args = CommandString::parseRandom(command.argument);
        gotoAndPlayRandom(std::move(args.ranges), std::move(args.reps), args.minWait, args.randWait);
        break;
    }
    }
}

void bitmapClip::setCallback(Callback callback, Params params)
{
    vFun = std::move(callback);
    vFunParams = std::move(params);
    // The serial lets a call scheduled by failLater() see that its callback has since been
    // replaced or dropped.
    ++m_callbackSerial;
    m_failCall.disconnect();
}

void bitmapClip::dropCallback()
{
    setCallback(nullptr, {});
}

void bitmapClip::callBack()
{
    // Taken out and dropped before the call: the callback may start another range with a new
    // callback, and dropping afterwards would erase that one. It also means that one callback runs
    // at most once.
    Callback fun = std::move(vFun);
    Params params = vFunParams;
    dropCallback();
    if (fun) {
        fun(params);
    }
}

void bitmapClip::dropTimer()
{
    vTimer.disconnect();
    m_timerSet = false;
}

// While paused the wait is only noted in m_timerMs and m_timerSet; resume() starts it.
void bitmapClip::startTimer(std::int64_t ms)
{
    dropTimer();
    m_timerMs = std::max<std::int64_t>(0, ms);
    m_timerSet = true;
    if (vPause) {
        return;
    }
    if (pf::Runtime* rt = pf::Runtime::current()) {
        vTimer = rt->callLater(pf::fromMilliseconds(m_timerMs), [this] {
            auto self = shared_from_this();
            m_timerSet = false;
            launchRandomAnim();
        });
    }
}

void bitmapClip::startPlaying()
{
    vLoop = true;
    // Counted so that playRange() can tell whether a frame command started playback during its
    // update. While paused only vLoop is set, and resume() makes the subscription.
    ++m_playStarts;
    if (!vPause && !m_loop.connected()) {
        if (pf::Runtime* rt = pf::Runtime::current()) {
            m_loop = rt->subscribe(pf::FramePhase::Tick, [this] { loop(); });
        }
    }
}

void bitmapClip::stopPlaying()
{
    vLoop = false;
    m_loop.disconnect();
}

// Draws first, then advances. For "1,3,stop" playRange() has already shown index 0, so tick 1 only
// moves to 1, tick 2 shows 1, and tick 3 shows 2, passes the end, goes back to 2, stops and calls
// back.
void bitmapClip::loop()
{
    auto self = shared_from_this();
    if (converterGone()) {
        stop();
        m_loop.disconnect();
        return;
    }
    if (vPause || !vLoop) {
        m_loop.disconnect();
        return;
    }
    updateBitmap();
    if (m_destroyed) {
        return;
    }
    ++vIndex;
    const int last = lastIndex();
    if (vIndex > vEndIndex || vIndex > last) {
        // Modes other than "loop" stop at the end, including the "random" of launchRandomAnim().
        // In a loop the callback comes after the first pass and the range goes on without it.
        if (vIndexType == "loop") {
            vIndex = std::clamp(vStartIndex, 0, last);
        } else {
            vIndex = std::clamp(vEndIndex, 0, last);
            stopPlaying();
        }
        callBack();
    }
}

void bitmapClip::gotoAndStop(const Frame& frame)
{
    if (m_inert || m_destroyed) {
        return;
    }
    // Everything under way is dropped before the frame is read, so a missing label still leaves
    // the clip stopped on its current frame.
    dropCallback();
    dropTimer();
    stopPlaying();
    if (converterGone()) {
        return;
    }
    armOnceFor(frame);
    int index = vIndex;
    if (auto n = RangeString::numberOf(frame)) {
        // A number that is not whole keeps the current frame.
        if (isWhole(*n)) {
            index = RangeString::toIndex(*n);
        }
    } else {
        auto found = RangeString::parseStop(*RangeString::textOf(frame), labels());
        if (!found) {
            traceMissingLabel(*RangeString::textOf(frame));
            return;
        }
        index = *found;
    }
    vIndex = std::clamp(index, 0, lastIndex());
    updateBitmap();
    if (m_destroyed) {
        return;
    }
    // When a frame command calls this from within loop(), loop() still adds one to vIndex
    // afterwards. With the end set here, index 4 becomes 5, passes the end and is brought back to
    // 4.
    vEndIndex = vIndex;
    vIndexType = "stop";
    if (const std::string* text = RangeString::textOf(frame)) {
        vCurrentAnim = *text;
    } else {
        vCurrentAnim.reset();
    }
}

void bitmapClip::gotoAndPlay(const Frame& frame, Callback callback, Params params)
{
    if (m_inert || m_destroyed) {
        return;
    }
    dropTimer();
    setCallback(std::move(callback), std::move(params));
    if (!playRange(frame)) {
        failLater();
    }
}

void bitmapClip::gotoAndPlay(const Frame& frame, Callback callback, pf::Value param)
{
    gotoAndPlay(frame, std::move(callback), Params{std::move(param)});
}

// Returns false when there are fewer than two frames or a label is missing. Callback and timer are
// left to the callers, as gotoAndPlay() reports a failure later and launchRandomAnim() ends random
// play.
bool bitmapClip::playRange(const Frame& frame)
{
    stopPlaying();
    if (converterGone() || lastIndex() < 1) {
        return false;
    }
    armOnceFor(frame);
    const int last = lastIndex();
    if (const std::string* text = RangeString::textOf(frame)) {
        auto range = RangeString::parsePlay(*text, labels(), last);
        if (!range) {
            traceMissingLabel(*text);
            return false;
        }
        vIndex = range->playhead;
        vStartIndex = range->start;
        vEndIndex = range->end;
        vIndexType = range->mode;
    } else if (auto n = RangeString::numberOf(frame); n && isWhole(*n)) {
        vIndex = RangeString::toIndex(*n);
        vStartIndex = 0;
        vEndIndex = last;
        vIndexType = "loop";
    }
    // The playhead is brought into the clip together with the start of the range. An end beyond
    // the clip may stay, since loop() also ends a pass after the last frame.
    if (vIndex < 0) {
        vIndex = 0;
        vStartIndex = 0;
    } else if (vIndex > last) {
        vIndex = last;
        vStartIndex = last;
    }
    const auto before = m_playStarts;
    updateBitmap();
    if (m_destroyed) {
        return true;
    }
    // Commands of the first frame run inside updateBitmap(). If one of them started playback, its
    // range stands and is not started again.
    if (m_playStarts == before) {
        startPlaying();
    }
    if (const std::string* text = RangeString::textOf(frame)) {
        vCurrentAnim = *text;
    } else {
        vCurrentAnim.reset();
    }
    return true;
}

// Delivers the callback on a later tick, so that it does not run inside the caller's
// gotoAndPlay().
void bitmapClip::failLater()
{
    if (!vFun) {
        return;
    }
    pf::log(pf::Level::Debug, "toolkit", "bitmapClip: the range cannot play; its callback comes on the next frame");
    pf::Runtime* rt = pf::Runtime::current();
    if (!rt) {
        return;
    }
    const auto serial = m_callbackSerial;
    std::weak_ptr<pf::Object> weak = weak_from_this();
    m_failCall = rt->subscribe(pf::FramePhase::Tick, [this, weak, serial] {
        auto self = weak.lock();
        if (!self) {
            return;
        }
        // A tick subscription repeats, so it is ended on its first run.
        m_failCall.disconnect();
        if (serial == m_callbackSerial && !m_destroyed) {
            callBack();
        }
    });
}

void bitmapClip::prevFrame()
{
    if (m_inert || m_destroyed) {
        return;
    }
    dropCallback();
    stopPlaying();
    dropTimer();
    // Refilled before the update, so the once-commands of the frame stepped to are due.
    // nextFrame() does the same.
    armOnce();
    vIndex = std::max(0, vIndex - 1);
    if (converterGone()) {
        return;
    }
    updateBitmap();
}

void bitmapClip::nextFrame()
{
    if (m_inert || m_destroyed) {
        return;
    }
    dropCallback();
    stopPlaying();
    dropTimer();
    armOnce();
    vIndex = std::min(lastIndex(), vIndex + 1);
    if (converterGone()) {
        return;
    }
    updateBitmap();
}

void bitmapClip::stop()
{
    if (m_inert) {
        return;
    }
    dropCallback();
    dropTimer();
    stopPlaying();
}

// Loops the whole clip from the current index. Nothing is drawn here; the next tick does that.
void bitmapClip::play()
{
    if (m_inert || m_destroyed) {
        return;
    }
    dropCallback();
    dropTimer();
    stopPlaying();
    if (converterGone()) {
        return;
    }
    armOnce();
    vStartIndex = 0;
    vEndIndex = lastIndex();
    vIndexType = "loop";
    startPlaying();
}

void bitmapClip::pause()
{
    if (m_inert || m_destroyed || vPause) {
        return;
    }
    // Only the connection is cut. m_timerSet stays, so resume() knows that a wait was pending and
    // starts it again in full: a wait of 3 seconds paused after 2 takes another 3.
    vTimer.disconnect();
    vPause = true;
    m_loop.disconnect();
    for (auto& child : childPlayers()) {
        child->pause();
    }
}

void bitmapClip::resume()
{
    if (m_inert || m_destroyed || !vPause) {
        return;
    }
    vPause = false;
    if (m_timerSet) {
        startTimer(m_timerMs);
    }
    if (vLoop) {
        vLoop = false;
        // Resuming is not a new start, so the count is put back; otherwise playRange() could take
        // it for a range begun by a command.
        const auto starts = m_playStarts;
        startPlaying();
        m_playStarts = starts;
    }
    for (auto& child : childPlayers()) {
        child->resume();
    }
}

void bitmapClip::changePivotXY(double x, double y)
{
    vPivotX = x;
    vPivotY = y;
    // The pivot is stored in any case and used by the next update. A picture already shown is
    // moved directly, because updateBitmap() skips an unchanged frame: x 10 with pivot 4 lands at
    // 6.
    if (m_inert || m_destroyed || vPuppet || !vBitmap || vCurrentIndex < 0 || converterGone()) {
        return;
    }
    const auto& order = vBitmapObject->vOrderTab;
    if (vCurrentIndex >= static_cast<int>(order.size())) {
        return;
    }
    const int stored = order[static_cast<std::size_t>(vCurrentIndex)];
    if (stored < 0 || stored >= static_cast<int>(vBitmapObject->vBDTab.size())) {
        return;
    }
    const bitmapObject& record = vBitmapObject->vBDTab[static_cast<std::size_t>(stored)];
    vBitmap->setX(record.vX - x);
    vBitmap->setY(record.vY - y);
}

void bitmapClip::gotoAndPlayRandom(std::vector<std::string> ranges, std::string reps, double minWait, double randWait)
{
    if (m_inert || m_destroyed) {
        return;
    }
    dropCallback();
    auto number = RangeString::readNumber(reps);
    // -1 means no limit and is used for "loop", negative numbers and unreadable text; "2.7" gives
    // 2. The cap comes before the cast to int.
    vNBTimes = reps == "loop" || !number || *number < 0 ? -1 : static_cast<int>(std::min(std::trunc(*number), 1e9));
    vAnimTab = std::move(ranges);
    // Waits that are NaN, infinite or not above 0 become 0, and longer ones are cut to 1e6
    // seconds.
    vWaitMin = std::isfinite(minWait) && minWait > 0 ? std::min(minWait, 1e6) : 0.0;
    vWaitMax = std::isfinite(randWait) && randWait > 0 ? std::min(randWait, 1e6) : 0.0;
    armOnce();
    launchRandomAnim();
}

void bitmapClip::launchRandomAnim()
{
    dropTimer();
    if (vAnimTab.empty() || m_destroyed) {
        return;
    }
    pf::Runtime* rt = pf::Runtime::current();
    double r = rt ? rt->random() : 0.0;
    auto i =
        std::min(vAnimTab.size() - 1, static_cast<std::size_t>(std::trunc(r * static_cast<double>(vAnimTab.size()))));
    std::weak_ptr<pf::Object> weak = weak_from_this();
    // The callback is set before playRange(), which leaves it in place. ",random" gives "1,10" a
    // third part, so the range plays to its end once, and the callback then schedules the next
    // pick.
    setCallback(
        [this, weak](const Params&) {
            if (!weak.expired()) {
                setRandomTimer();
            }
        },
        {});
    // A range that cannot play ends random play: its callback is not called later.
    if (!playRange(vAnimTab[i] + ",random")) {
        dropCallback();
    }
}

void bitmapClip::setRandomTimer()
{
    // Counted after a range has played: 3 goes to 2, 1 and then 0, where no new timer starts, so
    // three ranges play. 0 still plays one, and -1 stays as it is.
    if (vNBTimes > 0) {
        --vNBTimes;
    }
    if (vNBTimes != 0) {
        pf::Runtime* rt = pf::Runtime::current();
        double r = rt ? rt->random() : 0.0;
        // vWaitMax is a spread on top of the minimum, in seconds: with 2 and 3 and r = 0.5 the
        // wait is 2000 + 1500 = 3500 ms.
        startTimer(static_cast<std::int64_t>(vWaitMin * 1000.0 + std::trunc(r * vWaitMax * 1000.0)));
    }
}

void bitmapClip::stopChildren()
{
    stop();
    for (auto& child : childPlayers()) {
        child->stopChildren();
    }
}

void bitmapClip::destroy()
{
    if (m_inert || m_destroyed) {
        return;
    }
    // Removal from the display can drop the last outside reference, so the clip holds itself until
    // the end.
    auto self = shared_from_this();
    stopPlaying();
    m_readyCheck.disconnect();
    m_removed.disconnect();
    m_failCall.disconnect();
    if (vTrace) {
        pf::debugOutput("bitmap removed from stage");
    }
    if (vBitmap) {
        // The bitmap has no parent yet if the clip is destroyed before it became ready.
        if (vBitmap->parent() == this) {
            removeChild(vBitmap.get());
        } else if (vTrace) {
            pf::debugOutput("pas de removeChild possible");
        }
        vBitmap->setBitmapData(nullptr);
        vBitmap.reset();
    }
    if (vPuppet && vPuppetObject) {
        // Collected before anything is cleared, as the lookup needs the node and the root. The
        // root empties its own list after this block, because the nested destroy() calls find
        // their children in it.
        auto children = childPlayers();
        removeChildren();
        for (const auto& child : vPuppetObject->vPuppetList) {
            clearProperty(child->vName);
        }
        for (auto& child : children) {
            child->destroy();
        }
    }
    vBitmapClipList.clear();
    vBitmapObject.reset();
    vPuppetObject.reset();
    vPuppetRoot.reset();
    vFun = nullptr;
    vFunParams.clear();
    dropTimer();
    m_destroyed = true;
}
