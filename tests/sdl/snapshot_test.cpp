// Snapshots of the game's own scenes: the PNG a run writes (drawn and encoded on the workers),
// read back by SDL_image, holds the pixels SDL's software renderer draws of the same moment.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/game.h"
#include "engine/engine.h"
#include "engine/sdl/scene_renderer.h"
#include "engine/sdl/window.h"

namespace {

const std::string kRoot = CARCARE_SOURCE_DIR;

// Rows of pixels that differ between two surfaces of the same size and format.
int rowsThatDiffer(SDL_Surface* a, SDL_Surface* b) {
    int rows = 0;
    for (int y = 0; y < a->h; ++y)
        rows += std::memcmp(static_cast<Uint8*>(a->pixels) + ptrdiff_t(y) * a->pitch,
                            static_cast<Uint8*>(b->pixels) + ptrdiff_t(y) * b->pitch,
                            size_t(a->w) * 4) != 0;
    return rows;
}

TEST(GameSnapshots, HoldThePixelsOfSdlsSoftwareRenderer) {
    constexpr int kW = 1280, kH = 720;
    const std::string assets = kRoot + "/assets";
    const auto dir = std::filesystem::path(::testing::TempDir()) /
                     ("carcare-snapshots-" + std::to_string(::getpid()));
    std::ifstream list(kRoot + "/scenes/build.json");
    const auto build = nlohmann::json::parse(list);
    eng::sdl::Snapshotter pictures(assets); // one for the run, as the game keeps it
    for (const auto& entry : build["scenes"]) {
        const std::string name = entry["name"];
        SCOPED_TRACE(name);
        eng::Engine engine(app::gameRegistry());
        app::setUpGame(engine, {kRoot + "/scenes", assets, (dir / "data").string()});
        engine.startScene(name);
        for (int i = 0; i < 90; ++i) // past the scene's opening moves
            engine.runFrame(1.0 / 60, 1.0 / 60);
        const std::string path = (dir / (std::to_string(engine.frame()) + name + ".png")).string();
        std::string error;
        ASSERT_TRUE(pictures.write(engine, path, error, kW, kH)) << error;

        SDL_Surface* target =
            SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
        ASSERT_NE(renderer, nullptr) << SDL_GetError();
        {
            eng::sdl::SceneRenderer reference(renderer, assets);
            reference.draw(engine, {float(kW), float(kH)});
            SDL_RenderFlush(renderer);
        }
        ASSERT_TRUE(pictures.report(true, &error)) << error;
        SDL_Surface* loaded = IMG_Load(path.c_str());
        ASSERT_NE(loaded, nullptr) << IMG_GetError();
        SDL_Surface* written = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        ASSERT_EQ(written->w, kW);
        ASSERT_EQ(written->h, kH);
        EXPECT_EQ(rowsThatDiffer(written, target), 0);
        SDL_FreeSurface(written);
        SDL_FreeSurface(loaded);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(target);
    }
    std::filesystem::remove_all(dir);
}

} // namespace
