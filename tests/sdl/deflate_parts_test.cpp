// The snapshots' deflate in parts makes zlib's very stream.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/sdl/deflate_parts.h"

namespace {

// Bytes made of what the parse meets: copies from near and far (up to the window's edge and
// past it), of every length, among literals and runs.
std::vector<uint8_t> copies(size_t size, unsigned seed, size_t reach) {
    std::mt19937 random(seed);
    std::vector<uint8_t> b;
    b.reserve(size);
    while (b.size() < size) {
        uint32_t what = random() % 8;
        if (what < 3 || b.size() < 300) {
            for (uint32_t n = 1 + random() % 12; n > 0; --n)
                b.push_back(uint8_t(random() % 24)); // few values: short matches by chance
        } else if (what < 7) {
            size_t from = b.size() - 1 - random() % std::min(reach, b.size() - 1);
            for (uint32_t n = 3 + random() % 300; n > 0; --n)
                b.push_back(b[from++]);
        } else {
            b.insert(b.end(), 1 + random() % 2000, uint8_t(random()));
        }
    }
    b.resize(size);
    return b;
}

std::vector<uint8_t> noise(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<uint8_t> b(size);
    for (uint8_t& v : b)
        v = uint8_t(random());
    return b;
}

// Rows like a picture's filtered ones: a filter byte, then pixels that repeat a row above
// with small changes.
std::vector<uint8_t> rows(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    const size_t row = 5121;
    std::vector<uint8_t> b(size);
    for (size_t i = 0; i < size; ++i)
        b[i] = i % row == 0 ? uint8_t(random() % 5)
               : i >= row   ? uint8_t(b[i - row] + (random() % 16 == 0))
                            : uint8_t(i / 64);
    return b;
}

// Long runs of one byte between stretches of copies: a part that starts in a run is parsed
// in steps of the longest match from there, which the parse before it never comes to until
// the run ends.
std::vector<uint8_t> runs(size_t size, unsigned seed) {
    std::vector<uint8_t> b;
    for (unsigned k = 0; b.size() < size; ++k) {
        b.insert(b.end(), 20000, uint8_t(k));
        std::vector<uint8_t> more = copies(10000, seed + k, 3000);
        b.insert(b.end(), more.begin(), more.end());
    }
    b.resize(size);
    return b;
}

std::vector<uint8_t> mixed() {
    std::vector<uint8_t> b = copies(150000, 7, 4000), n = noise(150000, 8),
                         c = copies(150000, 9, 900);
    b.insert(b.end(), n.begin(), n.end());
    b.insert(b.end(), c.begin(), c.end());
    b.insert(b.end(), n.begin(), n.begin() + 70000);
    return b;
}

std::vector<uint8_t> inflated(const std::vector<uint8_t>& stream, size_t size) {
    std::vector<uint8_t> back(size + 1);
    uLongf n = uLongf(back.size());
    if (uncompress(back.data(), &n, stream.data(), uLong(stream.size())) != Z_OK) return {};
    back.resize(n);
    return back;
}

TEST(DeflateInParts, MakesZlibsStreamWhereverThePartsFall) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::vector<int> parts;
        enum { Some, Every, None } joins = Some; // parts whose own parse is used
    } cases[] = {
        {"copies near", copies(300000, 1, 4000), {2, 3, 7, 64}},
        {"copies from the window's edge", copies(400000, 2, 40000), {2, 5, 33}},
        {"noise: stored blocks", noise(200000, 3), {2, 9}},
        {"noise after copies: stored blocks from inside a byte", mixed(), {2, 5}},
        {"picture rows", rows(1200000, 4), {2, 4, 8}},
        {"short: parts of the least size", copies(700, 5, 600), {2, 3, 100}},
        // Parsed in steps of the longest match from wherever a part starts: the parse before
        // never comes to a part's steps, and parses on through it.
        {"zeros", std::vector<uint8_t>(700000, 0), {2, 4, 50}, Case::None},
        // ... but the parse before it does once the run ends, and joins it there.
        {"runs", runs(600000, 6), {7, 10, 19}, Case::Every},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> whole;
        std::string error;
        ASSERT_TRUE(eng::sdl::deflateInParts(c.bytes.data(), c.bytes.size(), 1, whole, error))
            << error;
        EXPECT_EQ(inflated(whole, c.bytes.size()), c.bytes);
        for (int parts : c.parts) {
            SCOPED_TRACE(std::to_string(parts) + " parts");
            std::vector<uint8_t> out = {42}; // appended to
            int joined = -1;
            ASSERT_TRUE(eng::sdl::deflateInParts(c.bytes.data(), c.bytes.size(), parts, out, error,
                                                 &joined))
                << error;
            EXPECT_EQ(out.front(), 42);
            out.erase(out.begin());
            EXPECT_EQ(out.size(), whole.size());
            EXPECT_TRUE(out == whole);
            // The parts' own parses were used, not the whole parsed again by one.
            if (c.joins == Case::Some) {
                EXPECT_GE(joined, 1);
            } else if (c.joins == Case::Every) {
                EXPECT_EQ(joined, parts - 1);
            }
        }
    }
}

} // namespace
