#pragma once

#include "platform/core/Fwd.hpp"
#include "platform/movie/ClassDef.hpp"
#include "platform/movie/MovieData.hpp"

#include <memory>
#include <string>

namespace pf {

class MovieClip;
class MovieLibrary;

namespace detail {

// The chain of symbols being built inside one another, to refuse a symbol that contains itself.
struct Lineage {
    const SymbolData* symbol = nullptr;
    std::shared_ptr<const Lineage> parent;
    int depth = 0;

    bool contains(const SymbolData* s) const;
};

} // namespace detail

// Makes display objects from classes and placements: shapes, text fields, bitmaps, nested symbols and C++
// classes from the registry.
class MovieBuilder {
public:
    // Nesting of symbol instances beyond this depth is refused with a trace.
    static constexpr int MaxNesting = 64;

    // A new, fully constructed object of the class: for a clip, at frame 1 with its frame-1 script run.
    static DisplayObjectPtr create(const ClassDefPtr& def);

    // The object for a placement of a clip of that library, with its name and class name; nested clips are
    // constructed but their frame-1 script is left to the caller. Null (with a trace) when it cannot be built.
    static DisplayObjectPtr buildPlacement(const TrackData& track, const MovieLibrary& library,
                                           const std::shared_ptr<const detail::Lineage>& lineage);

private:
    // The instance name is set before the class's construction hooks run.
    static DisplayObjectPtr instantiate(const ClassDefPtr& def, const std::shared_ptr<const detail::Lineage>& lineage,
                                        const std::string& instanceName);
    static void populateSprite(Sprite& sprite, const ClassDef& def,
                               const std::shared_ptr<const detail::Lineage>& lineage);
};

} // namespace pf
