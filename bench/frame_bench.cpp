// One headless frame of a stage-sized scene: about 300 objects, 30 running tweens, 5 timed
// sequences and 20 colliders, with a few per-frame name lookups as the stage code does.
#include <benchmark/benchmark.h>
#include <filesystem>

#include "app/game.h"
#include "core/register.h"
#include "engine/builtin.h"
#include "engine/engine.h"
#include "engine/physics.h"
#include "engine/sprite.h"

namespace {

using namespace eng;

struct Looker : Component { // per-frame lookups, like a stage controller's
    void update() override {
        // DoNotOptimize keeps the compiler from dropping a lookup whose result goes unused.
        benchmark::DoNotOptimize(current().get("Buttons"));
        benchmark::DoNotOptimize(current().get("arrow"));
    }
};

struct Waiter : Component {
    void start() override { startSequence(loop(), "loop"); }
    Sequence loop() {
        // Never finishes, so each Waiter keeps its sequence running for the whole benchmark; at
        // 1/60 s a frame it wakes about every 15 frames.
        for (;;)
            co_await wait(0.25);
    }
};

ComponentRegistry& registry() {
    static ComponentRegistry r = [] {
        ComponentRegistry x;
        registerEngineComponents(x);
        core::registerCoreComponents(x);
        x.add<Looker>("Looker");
        x.add<Waiter>("Waiter");
        return x;
    }();
    return r;
}

void buildStage(Engine& e) {
    e.createObject("Cam").addComponent<Camera>();
    e.createObject("Buttons");
    e.createObject("arrow").addComponent<SpriteRenderer>();
    e.createObject("Controller").addComponent<Looker>();
    // Counts the four objects above. Each group then adds 9, itself and its 8 items: 4 + 30 * 9 =
    // 274, and the last loop adds 26 more to reach 300.
    int made = 4;
    for (int g = 0; g < 30; ++g) { // 30 groups of 8 sprites, one tween each
        GameObject& group = e.createObject("Group" + std::to_string(g));
        // Six columns by five rows, the row by integer division: group 13 sits at x = 1 - 3 = -2,
        // y = 2 - 2 = 0.
        group.setLocalPosition({float(g % 6) - 3, float(g / 6) - 2, 0});
        for (int i = 0; i < 8; ++i, ++made) {
            GameObject& o = group.addChild("Item" + std::to_string(i));
            o.addComponent<SpriteRenderer>();
            // The first item of groups 0 to 19 gets a collider, 20 in all; those of the ten even
            // groups are triggers.
            if (g < 20 && i == 0) {
                auto& box = o.addComponent<BoxCollider>();
                box.isTrigger = g % 2 == 0;
                box.size = {0.5f, 0.5f, 0.2f};
            }
        }
        // Half a unit to the right and back, without end: a tween that stopped after 3 s would
        // leave later frames with less work.
        moveTo(group, {.x = float(g % 6) - 2.5f,
                       .time = 3,
                       .ease = Ease::easeInOutSine,
                       .loop = LoopType::PingPong});
        ++made;
    }
    for (int i = 0; made < 300; ++i, ++made) {
        GameObject& o = e.createObject("Extra" + std::to_string(i));
        if (i < 5) o.addComponent<Waiter>();
    }
}

void BM_StageFrame(benchmark::State& state) {
    Engine e(registry());
    buildStage(e);
    // Untimed frames first, so that the objects' start() calls stay out of the measurement.
    for (int i = 0; i < 10; ++i)
        e.runFrame(1.0 / 60, 1.0 / 60);
    for (auto _ : state)
        e.runFrame(1.0 / 60, 1.0 / 60);
    state.counters["tweens"] = double(e.tweens().count());
    state.counters["sequences"] = double(e.scheduler().running());
    state.counters["colliders"] = double(e.physics().colliderCount());
}
BENCHMARK(BM_StageFrame)->Unit(benchmark::kMicrosecond);

// The real washing scene, a few seconds in: car, board, patches, overlay and sounds.
void BM_WashingSceneFrame(benchmark::State& state) {
    Engine e(app::gameRegistry());
    std::string root = CARCARE_SOURCE_DIR;
    app::setUpGame(e, {root + "/scenes", root + "/assets",
                       std::filesystem::temp_directory_path() / "carcare-bench"});
    e.startScene("3Washing");
    // 300 steps of 1/60 s are 5 s of game time, run before timing begins.
    for (int i = 0; i < 300; ++i)
        e.runFrame(1.0 / 60, 1.0 / 60);
    size_t objects = 0;
    e.forEachObject([&](GameObject&) { ++objects; });
    for (auto _ : state)
        e.runFrame(1.0 / 60, 1.0 / 60);
    state.counters["objects"] = double(objects);
    state.counters["tweens"] = double(e.tweens().count());
}
BENCHMARK(BM_WashingSceneFrame)->Unit(benchmark::kMicrosecond);

} // namespace

// Defines main() for the program; a second one linked in would clash.
BENCHMARK_MAIN();
