/*
 * Checks that DepthMgr keeps the children of a container sorted by the depth given to each, with
 * the lowest at the back. Each test adds sprites to a zone, registers them with setDepth() and
 * then compares the child order, the manager's entries or both. The later tests remove children
 * directly from the zone, so entries and children disagree until the manager catches up.
 */
#include "framework/display/DepthMgr.hpp"

#include "platform/display/Sprite.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Each name is followed by a space, so the expected strings end with one too.
std::string order(const pf::DisplayObjectContainer& zone)
{
    std::string names;
    for (const auto& child : zone.children()) {
        names += child->name() + " ";
    }
    return names;
}

// The child lands on top of the zone and has no depth until setDepth() moves it.
pf::DisplayObjectPtr addNamed(pf::DisplayObjectContainer& zone, const std::string& name)
{
    auto child = std::make_shared<pf::Sprite>();
    child->setName(name);
    zone.addChild(child);
    return child;
}

} // namespace

TEST(DepthMgrTest, PlacesByDepthAboveForeignChildren)
{
    auto zone = std::make_shared<pf::Sprite>();
    addNamed(*zone, "bg");
    DepthMgr depths(zone);
    auto five = addNamed(*zone, "d5");
    depths.setDepth(five, 5);
    auto one = addNamed(*zone, "d1");
    depths.setDepth(one, 1);
    auto three = addNamed(*zone, "d3");
    depths.setDepth(three, 3);
    EXPECT_EQ(order(*zone), "bg d1 d3 d5 ");

    auto equal = addNamed(*zone, "e3");
    // At an equal depth the newcomer goes beneath the one already there, so e3 comes before d3.
    depths.setDepth(equal, 3);
    EXPECT_EQ(order(*zone), "bg d1 e3 d3 d5 ");

    depths.updateDepth(one, 9);
    EXPECT_EQ(order(*zone), "bg e3 d3 d5 d1 ");
}

TEST(DepthMgrTest, FreeDepthFindsDetachedObjectsByIdentity)
{
    auto zone = std::make_shared<pf::Sprite>();
    DepthMgr depths(zone);
    auto a = addNamed(*zone, "a");
    depths.setDepth(a, 1);
    auto b = addNamed(*zone, "b");
    depths.setDepth(b, 2);
    // Once removed, the object has no child index, so freeDepth() has to find its entry by
    // pointer. The second call finds none and must leave b's entry alone.
    zone->removeChild(a);
    depths.freeDepth(a.get());
    depths.freeDepth(a.get());
    ASSERT_EQ(depths.items().size(), 1u);
    EXPECT_EQ(depths.items()[0].mc, b);

    auto c = addNamed(*zone, "c");
    depths.setDepth(c, 1.5);
    EXPECT_EQ(order(*zone), "c b ");
    // In the dump, hint is the depth that was asked for and depth is the resulting child index.
    EXPECT_EQ(depths.toString(), "DepthMgr::toString\nitems:2\n0:hint=1.5:depth=0:mc=c\n1:hint=2:depth=1:mc=b\n"
                                 "end items\nzone:2:" +
                                     zone->path() + "\n0::mc=c\n1::mc=b\nend zone");
}

TEST(DepthMgrTest, EntriesWhoseObjectsLeftAreSkippedAndFreedByIdentity)
{
    auto zone = std::make_shared<pf::Sprite>();
    DepthMgr depths(zone);
    std::vector<pf::DisplayObjectPtr> placed;
    for (const char* name : {"a", "b", "c", "d"}) {
        placed.push_back(addNamed(*zone, name));
        depths.setDepth(placed.back(), static_cast<double>(placed.size()));
    }
    const auto& b = placed[1];
    const auto& c = placed[2];
    // Two entries leave the container without freeDepth: both now have the same child index.
    zone->removeChild(b);
    zone->removeChild(c);
    // Both b and c are detached, so looking up by index could free the wrong entry; c's must
    // remain.
    depths.freeDepth(b.get());
    ASSERT_EQ(depths.items().size(), 3u);
    EXPECT_EQ(depths.items()[1].mc, c);

    // Placing a new object drops the entry still left and orders by the children that remain.
    auto e = addNamed(*zone, "e");
    // 2.5 falls between a at 1 and d at 4. The stale entry for c is dropped as e is added, so the
    // count stays at 3.
    depths.setDepth(e, 2.5);
    EXPECT_EQ(order(*zone), "a e d ");
    ASSERT_EQ(depths.items().size(), 3u);
    EXPECT_EQ(depths.items()[1].mc, e);
}
