#pragma once

#include "platform/core/Fwd.hpp"

#include <string>
#include <vector>

// Keeps the children it is given of one container in the order of a numeric depth, lowest drawn first. Other
// children of the container stay where they are.
class DepthMgr {
public:
    struct Item {
        pf::DisplayObjectPtr mc;
        double depth;
    };

    explicit DepthMgr(pf::DisplayObjectContainerPtr zone);

    // Places an object of the container (normally its topmost child, just added). An equal depth goes below the
    // equal entry that the search meets.
    void setDepth(const pf::DisplayObjectPtr& mc, double depth);
    // Takes the object out, puts it on top and places it again.
    void updateDepth(const pf::DisplayObjectPtr& mc, double depth);
    // Removes the object's entry, found by identity; the object stays where it is.
    void freeDepth(const pf::DisplayObject* mc);
    std::string toString() const;

    const pf::DisplayObjectContainerPtr zone;
    const std::vector<Item>& items() const { return m_items; }

private:
    std::vector<Item> m_items;
};
