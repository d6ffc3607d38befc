/*
 * Replaces the program's global operator new with one that counts, then checks that a running
 * frame loop stops allocating once it has warmed up. The count covers the whole process, so an
 * allocation made by the test itself between the two readings would count too.
 */
#include "platform/display/Sprite.hpp"
#include "tests/support/TestRuntime.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> g_allocations{0};
}

void* operator new(std::size_t size)
{
    ++g_allocations;
    // malloc(0) may return null, which would look like exhausted memory, so an empty request asks
    // for one byte.
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace pf {
namespace {

TEST(FrameLoop, SteadyStateTurnsDoNotAllocate)
{
    test::TestRuntime t;
    std::vector<SpritePtr> sprites;
    int frames = 0;
    for (int i = 0; i < 100; ++i) {
        auto sprite = std::make_shared<Sprite>();
        sprite->addEventListener(EventType::EnterFrame, [&](Event&) { ++frames; }).detach();
        t.stage().addChild(sprite);
        sprites.push_back(sprite);
    }
    auto poll = t.runtime().callEvery(fromMilliseconds(20), [] {});
    auto poller = t.runtime().addPoller([] {});
    // These warm-up ticks stay outside the measurement but still count as frames: 100 sprites
    // times 5 + 30 ticks give 3500.
    t.tick(5);
    const long before = g_allocations.load();
    t.tick(30);
    EXPECT_EQ(g_allocations.load() - before, 0);
    EXPECT_EQ(frames, 3500);
}

} // namespace
} // namespace pf
