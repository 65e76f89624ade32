#pragma once
// Seeded uniform random numbers, the same on every platform (no std distributions).
#include <cstdint>

namespace eng {

class Random {
  public:
    explicit Random(uint64_t seed = 1) { reseed(seed); }
    void reseed(uint64_t seed);
    uint64_t next();
    // Integer in [a, b): the upper bound is excluded. Returns a when b <= a.
    int range(int a, int b);
    // Float in [0, 1], both ends included.
    float value();

  private:
    uint64_t s_[4];
};

} // namespace eng
