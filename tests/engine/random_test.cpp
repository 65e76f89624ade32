/*
 * Checks the bounds, evenness, spread and repeatability of random draws. Most checks use
 * eng::Random directly with fixed seeds, so a statistical limit gives the same result on each run.
 * The last check draws through eng::randomRange, which uses the running engine, so a World with
 * the wanted seed must be alive meanwhile.
 */
#include "engine/random.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>

#include "tests/engine/test_world.h"

namespace {

using eng::Random;

TEST(RandomNumbers, RangeStaysInsideAndExcludesTheUpperBound) {
    struct Case {
        int a, b;
    };
    const Case kCases[] = {{0, 3}, {-2, 2}, {1, 2}, {INT_MIN, INT_MIN + 3}, {INT_MAX - 3, INT_MAX}};
    for (auto [a, b] : kCases) {
        Random r(7);
        std::map<int, int> seen;
        for (int i = 0; i < 2000; ++i) {
            int v = r.range(a, b);
            ASSERT_GE(v, a) << a << ".." << b;
            ASSERT_LT(v, b) << a << ".." << b;
            ++seen[v];
        }
        // Subtracting in 64 bits cannot overflow, whatever pair the table holds.
        EXPECT_EQ(seen.size(), size_t(int64_t(b) - a))
            << "every value turns up: " << a << ".." << b;
    }
    Random r(7);
    // An empty or reversed range gives the lower bound instead of failing.
    EXPECT_EQ(r.range(5, 5), 5);
    EXPECT_EQ(r.range(5, 2), 5);
}

TEST(RandomNumbers, RangeIsUniform) {
    Random r(11);
    const int kDraws = 60000, kSides = 6;
    int counts[kSides] = {};
    for (int i = 0; i < kDraws; ++i)
        ++counts[r.range(0, kSides)];
    double chi2 = 0, expected = double(kDraws) / kSides;
    for (int c : counts)
        chi2 += (c - expected) * (c - expected) / expected;
    EXPECT_LT(chi2, 20.5); // 5 degrees of freedom: p < 0.001 beyond this
}

TEST(RandomNumbers, ValuesLieInZeroToOneAndSpreadOverIt) {
    Random r(3);
    float lo = 1, hi = 0;
    double sum = 0;
    const int kDraws = 100000;
    for (int i = 0; i < kDraws; ++i) {
        float v = r.value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        lo = std::min(lo, v), hi = std::max(hi, v);
        sum += v;
    }
    EXPECT_LT(lo, 0.001f);
    EXPECT_GT(hi, 0.999f);
    // The mean of 100000 even draws strays by about 0.001, so 0.01 leaves ample room.
    EXPECT_NEAR(sum / kDraws, 0.5, 0.01);
}

TEST(RandomNumbers, TheSameSeedGivesTheSameNumbers) {
    Random a(42), b(42), c(43);
    int same = 0, differ = 0;
    for (int i = 0; i < 100; ++i) {
        int x = a.range(0, 1000);
        same += x == b.range(0, 1000);
        differ += x != c.range(0, 1000);
    }
    EXPECT_EQ(same, 100);
    // Unrelated draws from 1000 values agree about once in a thousand, so nearly all 100 should
    // differ.
    EXPECT_GT(differ, 90);

    a.reseed(42);
    Random fresh(42);
    EXPECT_EQ(a.next(), fresh.next());

    // Through the engine: its seed decides what the game's draws are.
    auto draws = [](uint64_t seed) {
        enginetest::World w({}, {.seed = seed});
        std::vector<int> out;
        for (int i = 0; i < 20; ++i)
            out.push_back(eng::randomRange(0, 100));
        return out;
    };
    EXPECT_EQ(draws(5), draws(5));
    EXPECT_NE(draws(5), draws(6));
}

} // namespace
