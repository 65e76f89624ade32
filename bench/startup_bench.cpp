// Start-up of the game as carcare does it (scene library, sprite catalog, store, sound
// lengths, the check of every scene, the first scene), its parts, and the teardown of an engine
// full of objects of one name.
#include <benchmark/benchmark.h>
#include <filesystem>

#include "app/game.h"
#include "engine/engine.h"
#include "engine/scene_loader.h"
#include "engine/sprite.h"

namespace {

using namespace eng;

app::GamePaths gamePaths() {
    std::string root = CARCARE_SOURCE_DIR;
    return {root + "/scenes", root + "/assets",
            std::filesystem::temp_directory_path() / "carcare-bench-startup"};
}

// Everything between the command line and the first frame, and the engine's end.
void BM_StartUp(benchmark::State& state) {
    for (auto _ : state) {
        Engine e(app::gameRegistry());
        app::setUpGame(e, gamePaths());
        app::checkScenes(e);
        e.startScene(e.scenes()->nameAt(0));
        benchmark::DoNotOptimize(e.roots().size());
    }
}
BENCHMARK(BM_StartUp)->Unit(benchmark::kMillisecond);

// The scene files read and parsed.
void BM_ReadScenes(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(SceneLibrary::fromDirectory(gamePaths().scenes));
}
BENCHMARK(BM_ReadScenes)->Unit(benchmark::kMillisecond);

// The sizes of every SVG in assets/.
void BM_ScanSprites(benchmark::State& state) {
    for (auto _ : state) {
        SpriteCatalog catalog;
        catalog.scanDirectory(gamePaths().assets.string());
        benchmark::DoNotOptimize(catalog.size());
    }
}
BENCHMARK(BM_ScanSprites)->Unit(benchmark::kMillisecond);

// The check of every scene of the build list, on a library that has not built any yet.
void BM_CheckScenes(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto e = std::make_unique<Engine>(app::gameRegistry());
        app::setUpGame(*e, gamePaths());
        state.ResumeTiming();
        app::checkScenes(*e);
        state.PauseTiming();
        e.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CheckScenes)->Unit(benchmark::kMillisecond);

// An engine with N objects of one name (a burst of particles, a row of bolts) going away.
void BM_TeardownOneName(benchmark::State& state) {
    const int n = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto e = std::make_unique<Engine>(app::gameRegistry());
        GameObject& parent = e->createObject("Bolts");
        for (int i = 0; i < n / 2; ++i)
            e->createObject("Bolt");
        for (int i = n / 2; i < n; ++i)
            parent.addChild("Bolt");
        state.ResumeTiming();
        e.reset();
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_TeardownOneName)->Arg(1000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace
