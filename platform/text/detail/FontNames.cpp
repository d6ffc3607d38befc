/*
 * Turns a font name into the family list handed to pango.
 */
#include "platform/text/detail/FontNames.hpp"

namespace pf::detail {

namespace {

constexpr std::string_view Fallback = "DejaVu Sans";

} // namespace

std::string fontFamilyFor(std::string_view name)
{
    if (name.empty() || name == "_sans") {
        return std::string(Fallback);
    }
    if (name == "_serif") {
        return "DejaVu Serif";
    }
    if (name == "_typewriter") {
        return "DejaVu Sans Mono";
    }
    std::string family(name);
    // Pango tries comma-separated families in order, so "Arial" becomes "Arial,DejaVu Sans".
    family += ',';
    family += Fallback;
    return family;
}

} // namespace pf::detail
