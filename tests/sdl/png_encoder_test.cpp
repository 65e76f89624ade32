// The snapshots' PNG encoder: SDL_image's loader reads back the very pixels it was given, in
// a file about the size of SDL_image's own.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <libdeflate.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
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

size_t librarySize(SDL_Surface* s) {
    std::string path = ::testing::TempDir() + "png_encoder_" + std::to_string(::getpid()) + ".png";
    EXPECT_EQ(IMG_SavePNG(s, path.c_str()), 0) << IMG_GetError();
    size_t size = std::filesystem::file_size(path);
    std::filesystem::remove(path);
    return size;
}

// The pixels of `s` as the PNG holds them, read back by SDL_image, in the surface's own format.
bool samePixels(const std::vector<char>& png, SDL_Surface* s) {
    SDL_Surface* read = IMG_Load_RW(SDL_RWFromConstMem(png.data(), int(png.size())), 1);
    if (!read) {
        ADD_FAILURE() << "SDL_image cannot read it: " << IMG_GetError();
        return false;
    }
    SDL_Surface* as = SDL_ConvertSurfaceFormat(read, s->format->format, 0);
    SDL_FreeSurface(read);
    bool same = as && as->w == s->w && as->h == s->h;
    for (int y = 0; same && y < s->h; ++y)
        same = std::memcmp(static_cast<uint8_t*>(as->pixels) + ptrdiff_t(y) * as->pitch,
                           static_cast<uint8_t*>(s->pixels) + ptrdiff_t(y) * s->pitch,
                           size_t(s->w) * 4) == 0;
    SDL_FreeSurface(as);
    return same;
}

// Every chunk's length and check sum right, IEND last: stricter readers than SDL_image's refuse
// a file with one wrong check sum, even the empty IEND's.
std::string chunksWrong(const std::vector<char>& png) {
    const auto* d = reinterpret_cast<const uint8_t*>(png.data());
    auto be32 = [&](size_t at) {
        return uint32_t(d[at]) << 24 | uint32_t(d[at + 1]) << 16 | uint32_t(d[at + 2]) << 8 |
               d[at + 3];
    };
    size_t at = 8;
    std::string last;
    while (at + 12 <= png.size()) {
        const uint32_t n = be32(at);
        if (at + 12 + n > png.size()) return "a chunk runs past the end";
        last.assign(png.data() + at + 4, 4);
        if (uint32_t(libdeflate_crc32(0, d + at + 4, n + 4)) != be32(at + 8 + n))
            return "the check sum of " + last + " is wrong";
        at += 12 + n;
    }
    if (at != png.size() || last != "IEND") return "the file does not end with IEND";
    return "";
}

TEST(PngEncoder, SdlImageReadsBackThePixels) {
    struct Case {
        int w, h;
        int period = 0; // rows that repeat, or the mixed picture
    } cases[] = {
        {1280, 720},    {333, 77}, // odd widths: rows no multiple of sixteen bytes
        {1, 5000},                 // one column: nothing looks left
        {5000, 1},                 // one row: nothing looks up
        {1, 1},         {8, 8},
        {1280, 120, 6}, {1280, 120, 7}, // repeats near the edge of the compressor's reach
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " period " +
                     std::to_string(c.period));
        SDL_Surface* s =
            c.period ? repeating(c.w, c.h, c.period) : picture(c.w, c.h, unsigned(c.w * 31 + c.h));
        ASSERT_NE(s, nullptr) << SDL_GetError();
        std::vector<char> out;
        std::string error;
        ASSERT_TRUE(eng::sdl::encodePng(static_cast<const unsigned char*>(s->pixels), c.w, c.h,
                                        s->pitch, false, out, error))
            << error;
        EXPECT_TRUE(samePixels(out, s));
        EXPECT_EQ(chunksWrong(out), "");
        // No bigger than SDL_image's file, give or take a little.
        EXPECT_LE(out.size(), librarySize(s) * 21 / 20 + 64);
        // Blue, green, red, alpha (a software renderer's), with rows wider than the picture.
        SDL_Surface* bgra =
            SDL_CreateRGBSurfaceWithFormat(0, c.w + 3, c.h, 32, SDL_PIXELFORMAT_BGRA32);
        ASSERT_NE(bgra, nullptr) << SDL_GetError();
        SDL_Rect whole{0, 0, c.w, c.h};
        SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
        ASSERT_EQ(SDL_BlitSurface(s, &whole, bgra, &whole), 0) << SDL_GetError();
        std::vector<char> fromBgra;
        ASSERT_TRUE(eng::sdl::encodePng(static_cast<const unsigned char*>(bgra->pixels), c.w, c.h,
                                        bgra->pitch, true, fromBgra, error))
            << error;
        SDL_FreeSurface(bgra);
        EXPECT_TRUE(samePixels(fromBgra, s));
        SDL_FreeSurface(s);
    }
}

TEST(PngEncoder, RefusesAnEmptyPicture) {
    std::vector<char> out;
    std::string error;
    unsigned char pixel[4] = {};
    EXPECT_FALSE(eng::sdl::encodePng(pixel, 0, 1, 4, false, out, error));
    EXPECT_FALSE(error.empty());
}

} // namespace
