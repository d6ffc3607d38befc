#pragma once

// What the checks of the real data share: the stand-ins of the classes the art binds, and child paths.

#include "framework/bitmap/BitmapMovieClip.hpp"
#include "framework/display/InterpoPiloter.hpp"
#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/movie/ClassSpace.hpp"
#include "platform/movie/MovieClip.hpp"

#include <memory>
#include <sstream>
#include <string>

namespace dataart {

inline void registerArtClasses(const std::shared_ptr<pf::ClassSpace>& space)
{
    space->registerClass("LocalTextField", [] { return std::make_shared<pf::Sprite>(); });
    space->registerClass("InterpoPiloter", [] { return std::make_shared<InterpoPiloter>(); });
    space->registerClass("BitmapMovieClip", [] { return std::make_shared<BitmapMovieClip>(); });
    // Mission 4 binds these symbols to its own classes; plain clips stand in for them here.
    space->registerClass("game4_Cell", [] { return std::make_shared<pf::MovieClip>(); });
    space->registerClass("game4_Interface", [] { return std::make_shared<pf::MovieClip>(); });
}

// The object at a path of child names ("mcButtons/btCredits/mcUp/txt"), or null.
inline pf::DisplayObjectPtr childAt(const pf::DisplayObjectPtr& root, const std::string& path)
{
    pf::DisplayObjectPtr at = root;
    std::stringstream parts(path);
    std::string name;
    while (at && std::getline(parts, name, '/')) {
        auto container = std::dynamic_pointer_cast<pf::DisplayObjectContainer>(at);
        at = container ? container->getChildByName(name) : nullptr;
    }
    return at;
}

} // namespace dataart
