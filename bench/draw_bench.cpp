// One frame of a real scene drawn through the scene renderer at 1280x720, with SDL's own
// software renderer on a plain surface (no display needed): the menu after its splash, whose
// background hides what the splash leaves behind it, the busy washing stage, the show and the
// ride. Each whole, as a snapshot draws it, and on a surface that keeps its picture, as a
// window does where it can: then only what changed is drawn again ("pixels" a frame).
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <filesystem>
#include <fstream>

#include "app/game.h"
#include "engine/engine.h"
#include "engine/sdl/scene_renderer.h"

namespace {

using namespace eng;

void drawScene(benchmark::State& state, const std::string& scene, int warmFrames, bool keep) {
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
        draw.keepPicture(keep);
        for (int i = 0; i < warmFrames; ++i) {
            e.runFrame(1.0 / 60, 1.0 / 60);
            draw.draw(e, {1280, 720});
        }
        double pixels = 0;
        for (auto _ : state) {
            e.runFrame(1.0 / 60, 1.0 / 60);
            draw.draw(e, {1280, 720});
            pixels += double(draw.stats().pixels);
        }
        state.counters["drawn"] = draw.stats().drawn;
        state.counters["pixels"] = benchmark::Counter(pixels, benchmark::Counter::kAvgIterations);
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

void BM_MenuDraw(benchmark::State& state) {
    drawScene(state, "1Start", 360, state.range(0)); // the splash is over after 6 s
}
BENCHMARK(BM_MenuDraw)->ArgName("kept")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_WashingDraw(benchmark::State& state) {
    drawScene(state, "3Washing", 300, state.range(0));
}
BENCHMARK(BM_WashingDraw)->ArgName("kept")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_ShowDraw(benchmark::State& state) {
    drawScene(state, "14Final", 300, state.range(0));
}
BENCHMARK(BM_ShowDraw)->ArgName("kept")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_RideDraw(benchmark::State& state) {
    drawScene(state, "RideFinal", 300, state.range(0));
}
BENCHMARK(BM_RideDraw)->ArgName("kept")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
