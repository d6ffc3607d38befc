#pragma once

#include "platform/display/Point.hpp"

#include <optional>
#include <utility>
#include <vector>

namespace game6 {

// The bounce table of a pirate's hit outline: for every run of free points beg..end taken around the outline
// (from N - 1 on to 0 when beg > end), the push that takes the body out of a wall touching the other points.
// The points are in the hit template's frame, in order of increasing angle about their centroid.
class BounceTable {
public:
    struct Entry {
        // The push, in the template's frame.
        double x = 0;
        double y = 0;
        // Cosine and sine of its direction.
        double c = 0;
        double s = 0;
        // The square of its length.
        double d = 0;
    };

    // initHitPt and buildBTab: the centroid, then the N x N entries. Fewer than two points give an empty table.
    void build(const std::vector<pf::Point>& points);
    void clear();

    int nbPoints() const { return pirateNbPt; }
    pf::Point centroid() const { return {pirateGX, pirateGY}; }
    const std::vector<pf::Point>& points() const { return m_points; }
    // The entry of the run beg..end; both within [0, nbPoints).
    const Entry& entry(int beg, int end) const;

    // The largest |(P_k - from) . u| over the points outside the run beg..end; 0 when there are none.
    double getMaxDist(pf::Point u, pf::Point from, int beg, int end) const;

    // The longest run of free points (free: false in `touching`), the first found among runs of equal length;
    // none when no point or every point touches.
    static std::optional<std::pair<int, int>> seekPirateBounce(const std::vector<bool>& touching);

private:
    double angleOf(int i) const;

    std::vector<pf::Point> m_points;
    double pirateGX = 0;
    double pirateGY = 0;
    int pirateNbPt = 0;
    std::vector<Entry> pirateBTab;
};

} // namespace game6
