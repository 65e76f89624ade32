// One frame of a real scene drawn through the scene renderer at 1280x720, with SDL's own
// software renderer on a plain surface (no display needed): the menu after its splash, whose
// background hides what the splash leaves behind it, and the busy washing stage.
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <filesystem>
#include <fstream>

#include "app/game.h"
#include "engine/engine.h"
#include "engine/sdl/scene_renderer.h"

namespace {

using namespace eng;

void drawScene(benchmark::State& state, const std::string& scene, int warmFrames) {
    std::string root = CARCARE_SOURCE_DIR;
    auto data = std::filesystem::temp_directory_path() / "carcare-draw-bench";
    std::filesystem::create_directories(data);
    std::ofstream(data / "store.json") << "{\"ConsentSet\": 1, \"PolicyOff\": 100}\n";
    Engine e(app::gameRegistry());
    app::setUpGame(e, {root + "/scenes", root + "/assets", data});
    e.setScreenSize({1280, 720});
    e.startScene(scene);
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    {
        sdl::SceneRenderer draw(renderer, root + "/assets");
        for (int i = 0; i < warmFrames; ++i) {
            e.runFrame(1.0 / 60, 1.0 / 60);
            draw.draw(e, {1280, 720});
        }
        for (auto _ : state) {
            e.runFrame(1.0 / 60, 1.0 / 60);
            draw.draw(e, {1280, 720});
        }
        state.counters["drawn"] = draw.stats().drawn;
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

void BM_MenuDraw(benchmark::State& state) {
    drawScene(state, "1Start", 360); // the splash is over after 6 s
}
BENCHMARK(BM_MenuDraw)->Unit(benchmark::kMicrosecond);

void BM_WashingDraw(benchmark::State& state) {
    drawScene(state, "3Washing", 300);
}
BENCHMARK(BM_WashingDraw)->Unit(benchmark::kMicrosecond);

} // namespace
