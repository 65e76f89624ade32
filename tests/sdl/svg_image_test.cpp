// Rasterising art: exact stretched sizes, and bands that join into the same picture.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/sdl/svg_image.h"

namespace {

std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::string fixture(const std::string& name) {
    return read(std::string(CARCARE_TEST_DIR) + "/fixtures/sdl/" + name);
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

// Rows [first, end) of the art at w x h by our rasteriser and by SDL_image's loader: the
// first row where they differ, or -1.
int firstDifferentRow(const std::string& svg, int w, int h, int first, int end,
                      std::string& error) {
    SDL_Surface* ours = eng::sdl::rasterizeSvg(svg, w, h, error, first, end);
    std::string text = eng::sdl::resizedSvg(svg, w, h, first, end);
    SDL_RWops* rw = SDL_RWFromConstMem(text.data(), int(text.size()));
    SDL_Surface* theirs = IMG_LoadSizedSVG_RW(rw, w, end - first);
    SDL_RWclose(rw);
    int differs = -1;
    if (!ours || !theirs || ours->w != theirs->w || ours->h != theirs->h ||
        ours->format->format != theirs->format->format) {
        differs = first;
        if (error.empty()) error = "not made alike";
    } else {
        for (int y = 0; y < ours->h && differs < 0; ++y)
            if (std::memcmp(static_cast<Uint8*>(ours->pixels) + y * ours->pitch,
                            static_cast<Uint8*>(theirs->pixels) + y * theirs->pitch,
                            size_t(ours->w) * 4) != 0)
                differs = first + y;
    }
    SDL_FreeSurface(ours);
    SDL_FreeSurface(theirs);
    return differs;
}

// The rasteriser skips what cannot show (rows without edges, shapes outside a band, blends
// that change nothing) and must still draw exactly the library's pixels: every piece of the
// game's art, whole and in bands, the big pictures as the game cuts them, art whose strokes,
// miters and gradients reach just across band edges, and an edge so nearly level that its
// slope fits no int.
TEST(SvgImage, DrawsThePixelsOfTheLibrarysLoader) {
    struct Case {
        std::string name, svg;
        int w, h, band; // bands of that many rows, and the whole
    };
    std::vector<Case> cases;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(CARCARE_TEST_DIR) + "/../assets"))
        if (entry.path().extension() == ".svg")
            cases.push_back(
                {entry.path().filename().string(), read(entry.path().string()), 160, 96, 12});
    ASSERT_GT(cases.size(), 100u);
    for (const char* big : {"bg_washbay.svg", "finale_hall.svg", "paint_booth.svg"})
        cases.push_back(
            {big, read(std::string(CARCARE_TEST_DIR) + "/../assets/" + big), 1280, 720, 90});
    cases.push_back({"edges.svg", fixture("edges.svg"), 240, 120, 5});
    cases.push_back({"edges.svg", fixture("edges.svg"), 97, 41, 3});
    cases.push_back({"level.svg", fixture("level.svg"), 1000, 100, 25});
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(firstDifferentRow(c.svg, c.w, c.h, 0, c.h, error), -1) << c.name << " " << error;
        for (int first = 0; first < c.h; first += c.band)
            EXPECT_EQ(
                firstDifferentRow(c.svg, c.w, c.h, first, std::min(c.h, first + c.band), error), -1)
                << c.name << " " << c.w << "x" << c.h << " band from " << first << " " << error;
    }
}

} // namespace

namespace {

std::string svg8(const std::string& body) {
    return R"~(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8">)~" + body + "</svg>";
}

std::string stops(int red, int blue) {
    std::string s = R"~(<defs><linearGradient id="g">)~";
    for (int i = 0; i < red; ++i)
        s += R"~(<stop offset="0" stop-color="#ff0000"/>)~";
    for (int i = 0; i < blue; ++i)
        s += R"~(<stop offset="1" stop-color="#0000ff"/>)~";
    return s + R"~(</linearGradient></defs><rect width="8" height="8" fill="url(#g)"/>)~";
}

} // namespace

// Art the fuzzer made: each draws, or fails with a reason, at once and in little memory; under
// the sanitizers (make test) without reading past its memory or converting what no int holds.
TEST(SvgImage, HostileArtDrawsOrFailsWithAReason) {
    struct Case {
        const char* what;
        std::string svg;
        const char* error; // nullptr: it draws
        int red = -1;      // where it draws: the red of the last pixel of the first row
        int bands = 1;
    } cases[] = {
        {"a gradient of one stop", svg8(R"~(<defs><linearGradient id="g"><stop offset="0.3"
          stop-color="#ff0000"/></linearGradient></defs><rect width="8" height="8"
          fill="url(#g)"/>)~"),
         nullptr, 255},
        {"an unterminated url(", svg8(R"~(<rect width="8" height="8" fill="url(#g"/>)~"), nullptr},
        {"a gradient of 1100 stops keeps its first 1024", svg8(stops(1024, 76)), nullptr, 255},
        {"an infinite gradient transform", svg8(R"~(<defs><linearGradient id="g"
          gradientTransform="scale(1e39)"><stop offset="0" stop-color="#ff0000"/><stop
          offset="1" stop-color="#0000ff"/></linearGradient></defs><rect width="8" height="8"
          fill="url(#g)"/>)~"),
         nullptr},
        {"an arc of infinite radii", svg8(R"~(<path d="M0 0 A1e39 1e39 0 0 1 4 4 Z"/>)~"), nullptr},
        {"a short dash along a long path",
         svg8(R"~(<path d="M0 4 L99999 4" stroke="#000" stroke-dasharray="0.000001 0.000001"/>)~"),
         nullptr},
        {"an infinite coordinate", svg8(R"~(<path d="M0 0 L1e39 4 L0 8 Z"/>)~"), "too far"},
        {"an edge whose fixed-point x overflows", svg8(R"~(<path d="M0 0 L3000000 0 L0 8 Z"/>)~"),
         "too far"},
        {"an infinite size behind a decoy root",
         R"~(<!-- <svg> --><svg width="1e39" height="8"><rect width="8" height="8"/></svg>)~",
         "parse"},
        {"a root tag of 200,000 bytes",
         R"~(<svg viewBox="0 0 8 8" width="8" height="8)~" + std::string(200000, 'g') +
             R"~("><rect width="8" height="8" fill="#ff0000"/></svg>)~",
         nullptr, 255, 2},
        {"a viewBox of no numbers, cut into bands",
         R"~(<svg viewBox="e . - 4"><rect width="8" height="8"/></svg>)~", "viewBox", -1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Uint8> pixels(8 * 8 * 4);
        bool drawn = true;
        std::string error;
        for (int b = 0; b < c.bands; ++b)
            drawn =
                eng::sdl::rasterizeSvgInto(c.svg, 8, 8, pixels.data() + 8 * 4 * (8 * b / c.bands),
                                           8 * 4, error, 8 * b / c.bands, 8 * (b + 1) / c.bands) &&
                drawn;
        if (!c.error) {
            EXPECT_TRUE(drawn) << error;
            if (c.red >= 0) {
                EXPECT_EQ(pixels[7 * 4], c.red);
            }
        } else {
            EXPECT_FALSE(drawn);
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
}
