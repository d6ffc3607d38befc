/*
 * Draws numbers from a seeded engine, or from an installed function while there is one; equal
 * seeds repeat the same sequence.
 */
#include "platform/core/Random.hpp"

#include <cmath>

namespace pf {

Random::Random(std::uint64_t seed)
    : m_engine(seed)
{
}

double Random::next()
{
    if (m_source) {
        const double value = m_source();
        // Written with a negation so that NaN is caught too; 1.0, -0.5 and NaN all become 0.
        if (!(value >= 0.0) || value >= 1.0) {
            return 0.0;
        }
        return value;
    }
    // 53 random bits: uniform, never 1.
    return static_cast<double>(m_engine() >> 11) * 0x1.0p-53;
}

void Random::seed(std::uint64_t seed)
{
    m_engine.seed(seed);
}

void Random::setSource(std::function<double()> fn)
{
    m_source = std::move(fn);
}

} // namespace pf
