/*
 * Static helpers for random numbers, geometry, text and display positions. Two random sources
 * stand side by side: random() steps the shared state vSeed and feeds pickIndex() and through it
 * shuffleTab(), so a set seed replays their results, while platformRandom() serves fresh seeds and
 * randomInt(). The other helpers are independent of that state.
 */
#include "toolkit/Toolz.hpp"

#include "platform/core/Random.hpp"
#include "platform/core/Runtime.hpp"
#include "platform/display/DisplayObjectContainer.hpp"

#include <cmath>
#include <limits>

double Toolz::vSeed = -1.0;
std::int64_t Toolz::vChrono = 0;

namespace {

constexpr double Multiplier = 9301.0;
constexpr double Increment = 49297.0;
constexpr double Modulus = 233280.0;

// Halves go towards positive infinity: 2.5 gives 3 and -2.5 gives -2, where std::round would give
// -3.
double halfUp(double v)
{
    return std::floor(v + 0.5);
}

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}
bool isLocalChar(char c)
{
    return isLetter(c) || isDigit(c) || c == '.' || c == '_' || c == '-';
}
bool isDomainChar(char c)
{
    return isLetter(c) || isDigit(c) || c == '.' || c == '-';
}

} // namespace

double Toolz::platformRandom()
{
    if (pf::Runtime* runtime = pf::Runtime::current()) {
        return runtime->random();
    }
    static pf::Random fallback;
    return fallback.next();
}

double Toolz::random()
{
    if (vSeed == -1.0) {
        vSeed = halfUp(1000000.0 * platformRandom());
    }
    // A linear congruential step: seed 0 gives the state 49297 and the result 49297 / 233280,
    // about 0.211. std::fmod keeps the sign of its first operand, so a negative seed can leave a
    // negative state; the fabs below keeps the result at 0 or more.
    vSeed = std::fmod(vSeed * Multiplier + Increment, Modulus);
    return std::fabs(vSeed) / Modulus;
}

void Toolz::setSeed(double seed)
{
    vSeed = seed;
}

// size must be above 0, as size - 1 would wrap around; shuffleTab() calls this only while its list
// has elements. A seed that is not finite makes random() return NaN, which is read as 0 before the
// cast.
std::size_t Toolz::pickIndex(std::size_t size)
{
    double r = random();
    auto i = static_cast<std::size_t>(std::floor(static_cast<double>(size) * (std::isfinite(r) ? r : 0.0)));
    return i < size ? i : size - 1;
}

double Toolz::diffAngle(double from, double to)
{
    double d = to - from;
    if (!std::isfinite(d)) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    // fmod leaves a value between -360 and 360, so one turn at most has to be added or taken off:
    // from 350 to 10 gives -340, then 20.
    d = std::fmod(d, 360.0);
    if (d < -180.0) {
        d += 360.0;
    }
    if (d > 180.0) {
        d -= 360.0;
    }
    return d;
}

std::string Toolz::trim(std::string_view text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    // Compared as unsigned, since bytes above 127 can be negative as plain char and would then be
    // cut off as blanks.
    while (begin < end && static_cast<unsigned char>(text[begin]) < 33) {
        ++begin;
    }
    while (end > begin && static_cast<unsigned char>(text[end - 1]) < 33) {
        --end;
    }
    return std::string(text.substr(begin, end - begin));
}

std::optional<pf::Point> Toolz::lineIntersectLine(pf::Point a, pf::Point b, pf::Point e, pf::Point f, bool asSegments)
{
    double a1 = b.y - a.y;
    double b1 = a.x - b.x;
    double c1 = b.x * a.y - a.x * b.y;
    double a2 = f.y - e.y;
    double b2 = e.x - f.x;
    double c2 = f.x * e.y - e.x * f.y;
    // Each line is written as a * x + b * y + c = 0. The determinant d is 0 for parallel or
    // coinciding lines and also when two points of a line are equal. For (0,0)-(2,2) and
    // (0,2)-(2,0), d is -8 and the crossing (1,1).
    double d = a1 * b2 - a2 * b1;
    if (d == 0.0) {
        return std::nullopt;
    }
    pf::Point p{(b1 * c2 - b2 * c1) / d, (a2 * c1 - a1 * c2) / d};
    if (asSegments) {
        auto sq = [](pf::Point u, pf::Point v) { return (u.x - v.x) * (u.x - v.x) + (u.y - v.y) * (u.y - v.y); };
        double ab = sq(a, b);
        double ef = sq(e, f);
        // p lies on both lines, so it is inside a segment when it is no farther from either end
        // than the segment is long. Touching an end counts as a crossing.
        if (sq(p, b) > ab || sq(p, a) > ab || sq(p, f) > ef || sq(p, e) > ef) {
            return std::nullopt;
        }
    }
    return p;
}

void Toolz::roundPositions(pf::DisplayObjectContainer& container)
{
    if (container.kind() != pf::DisplayKind::Stage) {
        container.setX(halfUp(container.x()));
        container.setY(halfUp(container.y()));
    }
    // A snapshot: rounding does not change the children, but a child list is never walked while it may move.
    auto children = container.children();
    for (const auto& child : children) {
        if (auto* sub = dynamic_cast<pf::DisplayObjectContainer*>(child.get())) {
            roundPositions(*sub);
        } else {
            child->setX(halfUp(child->x()));
            child->setY(halfUp(child->y()));
        }
    }
}

bool Toolz::isValidEmail(std::string_view text)
{
    // Search for [A-Za-z0-9._-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,4} anywhere: what follows the letters does not matter.
    for (std::size_t at = 1; at < text.size(); ++at) {
        if (text[at] != '@' || !isLocalChar(text[at - 1])) {
            continue;
        }
        std::size_t end = at + 1;
        while (end < text.size() && isDomainChar(text[end])) {
            ++end;
        }
        for (std::size_t dot = at + 2; dot + 2 < end; ++dot) {
            if (text[dot] == '.' && isLetter(text[dot + 1]) && isLetter(text[dot + 2])) {
                return true;
            }
        }
    }
    return false;
}

void Toolz::chronoStart()
{
    pf::Runtime* runtime = pf::Runtime::current();
    vChrono = runtime ? runtime->timerMs() : 0;
}

double Toolz::randomInt(double min, double max) const
{
    // Does not touch vSeed, so calls here do not shift a replayed sequence.
    return min + platformRandom() * (max - min);
}
