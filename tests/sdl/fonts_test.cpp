// The label font: a window resized again and again draws its labels at ever new point sizes;
// the fonts it opens for them stay few, and a size drawn again after its font closed draws as
// it did.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstring>
#include <memory>

#include "engine/sdl/fonts.h"

namespace {

using Surface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

Surface render(eng::sdl::Fonts& fonts, int point, int outline) {
    return Surface(fonts.render("Pick a car!", point, outline, "center"), &SDL_FreeSurface);
}

bool samePixels(const SDL_Surface* a, const SDL_Surface* b) {
    if (a->w != b->w || a->h != b->h || a->format->format != b->format->format) return false;
    for (int y = 0; y < a->h; ++y)
        if (std::memcmp(static_cast<const char*>(a->pixels) + y * a->pitch,
                        static_cast<const char*>(b->pixels) + y * b->pitch, size_t(a->w) * 4))
            return false;
    return true;
}

TEST(Fonts, ManySizesKeepFewFontsOpenAndASizeDrawsAgainAsBefore) {
    eng::sdl::Fonts fonts;
    if (!fonts.ready(nullptr)) GTEST_SKIP() << "no label font installed (fonts-dejavu-core)";
    Surface first = render(fonts, 30, 2);
    ASSERT_TRUE(first);
    for (int point = 31; point < 31 + 3 * int(eng::sdl::Fonts::kMaxOpen); ++point) {
        ASSERT_TRUE(render(fonts, point, 0)) << point;
        ASSERT_TRUE(render(fonts, point, 2)) << point;
        EXPECT_GT(fonts.ascent(point), 0) << point;
        EXPECT_LE(fonts.openFonts(), eng::sdl::Fonts::kMaxOpen) << point;
    }
    Surface again = render(fonts, 30, 2);
    ASSERT_TRUE(again);
    EXPECT_TRUE(samePixels(first.get(), again.get()));
}

} // namespace
