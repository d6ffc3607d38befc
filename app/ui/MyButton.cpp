/*
 * Turns pointer events on a hit zone into changes of the one visible state clip. The constructor
 * picks the hit zone, connects the listeners, prepares the state clips and shows the up state. The
 * handlers then choose a state by whether a selected one is showing, fall back to a simpler one
 * where the art lacks it, and pass it to enableState. The current and previous states together
 * decide when a pointer release elsewhere ends the selection. destroy() undoes the changes to the
 * clip, and the object handles no input after that.
 */
#include "app/ui/MyButton.hpp"

#include "framework/assets/AssetInstance.hpp"
#include "framework/assets/AssetsMgr.hpp"
#include "framework/shell/MySystem.hpp"
#include "framework/utils/UtilsMovieClip.hpp"
#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/display/Stage.hpp"
#include "platform/events/PointerEvent.hpp"
#include "toolkit/soundManager.hpp"

#include <string>

namespace {

// The pooled instance of the asset named after the object's class, or null.
std::shared_ptr<AssetInstance> pooledFor(const pf::DisplayObject& object)
{
    if (object.className().empty() || !AssetsMgr::hasInstance()) {
        return nullptr;
    }
    AssetsMgr& assets = AssetsMgr::getInstance();
    // The catalogue is asked first, so an instance is requested only for an id it knows.
    if (!assets.getAssetDescById(object.className())) {
        return nullptr;
    }
    return assets.getAssetInstance(object.className());
}

void setPointerInput(pf::DisplayObject& object, bool on)
{
    object.setMouseEnabled(on);
    // A container has a second switch for its children, and both must change for the whole clip to
    // stop or resume taking input.
    if (auto* box = dynamic_cast<pf::DisplayObjectContainer*>(&object)) {
        box->setMouseChildren(on);
    }
}

void rewind(pf::DisplayObject& object)
{
    if (auto* box = dynamic_cast<pf::DisplayObjectContainer*>(&object)) {
        UtilsMovieClip::recursiveGotoAndStop(*box, 1);
    }
}

} // namespace

MyButton::MyButton(pf::DisplayObjectContainerPtr clip, bool playOnPress)
    : container(std::move(clip))
    , sndOnPress(playOnPress)
{
    // With an mcHit child only that child listens, and the container's own input is switched off.
    // Otherwise the whole container is the hit zone. This must be settled before the states are
    // prepared, since initSymbolState reads m_hitIsChild.
    if (auto hit = container->getChildByName(NAME_HIT)) {
        hitZone = hit;
        m_hitIsChild = true;
        container->setMouseEnabled(false);
    } else {
        hitZone = container;
    }
    m_hitListeners[0] = hitZone->addEventListener(pf::EventType::PointerOver, [this](pf::Event&) { onOver(); });
    m_hitListeners[1] = hitZone->addEventListener(pf::EventType::PointerDown, [this](pf::Event&) { onPress(); });
    m_hitListeners[2] = hitZone->addEventListener(pf::EventType::PointerUp, [this](pf::Event&) { onRelease(); });
    m_hitListeners[3] = hitZone->addEventListener(pf::EventType::Click, [this](pf::Event&) { onClick(); });
    m_hitListeners[4] = hitZone->addEventListener(pf::EventType::PointerOut, [this](pf::Event&) { onOut(); });
    for (int s = Up; s < Count; ++s) {
        initSymbolState(static_cast<State>(s));
    }
    // Only a button with a select state needs to hear releases elsewhere on the stage. If no stage
    // is found, such releases do not unselect it.
    if (states[Select]) {
        pf::Stage* stage = MySystem::stage() ? MySystem::stage() : container->stage();
        if (stage) {
            m_stageListener = stage->on<pf::PointerEvent>(
                pf::EventType::PointerUp, [this](pf::PointerEvent& e) { onStageUnselect(e.stageX(), e.stageY()); });
        }
    }
    if (auto* sprite = dynamic_cast<pf::Sprite*>(hitZone.get())) {
        sprite->setButtonMode(true);
    }
    if (states[Up]) {
        enableState(states[Up]);
    }
}

MyButton::~MyButton() = default;

pf::Connection MyButton::addEventListener(pf::EventType type, pf::Listener listener, pf::ListenerOptions options)
{
    // After destroy() there is no hit zone, and the caller gets an empty connection.
    if (!hitZone) {
        return {};
    }
    return hitZone->addEventListener(type, std::move(listener), options);
}

bool MyButton::isSelectState() const
{
    auto selected = [this](const pf::DisplayObjectPtr& object) {
        return object && (object == states[Select] || object == states[SelectDown] || object == states[SelectOver]);
    };
    // A state just entered by a click does not count yet, because the previous one is still
    // unselected. It counts once enableState has run again with a selected state.
    return selected(curState) && selected(prevState);
}

void MyButton::unselect()
{
    if (states[Up]) {
        enableState(states[Up]);
    }
}

void MyButton::initSymbolState(State s)
{
    pf::DisplayObjectPtr child = container->getChildByName(Names[s]);
    if (!child) {
        return;
    }
    // Every state starts hidden on its first frame, and the constructor shows the up state
    // afterwards.
    child->setVisible(false);
    rewind(*child);
    pf::DisplayObjectPtr state = child;
    if (auto instance = pooledFor(*child)) {
        // The instance goes in at the editor clip's index and position, while the editor clip
        // stays in the container, hidden, for destroy() to show again.
        container->addChildAt(instance, container->getChildIndex(child.get()));
        instance->setVisible(false);
        instance->setX(child->x());
        instance->setY(child->y());
        pooled[s] = instance;
        state = instance;
    }
    // A state clip lying over mcHit would otherwise take the pointer events meant for it.
    if (m_hitIsChild) {
        setPointerInput(*state, false);
    }
    states[s] = state;
}

void MyButton::enableState(const pf::DisplayObjectPtr& s)
{
    // The previous state is recorded even when the state does not change. Entering Select again
    // while it is showing makes both Select, which is what isSelectState looks for.
    prevState = curState;
    if (s == curState) {
        return;
    }
    if (curState) {
        curState->setVisible(false);
        // The state being left is rewound, so it plays from its first frame the next time it is
        // shown.
        rewind(*curState);
    }
    curState = s;
    // s must not be null here; the callers test the state before passing it.
    curState->setVisible(true);
    if (auto* box = dynamic_cast<pf::DisplayObjectContainer*>(curState.get())) {
        UtilsMovieClip::recursivePlay(*box);
    }
}

void MyButton::enableFirst(std::initializer_list<State> order)
{
    for (State s : order) {
        if (states[s]) {
            enableState(states[s]);
            return;
        }
    }
}

bool MyButton::isSelected() const
{
    // States missing from the art are null, so without the first test an empty curState would
    // equal one of them and count as selected.
    return curState && (curState == states[Select] || curState == states[SelectDown] || curState == states[SelectOver]);
}

void MyButton::onOver()
{
    if (isSelected()) {
        enableFirst({SelectOver, Select});
    } else {
        enableFirst({Over, Up});
    }
}

void MyButton::onPress()
{
    if (isSelected()) {
        enableFirst({SelectDown, Select});
    } else {
        // A button without mcDown shows mcUp while pressed, and one with neither keeps what it
        // shows.
        enableFirst({Down, Up});
    }
    if (sndOnPress) {
        soundManager::getInstance().playSFX(std::string(CLICK_SOUND));
    }
}

void MyButton::onRelease()
{
    if (isSelected()) {
        // On an unselected button, mcSelectOver is shown at once and makes it selected, so the
        // click handler then has nothing to do. With mcSelect alone nothing changes here and
        // onClick does the selecting. With neither, the button returns to its over or up state.
        enableFirst({SelectOver, Select});
    } else if (states[SelectOver]) {
        enableState(states[SelectOver]);
    } else if (!states[Select]) {
        enableFirst({Over, Up});
    }
}

void MyButton::onClick()
{
    if (!isSelected() && states[Select]) {
        enableState(states[Select]);
    }
}

void MyButton::onOut()
{
    if (isSelected()) {
        // Leaving the button enters Select again, so the current and previous states are both
        // selected when the pointer is later released elsewhere.
        enableFirst({Select});
    } else {
        enableFirst({Up});
    }
}

void MyButton::onStageUnselect(double stageX, double stageY)
{
    // A release on the hit zone keeps the selection; one outside it brings back mcUp.
    if (isSelectState() && !hitZone->hitTestPoint(stageX, stageY, true)) {
        enableFirst({Up});
    }
}

void MyButton::restaureSymbolInitialState()
{
    for (std::string_view name : Names) {
        if (auto child = container->getChildByName(name)) {
            child->setVisible(true);
            rewind(*child);
        }
    }
}

void MyButton::freeAsset(State s)
{
    if (!states[s]) {
        return;
    }
    // Input is switched on again before the instance goes back to the pool, since initSymbolState
    // may have switched it off.
    setPointerInput(*states[s], true);
    if (pooled[s]) {
        UtilsMovieClip::free(*pooled[s]);
        pooled[s]->setVisible(true);
        pooled[s]->free();
        pooled[s].reset();
    }
    states[s].reset();
}

void MyButton::destroy()
{
    // A second call must stop here, because the container and the hit zone are already released.
    if (m_destroyed) {
        return;
    }
    m_destroyed = true;
    // The clip is restored and the instances are freed while the container is still held; the
    // pointers are dropped last. The destructor does none of this, so the owner has to call
    // destroy() to get the clip back.
    restaureSymbolInitialState();
    for (int s = Up; s < Count; ++s) {
        freeAsset(static_cast<State>(s));
    }
    for (auto& listener : m_hitListeners) {
        listener.disconnect();
    }
    m_stageListener.disconnect();
    if (auto* sprite = dynamic_cast<pf::Sprite*>(hitZone.get())) {
        sprite->setButtonMode(false);
    }
    container->setMouseEnabled(true);
    curState.reset();
    prevState.reset();
    hitZone.reset();
    container.reset();
}
