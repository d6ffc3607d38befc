#pragma once

#include "platform/display/DisplayObjectContainer.hpp"

#include <algorithm>
#include <cstddef>

namespace pf::detail {

// Calls visit(child) for each child the object shows, in drawing order: none unless it is a container, and no
// more than the count it reports.
template <typename Object, typename Visit>
void forEachShownChild(Object& object, Visit visit)
{
    auto* container = object.asContainer();
    if (container == nullptr) {
        return;
    }
    const auto& children = container->children();
    const std::size_t count =
        std::min(children.size(), static_cast<std::size_t>(std::max(container->numChildren(), 0)));
    for (std::size_t i = 0; i < count; ++i) {
        if (children[i] != nullptr) {
            visit(*children[i]);
        }
    }
}

} // namespace pf::detail
