/*
 * Keeps a list of entries sorted by ascending depth and mirrors that order in the container's
 * child indices. Placing an object finds its slot in the list by binary search, then moves the
 * child next to its neighbour there. Updating a depth removes the old entry first and goes through
 * the same placing.
 */
#include "framework/display/DepthMgr.hpp"

#include "platform/display/DisplayObjectContainer.hpp"

#include <algorithm>
#include <sstream>

DepthMgr::DepthMgr(pf::DisplayObjectContainerPtr zone)
    : zone(std::move(zone))
{
}

void DepthMgr::setDepth(const pf::DisplayObjectPtr& mc, double depth)
{
    if (!mc || mc->parent() != zone.get()) {
        return;
    }
    // Entries whose objects left the container no longer take part in the order.
    std::erase_if(m_items, [this](const Item& item) { return item.mc->parent() != zone.get(); });
    std::size_t low = 0;
    std::size_t high = m_items.size();
    // With depths 10, 20, 30 and a new 25: middle 1 (20) sets low to 2, middle 2 (30) sets high to
    // 2, and the entry goes in at index 2.
    std::size_t middle = (low + high) / 2;
    while (low < high) {
        if (depth > m_items[middle].depth) {
            low = middle + 1;
        } else if (depth < m_items[middle].depth) {
            high = middle;
        } else {
            break;
        }
        middle = (low + high) / 2;
    }
    m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(middle), Item{mc, depth});
    if (middle + 1 == m_items.size()) {
        zone->setChildIndex(mc.get(), zone->numChildren() - 1);
    } else {
        // Taking the index of the next higher entry pushes that one up, provided the object comes
        // from above it.
        zone->setChildIndex(mc.get(), zone->getChildIndex(m_items[middle + 1].mc.get()));
    }
}

void DepthMgr::updateDepth(const pf::DisplayObjectPtr& mc, double depth)
{
    // Without this the object would end up with two entries, one of them at the old depth.
    freeDepth(mc.get());
    if (mc && mc->parent() == zone.get()) {
        // Brings the object above its neighbours, the starting position that setDepth relies on
        // when it takes over a neighbour's index.
        zone->setChildIndex(mc.get(), zone->numChildren() - 1);
    }
    setDepth(mc, depth);
}

void DepthMgr::freeDepth(const pf::DisplayObject* mc)
{
    auto found = std::find_if(m_items.begin(), m_items.end(), [mc](const Item& item) { return item.mc.get() == mc; });
    if (found != m_items.end()) {
        m_items.erase(found);
    }
}

std::string DepthMgr::toString() const
{
    std::ostringstream out;
    out << "DepthMgr::toString\n";
    out << "items:" << m_items.size() << "\n";
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        out << i << ":hint=" << m_items[i].depth << ":depth=" << zone->getChildIndex(m_items[i].mc.get())
            << ":mc=" << m_items[i].mc->name() << "\n";
    }
    out << "end items\n";
    out << "zone:" << zone->numChildren() << ":" << zone->path() << "\n";
    for (int i = 0; i < zone->numChildren(); ++i) {
        out << i << "::mc=" << zone->getChildAt(i)->name() << "\n";
    }
    out << "end zone";
    return out.str();
}
