/*
 * Produces a repeatable stream of numbers: the seed fills four state words, next advances them,
 * and range and value shape its output.
 */
#include "engine/random.h"

namespace eng {
namespace {
uint64_t splitmix(uint64_t& x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}
uint64_t rotl(uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}
} // namespace

void Random::reseed(uint64_t seed) {
    // splitmix advances seed through its reference, so the four words differ; an all-zero state
    // would yield zeros forever.
    for (auto& s : s_)
        s = splitmix(seed);
}

uint64_t Random::next() { // xoshiro256**
    uint64_t result = rotl(s_[1] * 5, 7) * 9;
    uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
}

int Random::range(int a, int b) {
    if (b <= a) return a;
    uint64_t span = uint64_t(int64_t(b) - int64_t(a));
    // limit is a multiple of span, so each remainder is equally likely.
    uint64_t limit = UINT64_MAX - UINT64_MAX % span; // reject the uneven tail
    uint64_t r;
    do
        r = next();
    while (r >= limit);
    return int(int64_t(a) + int64_t(r % span));
}

float Random::value() {
    return float(next() >> 40) / float((1u << 24) - 1);
}

} // namespace eng
