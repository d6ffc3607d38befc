/*
 * Converts render qualities to upper-case names and back. The switch in toString holds the names,
 * and parsing compares its upper-cased input with them, so both directions agree.
 */
#include "platform/display/RenderQuality.hpp"

#include <cctype>
#include <string>

namespace pf {

namespace {
// Parsing tries just these values: a new enumerator left out here could be printed but not parsed.
constexpr RenderQuality All[] = {RenderQuality::Low,       RenderQuality::Medium,         RenderQuality::High,
                                 RenderQuality::Best,      RenderQuality::High8x8,        RenderQuality::High8x8Linear,
                                 RenderQuality::High16x16, RenderQuality::High16x16Linear};
}

const char* toString(RenderQuality quality)
{
    switch (quality) {
    case RenderQuality::Low:
        return "LOW";
    case RenderQuality::Medium:
        return "MEDIUM";
    case RenderQuality::High:
        return "HIGH";
    case RenderQuality::Best:
        return "BEST";
    case RenderQuality::High8x8:
        return "8X8";
    case RenderQuality::High8x8Linear:
        return "8X8LINEAR";
    case RenderQuality::High16x16:
        return "16X16";
    case RenderQuality::High16x16Linear:
        return "16X16LINEAR";
    }
    return "HIGH";
}

std::optional<RenderQuality> parseRenderQuality(std::string_view name)
{
    std::string upper(name);
    for (char& ch : upper) {
        // toupper needs a value in the unsigned char range, which a negative char is not.
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    }
    for (RenderQuality quality : All) {
        if (upper == toString(quality)) {
            return quality;
        }
    }
    // The whole name must match: "8x8" is found as "8X8", but "8x8 " with a trailing space is not.
    return std::nullopt;
}

} // namespace pf
