/*
 * Precomputes how far and in which direction to push an outline out of a wall, so that a contact
 * costs only a lookup. build fills the table once from the outline's points; afterwards the static
 * seekPirateBounce turns a list of touching points into a run of free ones, whose two ends index
 * the entry. The touching list must follow the order of the points given to build.
 */
#include "app/game/game6/BounceTable.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace game6 {

void BounceTable::clear()
{
    m_points.clear();
    pirateGX = 0;
    pirateGY = 0;
    pirateNbPt = 0;
    pirateBTab.clear();
}

void BounceTable::build(const std::vector<pf::Point>& points)
{
    // Clearing first means that a list of fewer than two points leaves an empty table, not the
    // previous one.
    clear();
    if (points.size() < 2) {
        return;
    }
    m_points = points;
    pirateNbPt = static_cast<int>(points.size());
    for (const pf::Point& p : points) {
        pirateGX += p.x;
        pirateGY += p.y;
    }
    pirateGX /= pirateNbPt;
    pirateGY /= pirateNbPt;
    pirateBTab.assign(static_cast<std::size_t>(pirateNbPt) * pirateNbPt, Entry{});
    for (int i = 0; i < pirateNbPt; ++i) {
        for (int j = 0; j < pirateNbPt; ++j) {
            double theta = angleOf(i);
            if (i != j) {
                double thetaJ = angleOf(j);
                // Bringing the end angle past the start angle makes the average fall inside the
                // run. From 135 to -135 degrees, the end becomes 225 and the direction 180, not 0.
                if (thetaJ < theta) {
                    thetaJ += 2 * std::numbers::pi;
                }
                theta = (theta + thetaJ) / 2;
            }
            const pf::Point u{std::cos(theta), std::sin(theta)};
            double depth = getMaxDist(u, m_points[i], i, j);
            // The depth is measured from both ends of the run, and the larger one is kept so the
            // push covers either.
            if (i != j) {
                depth = std::max(depth, getMaxDist(u, m_points[j], i, j));
            }
            pirateBTab[static_cast<std::size_t>(i) * pirateNbPt + j] = {u.x * depth, u.y * depth, u.x, u.y,
                                                                        depth * depth};
        }
    }
}

double BounceTable::angleOf(int i) const
{
    return std::atan2(m_points[i].y - pirateGY, m_points[i].x - pirateGX);
}

const BounceTable::Entry& BounceTable::entry(int beg, int end) const
{
    return pirateBTab.at(static_cast<std::size_t>(beg) * pirateNbPt + end);
}

double BounceTable::getMaxDist(pf::Point u, pf::Point from, int beg, int end) const
{
    double best = 0;
    if (pirateNbPt == 0) {
        return best;
    }
    // Walks the outside points from end + 1 round to beg. A run covering the whole outline has
    // none, which leaves 0.
    for (int k = (end + 1) % pirateNbPt; k != beg; k = (k + 1) % pirateNbPt) {
        const pf::Point& p = m_points[k];
        best = std::max(best, std::abs((p.x - from.x) * u.x + (p.y - from.y) * u.y));
    }
    return best;
}

std::optional<std::pair<int, int>> BounceTable::seekPirateBounce(const std::vector<bool>& touching)
{
    const int n = static_cast<int>(touching.size());
    if (n == 0) {
        return std::nullopt;
    }
    // From here h is the length of the free run that starts at point 0, or 0 when that point
    // touches.
    int h = 0;
    if (!touching[0]) {
        h = 1;
        while (h < n && !touching[h]) {
            ++h;
        }
        if (h == n) {
            return std::nullopt;
        }
    }
    int bestBeg = -1;
    int bestLen = 0;
    int runBeg = -1;
    for (int k = h + 1; k < n; ++k) {
        if (!touching[k] && touching[k - 1]) {
            runBeg = k;
        } else if (touching[k] && !touching[k - 1] && runBeg >= 0) {
            if (k - runBeg > bestLen) {
                bestLen = k - runBeg;
                bestBeg = runBeg;
            }
            runBeg = -1;
        }
    }
    if (!touching[n - 1] && runBeg >= 0) {
        // A free run at the end of the list joins the one at its start. With only point 1 of 4
        // touching, the lengths 2 and 1 add up to 3 and the result is (2, 0).
        if ((n - runBeg) + h > bestLen) {
            return std::make_pair(runBeg, h == 0 ? n - 1 : h - 1);
        }
    }
    if (h > bestLen) {
        return std::make_pair(0, h - 1);
    }
    if (bestBeg >= 0) {
        return std::make_pair(bestBeg, bestBeg + bestLen - 1);
    }
    return std::nullopt;
}

} // namespace game6
