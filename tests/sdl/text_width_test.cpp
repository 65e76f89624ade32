// Labels shrink to their boxes by the estimated width of their words (engine/texts.h), so the
// estimate must never fall short of what the label font really draws, in any language, nor
// overshoot so far that labels shrink for nothing.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <filesystem>
#include <memory>

#include "engine/sdl/fonts.h"
#include "engine/texts.h"

namespace {

TEST(TextWidth, TheEstimateCoversTheFontsWidthOfEveryTextInEveryLanguage) {
    eng::sdl::Fonts fonts;
    if (!fonts.ready(nullptr)) GTEST_SKIP() << "no label font installed (fonts-dejavu-core)";
    constexpr int kPoint = 100;
    const float cap = fonts.capRatio() * kPoint; // pixels of cap height
    const auto dir = std::filesystem::path(CARCARE_SOURCE_DIR) / "assets" / "texts";
    int checked = 0;
    for (const char* code : {"en", "es", "fr", "de", "pt"}) {
        std::string error;
        for (auto& [key, words] : eng::Texts::read(dir / (std::string(code) + ".json"), error)) {
            std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> s(
                fonts.render(words, kPoint, 0, "center"), &SDL_FreeSurface);
            ASSERT_TRUE(s) << words;
            const float real = float(s->w) / cap, estimate = eng::textWidth(words, 1);
            EXPECT_GE(estimate, 0.97f * real) << code << " " << key << ": " << words;
            EXPECT_LE(estimate, 1.3f * real) << code << " " << key << ": " << words;
            ++checked;
        }
        ASSERT_TRUE(error.empty()) << error;
    }
    EXPECT_GT(checked, 200);
}

} // namespace
