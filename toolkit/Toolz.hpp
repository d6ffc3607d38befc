#pragma once

#include "platform/display/Point.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pf {
class DisplayObjectContainer;
}

// Static helpers: a replayable seeded generator and its shuffle, angles in degrees, trimming, line crossings,
// pixel snapping of a display subtree and a rough e-mail test.
class Toolz {
public:
    // The generator's state; -1 until a seed is drawn or set.
    static double vSeed;

    // The next number of the seeded generator, in [0, 1). Draws a fresh seed from the platform random source first
    // when none is set.
    static double random();
    // -1 makes the next random() draw a fresh seed; any other value replays the sequence that starts from it.
    static void setSeed(double seed);

    // The elements in an order drawn from random(); the given list is left empty.
    template <typename T>
    static std::vector<T> shuffleTab(std::vector<T>& list)
    {
        std::vector<T> result;
        result.reserve(list.size());
        while (!list.empty()) {
            std::size_t i = pickIndex(list.size());
            result.push_back(std::move(list[i]));
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        }
        return result;
    }

    // to - from brought into [-180, 180] (both ends kept as they come); NaN when either angle is not finite.
    static double diffAngle(double from, double to);
    // Without the leading and trailing bytes below 33; an all-blank text gives "".
    static std::string trim(std::string_view text);
    // The crossing of line a-b with line e-f; none for parallel lines, or off either segment with asSegments.
    static std::optional<pf::Point> lineIntersectLine(pf::Point a, pf::Point b, pf::Point e, pf::Point f,
                                                      bool asSegments = true);
    // Rounds (half up) the position of the container, unless it is the stage, and of everything below it.
    static void roundPositions(pf::DisplayObjectContainer& container);
    // Whether some part of the text looks like an e-mail address.
    static bool isValidEmail(std::string_view text);
    // Stores the platform clock (ms since start).
    static void chronoStart();
    static void chronoTrace() {}

    // min + r * (max - min), r from the platform random source; not rounded.
    double randomInt(double min, double max) const;

private:
    static std::size_t pickIndex(std::size_t size);
    static double platformRandom();

    static std::int64_t vChrono;
};
