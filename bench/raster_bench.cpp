// Rasterising the game's art: a full-screen background whole, and one of the eight bands a
// picture of that size is cut into; by SDL_image's loader (argument 0) and by the game's
// rasteriser (1), to the same pixels.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>

#include "engine/sdl/svg_image.h"

namespace {

std::string art(const char* name) {
    std::ifstream in(std::string(CARCARE_SOURCE_DIR) + "/assets/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void rasterize(benchmark::State& state, const char* name, int first, int end) {
    const std::string svg = art(name);
    const int w = 1280, h = 720;
    const std::string text = eng::sdl::resizedSvg(svg, w, h, first, end);
    std::string error;
    for (auto _ : state) {
        SDL_Surface* s = nullptr;
        if (state.range(0) == 1) {
            s = eng::sdl::rasterizeSvg(svg, w, h, error, first, end);
        } else {
            SDL_RWops* rw = SDL_RWFromConstMem(text.data(), int(text.size()));
            s = IMG_LoadSizedSVG_RW(rw, w, end - first);
            SDL_RWclose(rw);
        }
        if (!s) return state.SkipWithError("not rasterised");
        SDL_FreeSurface(s);
    }
    state.SetLabel(std::string(name) + (state.range(0) == 1 ? ", the game's" : ", SDL_image"));
}

void BM_RasterizeBackground(benchmark::State& state) {
    rasterize(state, "bg_washbay.svg", 0, 720);
}
BENCHMARK(BM_RasterizeBackground)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

void BM_RasterizeBand(benchmark::State& state) {
    rasterize(state, "finale_hall.svg", 360, 450);
}
BENCHMARK(BM_RasterizeBand)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

} // namespace
