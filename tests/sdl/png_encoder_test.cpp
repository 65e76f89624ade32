// The snapshots' PNG encoder writes SDL_image's very bytes wherever it says it does.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "engine/sdl/png_encoder.h"

namespace {

// A picture with something for every filter: a smooth gradient, noise, a flat patch,
// see-through stripes.
SDL_Surface* picture(int w, int h, unsigned seed) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);
    std::mt19937 random(seed);
    for (int y = 0; y < h; ++y) {
        auto* row = static_cast<uint8_t*>(s->pixels) + ptrdiff_t(y) * s->pitch;
        for (int x = 0; x < w; ++x) {
            uint8_t* p = row + x * 4;
            if (y < h / 2) {
                p[0] = uint8_t(x * 255 / std::max(1, w - 1)), p[1] = uint8_t(y * 3), p[2] = 90;
                p[3] = 255;
            } else if (x < (w + 1) / 2) {
                uint32_t r = random();
                std::memcpy(p, &r, 4);
            } else {
                p[0] = 200, p[1] = 40, p[2] = 10, p[3] = (x / 3) % 2 ? 255 : 0;
            }
        }
    }
    return s;
}

// Rows of noise that come again every `period` rows: with 1280 pixels a row, a period of 6 puts
// the repeat just inside the compressor's reach (32 KiB back, less its look-ahead), 7 just past.
SDL_Surface* repeating(int w, int h, int period) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);
    std::mt19937 random{unsigned(period)};
    std::vector<uint32_t> rows(size_t(w) * size_t(period));
    for (uint32_t& p : rows)
        p = random();
    for (int y = 0; y < h; ++y)
        std::memcpy(static_cast<uint8_t*>(s->pixels) + ptrdiff_t(y) * s->pitch,
                    rows.data() + size_t(y % period) * size_t(w), size_t(w) * 4);
    return s;
}

std::string libraryBytes(SDL_Surface* s) {
    std::string path = ::testing::TempDir() + "png_encoder_" + std::to_string(::getpid()) + ".png";
    EXPECT_EQ(IMG_SavePNG(s, path.c_str()), 0) << IMG_GetError();
    std::ifstream in(path, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), {}};
    std::filesystem::remove(path);
    return bytes;
}

// At the sizes it takes; and at the small ones it leaves to the library, whose zlib window
// narrows there, it would indeed differ.
TEST(PngEncoder, WritesTheLibrarysBytesAtTheSizesItTakes) {
    struct Case {
        int w, h;
        bool ours;
        int period = 0; // rows that repeat, or the mixed picture
    } cases[] = {
        {1280, 720, true}, {333, 77, true}, // odd widths: rows no multiple of sixteen bytes
        {64, 65, true},                     // the smallest of its width past the window rule
        {1, 5000, true},                    // one column: nothing looks left
        {5000, 1, true},                    // one row: nothing looks up
        {64, 63, false},   {8, 8, false},
        {1280, 120, true, 6}, {1280, 120, true, 7}, // repeats at the edge of zlib's window
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " period " +
                     std::to_string(c.period));
        EXPECT_EQ(eng::sdl::encodesLikeTheLibrary(c.w, c.h), c.ours);
        SDL_Surface* s = c.period ? repeating(c.w, c.h, c.period)
                                  : picture(c.w, c.h, unsigned(c.w * 31 + c.h));
        ASSERT_NE(s, nullptr) << SDL_GetError();
        std::vector<char> out;
        std::string error;
        ASSERT_TRUE(eng::sdl::encodePng(static_cast<const unsigned char*>(s->pixels), c.w, c.h,
                                        s->pitch, out, error))
            << error;
        std::string ours(out.begin(), out.end()), theirs = libraryBytes(s);
        // The same pixels in blue, green, red, alpha order (a software renderer's): the same
        // file.
        SDL_Surface* bgra = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_BGRA32, 0);
        ASSERT_NE(bgra, nullptr) << SDL_GetError();
        std::vector<char> fromBgra;
        ASSERT_TRUE(eng::sdl::encodePng(static_cast<const unsigned char*>(bgra->pixels), c.w, c.h,
                                        bgra->pitch, fromBgra, error, true))
            << error;
        SDL_FreeSurface(bgra);
        SDL_FreeSurface(s);
        EXPECT_TRUE(std::string(fromBgra.begin(), fromBgra.end()) == ours);
        if (c.ours) {
            EXPECT_EQ(ours.size(), theirs.size());
            EXPECT_TRUE(ours == theirs);
        } else {
            EXPECT_FALSE(ours == theirs);
        }
    }
}

} // namespace
