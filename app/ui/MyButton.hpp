#pragma once

#include "platform/core/Connection.hpp"
#include "platform/core/Fwd.hpp"
#include "platform/events/EventDispatcher.hpp"
#include "platform/events/EventType.hpp"

#include <array>
#include <memory>
#include <string_view>

class AssetInstance;

// Gives button behaviour to an editor clip with optional state children (mcUp, mcOver, mcDown, mcSelect,
// mcSelectDown, mcSelectOver) and an optional hit zone mcHit. Shows one state at a time, follows the pointer on the
// hit zone, can hold a selected state and can play the click sound on each press. State children whose class names
// a catalogue asset are shown through a pooled instance of it. destroy() puts the clip back as it came from the art.
class MyButton {
public:
    static constexpr std::string_view NAME_UP = "mcUp";
    static constexpr std::string_view NAME_OVER = "mcOver";
    static constexpr std::string_view NAME_DOWN = "mcDown";
    static constexpr std::string_view NAME_SELECT = "mcSelect";
    static constexpr std::string_view NAME_SELECT_DOWN = "mcSelectDown";
    static constexpr std::string_view NAME_SELECT_OVER = "mcSelectOver";
    static constexpr std::string_view NAME_HIT = "mcHit";
    static constexpr std::string_view CLICK_SOUND = "PL04_B3_Clic.mp3";

    explicit MyButton(pf::DisplayObjectContainerPtr container, bool sndOnPress = false);
    ~MyButton();
    MyButton(const MyButton&) = delete;
    MyButton& operator=(const MyButton&) = delete;

    // Adds an owner's listener on the hit zone; the returned connection removes it.
    pf::Connection addEventListener(pf::EventType type, pf::Listener listener, pf::ListenerOptions options = {});
    // The current and the previous state are both selected states.
    bool isSelectState() const;
    void unselect();
    const pf::DisplayObjectPtr& getHitZone() const { return hitZone; }
    // The state object shown, or null.
    const pf::DisplayObjectPtr& currentState() const { return curState; }
    void destroy();

private:
    enum State { Up, Over, Down, Select, SelectDown, SelectOver, Count };
    static constexpr std::array<std::string_view, Count> Names{NAME_UP,     NAME_OVER,        NAME_DOWN,
                                                               NAME_SELECT, NAME_SELECT_DOWN, NAME_SELECT_OVER};

    void initSymbolState(State s);
    void enableState(const pf::DisplayObjectPtr& s);
    // Shows the first of the states this button has; changes nothing when it has none.
    void enableFirst(std::initializer_list<State> states);
    bool isSelected() const;
    void onOver();
    void onPress();
    void onRelease();
    void onClick();
    void onOut();
    void onStageUnselect(double stageX, double stageY);
    void restaureSymbolInitialState();
    void freeAsset(State s);

    pf::DisplayObjectContainerPtr container;
    std::array<pf::DisplayObjectPtr, Count> states;
    std::array<std::shared_ptr<AssetInstance>, Count> pooled;
    pf::DisplayObjectPtr hitZone;
    pf::DisplayObjectPtr curState;
    pf::DisplayObjectPtr prevState;
    bool sndOnPress = false;
    bool m_hitIsChild = false;
    bool m_destroyed = false;
    std::array<pf::Connection, 5> m_hitListeners;
    pf::Connection m_stageListener;
};
