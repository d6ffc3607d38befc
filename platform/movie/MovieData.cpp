/*
 * Looks up frame labels and symbols by exact name, scanning in file order, so the first of several
 * equal names is found.
 */
#include "platform/movie/MovieData.hpp"

namespace pf {

int SymbolData::labelFrame(std::string_view label) const
{
    for (const FrameLabel& l : labels) {
        if (l.name == label) {
            return l.frame;
        }
    }
    return 0;
}

const SymbolData* MovieData::findSymbol(std::string_view name) const
{
    for (const SymbolData& s : symbols) {
        if (s.name == name) {
            return &s;
        }
    }
    return nullptr;
}

} // namespace pf
