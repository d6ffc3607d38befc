#pragma once

#include "platform/core/Fwd.hpp"

#include <functional>
#include <memory>
#include <string>

namespace pf {

class MovieLibrary;
struct SymbolData;

// Makes the object of a C++ class registered by name. A class bound to a clip symbol returns a MovieClip (or a
// subclass); the builder then gives it the symbol's timeline.
using ClassFactory = std::function<DisplayObjectPtr()>;

// A class found in a class space: a symbol of a movie, a C++ class, or a symbol bound to a C++ class. Instances
// keep it (and so the symbol's data) alive by shared ownership, also after the movie is unloaded.
struct ClassDef {
    std::string name;
    // The movie holding the symbol, or null for a class made in code only.
    std::shared_ptr<const MovieLibrary> library;
    const SymbolData* symbol = nullptr;
    // Empty: a plain MovieClip (clip symbols) or Sprite (sprite symbols).
    ClassFactory factory;
};

using ClassDefPtr = std::shared_ptr<const ClassDef>;

} // namespace pf
