// A small deterministic source of random numbers for generated data sets:
// the same seed gives the same data on every machine and with every
// compiler (the standard library's distributions differ between
// implementations, so none of them is used).
#ifndef TARVEL_TOOLS_GENDATA_RANDOM_H
#define TARVEL_TOOLS_GENDATA_RANDOM_H

#include <cmath>
#include <cstdint>

namespace gendata {

class Random {
  public:
    explicit Random(uint64_t seed) : m_state(seed) {}
    // A generator of its own for one thing (an item, a customer) of a
    // data set: the same seed and id give the same numbers, whatever was
    // drawn before.
    Random(uint64_t seed, uint64_t id) : m_state(seed ^ (id * 0xD1B54A32D192ED03ULL)) { Next(); }

    // splitmix64.
    uint64_t Next() {
        uint64_t z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // A number in [0, 1).
    double Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
    // A whole number in [0, n); 0 when n is 0.
    uint64_t Below(uint64_t n) { return n == 0 ? 0 : static_cast<uint64_t>(Unit() * n); }
    bool Chance(double p) { return Unit() < p; }
    double Between(double low, double high) { return low + (high - low) * Unit(); }
    // An index in [0, n) of which the low ones come up far more often:
    // the first 1 % of the indexes take about a fifth of the draws, as the
    // best-selling items and the largest accounts of a distributor do.
    uint64_t Skewed(uint64_t n) {
        uint64_t i = static_cast<uint64_t>(n * std::pow(Unit(), 3.0));
        return i < n ? i : n - 1;
    }

  private:
    uint64_t m_state;
};

}  // namespace gendata

#endif
