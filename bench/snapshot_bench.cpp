// Snapshots of real scenes at 1280x720: the first picture of a run (its images rasterised) and
// a later one of the same scene, on the game thread and until the file is written; and the
// same picture again.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <benchmark/benchmark.h>
#include <filesystem>

#include "app/game.h"
#include "engine/engine.h"
#include "engine/sdl/png_encoder.h"
#include "engine/sdl/window.h"

namespace {

const char* const kScenes[] = {"3Washing", "14Final"};

struct Scene {
    eng::Engine engine{app::gameRegistry()};
    std::string assets = std::string(CARCARE_SOURCE_DIR) + "/assets";
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "carcare-snapshot-bench";
    explicit Scene(const char* name) {
        std::string root = CARCARE_SOURCE_DIR;
        app::setUpGame(engine, {root + "/scenes", assets, dir / "data"});
        engine.startScene(name);
        for (int i = 0; i < 120; ++i)
            engine.runFrame(1.0 / 60, 1.0 / 60);
    }
    std::string file(long i) const {
        return (dir / ("shot" + std::to_string(i % 8) + ".png")).string();
    }
    // The scene changes, its images do not: the camera's fill, and so the picture's digest.
    void nudge(long i) { engine.mainCamera()->background.b = float(i % 200) / 1000; }
};

void check(benchmark::State& state, bool ok, const std::string& error) {
    if (!ok) state.SkipWithError(error.c_str());
}

// A picture asked for and waited for until its file is written.
bool written(Scene& s, eng::sdl::Snapshotter& pictures, long i, std::string& error) {
    return pictures.write(s.engine, s.file(i), error) && pictures.report(true, &error);
}

// A new snapshot renderer each time: drawn, rasterised and written to the file.
void BM_SnapshotFirst(benchmark::State& state) {
    Scene s(kScenes[state.range(0)]);
    std::string error;
    for (auto _ : state) {
        eng::sdl::Snapshotter pictures(s.assets);
        check(state, written(s, pictures, 0, error), error);
    }
    state.SetLabel(kScenes[state.range(0)]);
}
BENCHMARK(BM_SnapshotFirst)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->Iterations(8);

// A scene of the argument and a snapshot renderer whose first picture is written: what the
// later ones find in its cache.
struct Later {
    benchmark::State& state;
    Scene s;
    eng::sdl::Snapshotter pictures{s.assets};
    std::string error;
    long i = 0;
    explicit Later(benchmark::State& st) : state(st), s(kScenes[st.range(0)]) {
        check(state, written(s, pictures, 0, error), error);
    }
    ~Later() { state.SetLabel(kScenes[state.range(0)]); } // after the loop, as the label wants
};

// A later picture: what the game thread pays (the scene copied, the file opened, the picture
// queued); the files of earlier pictures are written before each, as when pictures are frames
// apart.
void BM_SnapshotLater(benchmark::State& state) {
    Later l(state);
    for (auto _ : state) {
        check(state, l.pictures.write(l.s.engine, l.s.file(++l.i), l.error), l.error);
        state.PauseTiming();
        check(state, l.pictures.report(true, &l.error), l.error);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SnapshotLater)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->MinTime(1);

// A later picture of a changed scene until its file is written: drawing plus the PNG.
void BM_SnapshotLaterWritten(benchmark::State& state) {
    Later l(state);
    for (auto _ : state) {
        l.s.nudge(++l.i);
        check(state, written(l.s, l.pictures, l.i, l.error), l.error);
    }
}
BENCHMARK(BM_SnapshotLaterWritten)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->MinTime(1);

// The unchanged scene again until its file is written: the PNG already made is written again.
void BM_SnapshotSameWritten(benchmark::State& state) {
    Later l(state);
    for (auto _ : state)
        check(state, written(l.s, l.pictures, ++l.i, l.error), l.error);
}
BENCHMARK(BM_SnapshotSameWritten)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->MinTime(1);

// One picture's PNG, by SDL_image (first argument 0) and by the game's encoder (1), on one
// thread: of the washing stage (second argument 0) and of the show (1), which compresses least.
void BM_PngEncode(benchmark::State& state) {
    Scene s(kScenes[state.range(1)]);
    std::string error;
    if (eng::sdl::Snapshotter pictures(s.assets); !written(s, pictures, 0, error))
        return state.SkipWithError(error.c_str());
    SDL_Surface* loaded = IMG_Load(s.file(0).c_str());
    SDL_Surface* pixels =
        loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0) : nullptr;
    SDL_FreeSurface(loaded);
    if (!pixels) return state.SkipWithError(IMG_GetError());
    std::vector<char> room(size_t(pixels->pitch) * size_t(pixels->h) * 2); // SDL_image's
    for (auto _ : state) {
        std::vector<char> png;
        if (state.range(0) == 1) {
            eng::sdl::encodePng(static_cast<const unsigned char*>(pixels->pixels), pixels->w,
                                pixels->h, pixels->pitch, false, png, error);
        } else {
            IMG_SavePNG_RW(pixels, SDL_RWFromMem(room.data(), int(room.size())), 1);
        }
        benchmark::DoNotOptimize(png.data());
    }
    state.SetLabel(std::string(kScenes[state.range(1)]) +
                   (state.range(0) == 1 ? ", the game's encoder" : ", SDL_image"));
    SDL_FreeSurface(pixels);
}
BENCHMARK(BM_PngEncode)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond)->MinTime(1);

} // namespace
