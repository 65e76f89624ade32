// Rasterising art: exact stretched sizes, and bands that join into the same picture.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "engine/sdl/svg_image.h"

namespace {

std::string fixture(const std::string& name) {
    std::ifstream in(std::string(CARCARE_TEST_DIR) + "/fixtures/sdl/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

struct Surface {
    SDL_Surface* s;
    explicit Surface(SDL_Surface* raw)
        : s(raw ? SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0) : nullptr) {
        SDL_FreeSurface(raw);
    }
    ~Surface() { SDL_FreeSurface(s); }
    const Uint8* at(int x, int y) const {
        return static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
    }
};

TEST(SvgImage, StretchesToTheExactSizeAsked) {
    std::string error;
    Surface wide(eng::sdl::rasterizeSvg(fixture("quarters.svg"), 200, 50, error));
    ASSERT_TRUE(wide.s) << error;
    EXPECT_EQ(wide.s->w, 200);
    EXPECT_EQ(wide.s->h, 50);
    struct Case {
        int x, y;
        Uint8 r, g, b;
    } cases[] = {
        {50, 12, 0, 255, 0}, {150, 12, 255, 255, 0}, {50, 37, 255, 0, 0}, {150, 37, 0, 0, 255}};
    for (const Case& c : cases) {
        const Uint8* p = wide.at(c.x, c.y);
        EXPECT_EQ((std::vector<int>{p[0], p[1], p[2]}), (std::vector<int>{c.r, c.g, c.b}))
            << c.x << "," << c.y;
    }
}

TEST(SvgImage, BandsJoinIntoTheWholePicture) {
    const std::string svg = fixture("round.svg");
    const int w = 420, h = 230; // not the art's own proportions, and bands of uneven height
    std::string error;
    Surface whole(eng::sdl::rasterizeSvg(svg, w, h, error));
    ASSERT_TRUE(whole.s) << error;
    const int cuts[] = {0, 57, 115, 172, h};
    int worst = 0;
    for (int b = 0; b < 4; ++b) {
        Surface band(eng::sdl::rasterizeSvg(svg, w, h, error, cuts[b], cuts[b + 1]));
        ASSERT_TRUE(band.s) << error;
        ASSERT_EQ(band.s->h, cuts[b + 1] - cuts[b]);
        for (int y = 0; y < band.s->h; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 4; ++c)
                    worst = std::max(
                        worst, std::abs(int(band.at(x, y)[c]) - int(whole.at(x, cuts[b] + y)[c])));
    }
    // The rasteriser steps along edges incrementally, so a band (shorter steps) may differ a
    // shade from the whole at an edge; a band a row out of place differs by far more.
    EXPECT_LE(worst, 8);
    // Art without a viewBox cannot be cut; the caller then rasterises it whole.
    EXPECT_EQ(eng::sdl::rasterizeSvg("<svg width='10' height='10'></svg>", 10, 10, error, 0, 5),
              nullptr);
}

} // namespace
