#pragma once

#include "framework/shell/FpsWindow.hpp"
#include "platform/core/Connection.hpp"
#include "platform/core/Duration.hpp"
#include "platform/display/Sprite.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace pf {
class TextField;
}

// A debug meter of frame rate and memory, which the app never creates: a 220 x 28 px panel with three counters of
// the mean frame rate over the last 10, 30 and 150 frames, each with the lowest mean seen in red, and the resident
// memory in MiB with the highest value seen in red. While its content shows, it updates every PERIODE-th frame; a
// counter that finds the meter off the stage destroys it. A click resets every value. With roll-out (the default)
// the pointer leaving the panel shows or hides the content, an invisible zone of the panel's size catching the
// pointer meanwhile; hiding resets. Made with create().
class MyFPS : public pf::Sprite {
public:
    static constexpr int PERIODE = 5;
    static constexpr double PanelWidth = 220;
    static constexpr double PanelHeight = 28;
    // The process's memory in bytes, none when it cannot be read (the last value then stays shown).
    using MemoryReader = std::function<std::optional<std::uint64_t>()>;

    static std::shared_ptr<MyFPS> create(bool rollOut = true, MemoryReader memory = nullptr);
    MyFPS(bool rollOut, MemoryReader memory);
    ~MyFPS() override;

    // Shows or hides the content; hiding resets.
    void switchVisible();
    // Every counter and the memory field back to their start texts and empty windows.
    void reset();
    // Removes the meter's handlers; it shows nothing new afterwards.
    void destroy();
    bool isDestroyed() const { return m_destroyed; }
    bool isContentVisible() const;

private:
    struct Counter {
        explicit Counter(int frames)
            : window(static_cast<std::size_t>(frames / PERIODE))
        {
        }
        FpsWindow window;
        std::optional<double> lowest;
        std::shared_ptr<pf::TextField> value;
        std::shared_ptr<pf::TextField> low;
    };

    void build();
    void listen();
    void onFrame();
    void step(pf::TimePoint now);
    void updateCounter(Counter& counter, double frameMs);
    void updateMemory();

    bool m_rollOut;
    MemoryReader m_memory;
    pf::SpritePtr m_content;
    pf::SpritePtr m_zone;
    std::array<Counter, 3> m_counters;
    std::shared_ptr<pf::TextField> m_memoryValue;
    std::shared_ptr<pf::TextField> m_memoryHighest;
    std::optional<double> m_highestMiB;
    int m_frames = 0;
    // The time of the first frame after a reset, then of the last step.
    std::optional<pf::TimePoint> m_stepStart;
    bool m_destroyed = false;
    pf::Connection m_frameTick;
    pf::Connection m_click;
    pf::Connection m_rollOutListener;
};
