/*
 * Draws a small panel and feeds it from the runtime's frame event. onFrame counts frames and calls
 * step() once per PERIODE, which passes the mean frame time of that stretch to the counters and
 * then reads the memory. reset() puts values and timing back together, so a new measurement never
 * includes time from before it.
 */
#include "framework/shell/MyFPS.hpp"

#include "platform/core/ProcessMemory.hpp"
#include "platform/core/Runtime.hpp"
#include "platform/display/Graphics.hpp"
#include "platform/text/TextField.hpp"
#include "platform/text/TextFormat.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

namespace {

// Counter divides these by PERIODE, as one window entry stands for five frames: the windows hold
// 2, 6 and 30 entries.
constexpr std::array<int, 3> WindowFrames{10, 30, 150};
constexpr std::array<double, 3> CounterX{0, 60, 125};
constexpr double MemoryX = 190;
constexpr std::uint32_t PanelColor = 0x0000FF;
constexpr double PanelAlpha = 0.35;
constexpr std::uint32_t TextColor = 0xFFFFFF;
constexpr std::uint32_t ExtremeColor = 0xFF0000;
constexpr const char* CounterStart = "00.0";
constexpr const char* MemoryStart = "000.0";
constexpr double BytesPerMiB = 1024.0 * 1024.0;

std::string oneDecimal(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// Large fields hold a value, small ones a window length or an extreme.
std::shared_ptr<pf::TextField> field(pf::Sprite& parent, const std::string& name, double x, double y, bool large,
                                     std::uint32_t color, const std::string& text)
{
    const double size = large ? 11 : 8;
    auto shown = std::make_shared<pf::TextField>();
    shown->setName(name);
    shown->setMouseEnabled(false);
    shown->setSelectable(false);
    shown->setDefaultTextFormat(pf::TextFormat{.size = size, .color = color});
    // Boxes are cut at the panel's right edge: the memory field at x 190 gets 30 instead of 60.
    shown->setBoxWidth(std::min(large ? 60.0 : 40.0, MyFPS::PanelWidth - x));
    shown->setBoxHeight(MyFPS::PanelHeight - y);
    shown->setX(x);
    shown->setY(y);
    shown->setText(text);
    parent.addChild(shown);
    return shown;
}

} // namespace

// Building and listening wait until a shared_ptr owns the meter, because listen() derives a weak
// pointer from self().
std::shared_ptr<MyFPS> MyFPS::create(bool rollOut, MemoryReader memory)
{
    auto meter = std::make_shared<MyFPS>(rollOut, std::move(memory));
    meter->build();
    meter->listen();
    return meter;
}

// An empty reader is replaced by the one for the process's resident memory.
MyFPS::MyFPS(bool rollOut, MemoryReader memory)
    : m_rollOut(rollOut)
    , m_memory(memory ? std::move(memory) : MemoryReader(pf::residentMemoryBytes))
    , m_counters{Counter(WindowFrames[0]), Counter(WindowFrames[1]), Counter(WindowFrames[2])}
{
}

MyFPS::~MyFPS() = default;

void MyFPS::build()
{
    m_content = std::make_shared<pf::Sprite>();
    m_content->setName("content");
    m_content->graphics().beginFill(PanelColor, PanelAlpha);
    m_content->graphics().drawRect(0, 0, PanelWidth, PanelHeight);
    m_content->graphics().endFill();
    addChild(m_content);
    for (std::size_t i = 0; i < m_counters.size(); ++i) {
        const std::string frames = std::to_string(WindowFrames[i]);
        m_counters[i].value = field(*m_content, "fps" + frames, CounterX[i], 0, true, TextColor, CounterStart);
        field(*m_content, "frames" + frames, CounterX[i], 14, false, TextColor, frames);
        m_counters[i].low =
            field(*m_content, "lowest" + frames, CounterX[i] + 18, 14, false, ExtremeColor, CounterStart);
    }
    m_memoryValue = field(*m_content, "memory", MemoryX, 0, true, TextColor, MemoryStart);
    m_memoryHighest = field(*m_content, "highest", MemoryX, 14, false, ExtremeColor, MemoryStart);

    // The zone is a sibling of the content, not its child, so it stays in place when the content
    // is hidden. Its fill has alpha 0.
    m_zone = std::make_shared<pf::Sprite>();
    m_zone->setName("zone");
    m_zone->graphics().beginFill(0, 0.0);
    m_zone->graphics().drawRect(0, 0, PanelWidth, PanelHeight);
    m_zone->graphics().endFill();
    addChild(m_zone);
    // Needs the text fields made above, since it writes to all of them.
    reset();
}

void MyFPS::listen()
{
    if (pf::Runtime* runtime = pf::Runtime::current()) {
        // The weak pointer keeps the frame handler from holding the meter alive.
        std::weak_ptr<MyFPS> weak = std::static_pointer_cast<MyFPS>(self());
        m_frameTick = runtime->onEnterFrame([weak] {
            if (auto meter = weak.lock()) {
                meter->onFrame();
            }
        });
    }
    m_click = addEventListener(pf::EventType::Click, [this](pf::Event&) { reset(); });
    if (m_rollOut) {
        m_rollOutListener =
            m_zone->addEventListener(pf::EventType::PointerOut, [this](pf::Event&) { switchVisible(); });
    }
}

bool MyFPS::isContentVisible() const
{
    return m_content->visible();
}

// The reset on hiding also clears the step start, so the hidden time is not counted as one very
// long frame when the content shows again.
void MyFPS::switchVisible()
{
    m_content->setVisible(!m_content->visible());
    if (!m_content->visible()) {
        reset();
    }
}

void MyFPS::reset()
{
    for (Counter& counter : m_counters) {
        counter.window.clear();
        counter.lowest.reset();
        counter.value->setText(CounterStart);
        counter.low->setText(CounterStart);
    }
    m_highestMiB.reset();
    m_memoryValue->setText(MemoryStart);
    m_memoryHighest->setText(MemoryStart);
    m_frames = 0;
    // Makes the next frame a new starting point instead of a measured one.
    m_stepStart.reset();
}

// Only the handlers go; the panel stays where it is with its last texts.
void MyFPS::destroy()
{
    m_destroyed = true;
    m_frameTick.disconnect();
    m_click.disconnect();
    m_rollOutListener.disconnect();
}

void MyFPS::onFrame()
{
    pf::Runtime* runtime = pf::Runtime::current();
    if (m_destroyed || !m_content->visible() || !runtime) {
        return;
    }
    // The first frame only marks the start. The step then falls on the fifth frame after it, so
    // exactly PERIODE intervals lie between the two times.
    if (!m_stepStart) {
        m_stepStart = runtime->now();
        return;
    }
    if (++m_frames % PERIODE == 0) {
        step(runtime->now());
    }
}

// Requires m_stepStart to be set, which onFrame ensures. If 100 ms passed over the five frames,
// each counter receives 20 ms, a rate of 50.
void MyFPS::step(pf::TimePoint now)
{
    const double frameMs = std::chrono::duration<double, std::milli>(now - *m_stepStart).count() / PERIODE;
    m_stepStart = now;
    for (Counter& counter : m_counters) {
        // Returning here also skips the memory update.
        if (stage() == nullptr) {
            destroy();
            return;
        }
        updateCounter(counter, frameMs);
    }
    updateMemory();
}

// The start text stays until the window is full, so the shortest counter shows its first value
// after 10 measured frames and the longest after 150. The lowest rate is likewise taken from full
// windows only, which keeps a half-filled one from setting it.
void MyFPS::updateCounter(Counter& counter, double frameMs)
{
    counter.window.add(frameMs);
    if (!counter.window.isFull()) {
        return;
    }
    const double rate = counter.window.rate();
    counter.value->setText(oneDecimal(rate));
    // The first full window sets the lowest value whatever its rate is.
    if (!counter.lowest || rate < *counter.lowest) {
        counter.lowest = rate;
        counter.low->setText(oneDecimal(rate));
    }
}

void MyFPS::updateMemory()
{
    const std::optional<std::uint64_t> bytes = m_memory();
    if (!bytes) {
        return;
    }
    // 52428800 bytes are shown as "50.0".
    const double mib = static_cast<double>(*bytes) / BytesPerMiB;
    m_memoryValue->setText(oneDecimal(mib));
    // The peak covers only the readings taken at steps since the last reset, so a brief rise
    // between two steps does not appear.
    if (!m_highestMiB || mib > *m_highestMiB) {
        m_highestMiB = mib;
        m_memoryHighest->setText(oneDecimal(mib));
    }
}
