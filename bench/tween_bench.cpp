// Tweens at scale: what a start costs with many running, and one tween's share of a frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/builtin.h"
#include "engine/engine.h"

namespace {

using namespace eng;

ComponentRegistry& tweenRegistry() {
    static ComponentRegistry r = [] {
        ComponentRegistry x;
        registerEngineComponents(x);
        return x;
    }();
    return r;
}

struct Movers {
    std::unique_ptr<Engine> e = std::make_unique<Engine>(tweenRegistry());
    std::vector<GameObject*> objects;
    explicit Movers(size_t n, bool nested = false) {
        objects.reserve(n);
        GameObject* parent = nested ? &e->createObject("Parent") : nullptr;
        if (parent) parent->setLocalPosition({1, 2, 0});
        for (size_t i = 0; i < n; ++i)
            objects.push_back(parent ? &parent->addChild("M") : &e->createObject("M"));
        e->runFrame(1.0 / 60, 1.0 / 60); // the objects come alive
    }
};

// Starts N tweens on N objects, one after the other: linear when a start is O(1).
void BM_TweenStartMany(benchmark::State& state) {
    size_t n = size_t(state.range(0));
    Movers m(n);
    for (auto _ : state) {
        for (GameObject* o : m.objects)
            moveTo(*o, {.x = 5, .local = true});
        benchmark::DoNotOptimize(m.e->tweens().count());
    }
    state.SetItemsProcessed(int64_t(state.iterations() * n));
}
BENCHMARK(BM_TweenStartMany)->Arg(10'000)->Arg(20'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// One more start (a replacement) while N others run.
void BM_TweenStartAmong(benchmark::State& state) {
    size_t n = size_t(state.range(0));
    Movers m(n + 1);
    for (GameObject* o : m.objects)
        moveTo(*o, {.x = 5, .local = true});
    GameObject& last = *m.objects.back();
    float x = 0;
    for (auto _ : state) {
        moveTo(last, {.x = x += 1, .local = true});
        rotateTo(last, {.z = x, .local = true});
    }
    state.SetItemsProcessed(int64_t(state.iterations() * 2));
}
BENCHMARK(BM_TweenStartAmong)->Arg(10)->Arg(1'000)->Arg(100'000);

// 10,000 float moves over 1 s stepped at 1/60 s; items are tween updates. World moves are of
// children, so the parent's matrix is in the step.
void tweenUpdate(benchmark::State& state, Ease ease, bool local) {
    const size_t n = 10'000;
    Movers m(n, !local);
    long frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (GameObject* o : m.objects)
            moveTo(*o, {.x = 5, .y = 1, .z = 0, .time = 1, .ease = ease, .local = local});
        m.e->runFrame(1.0 / 60, 1.0 / 60); // a tween started this frame moves from the next
        state.ResumeTiming();
        for (int f = 0; f < 60; ++f)
            m.e->tweens().advance(1.0 / 60, m.e->frame() + 1 + f);
        frames += 60;
    }
    state.SetItemsProcessed(int64_t(frames * long(n)));
}
void BM_TweenUpdateOutExpo(benchmark::State& s) {
    tweenUpdate(s, Ease::easeOutExpo, true);
}
void BM_TweenUpdateOutQuad(benchmark::State& s) {
    tweenUpdate(s, Ease::easeOutQuad, true);
}
void BM_TweenUpdateOutExpoWorld(benchmark::State& s) {
    tweenUpdate(s, Ease::easeOutExpo, false);
}
BENCHMARK(BM_TweenUpdateOutExpo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TweenUpdateOutQuad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TweenUpdateOutExpoWorld)->Unit(benchmark::kMillisecond);

// The same with only x named, so the other coordinates are read back every step.
void BM_TweenUpdateOneAxis(benchmark::State& state) {
    const size_t n = 10'000;
    Movers m(n);
    long frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (GameObject* o : m.objects)
            moveTo(*o, {.x = 5, .time = 1, .local = true});
        m.e->runFrame(1.0 / 60, 1.0 / 60);
        state.ResumeTiming();
        for (int f = 0; f < 60; ++f)
            m.e->tweens().advance(1.0 / 60, m.e->frame() + 1 + f);
        frames += 60;
    }
    state.SetItemsProcessed(int64_t(frames * long(n)));
}
BENCHMARK(BM_TweenUpdateOneAxis)->Unit(benchmark::kMillisecond);

} // namespace
