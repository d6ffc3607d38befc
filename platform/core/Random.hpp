#pragma once

#include <cstdint>
#include <functional>
#include <random>

namespace pf {

// The platform's uniform random source in [0, 1): seeded, or replaced by a script in tests.
class Random {
public:
    explicit Random(std::uint64_t seed = 1);
    double next();
    void seed(std::uint64_t seed);
    // Values come from fn until it is cleared with an empty function.
    void setSource(std::function<double()> fn);

private:
    std::mt19937_64 m_engine;
    std::function<double()> m_source;
};

} // namespace pf
