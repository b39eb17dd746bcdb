// The cost of a frame of tweens: 1,000 objects, each with a keyed and a chained tween running.
#include <benchmark/benchmark.h>

#include "platform/core/engine.hpp"
#include "platform/tween/chain.hpp"
#include "platform/tween/keyed.hpp"

using namespace engine;

namespace {

void BM_TweenFrame1000Objects(benchmark::State& state) {
    Engine e;
    for (int i = 0; i < 1000; ++i) {
        GameObject& o = e.create_object("o");
        o.transform().set_position({float(i % 40), float(i / 40), 0});
        // Looping, so that every frame measured has all 2,000 running.
        keyed::move_by(o,
                       {.to = {1, 2}, .time = 1.5, .ease = Ease::InExpo, .loop = Loop::PingPong});
        chain(o).scale(0.8f, 0.5).ease(Ease::OutBack).loops(-1, Loop::Yoyo);
    }
    e.step(1.0 / 60);
    for (auto _ : state) e.step(1.0 / 60);
    state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_TweenFrame1000Objects)->Unit(benchmark::kMicrosecond);

// Starting and finishing: 1,000 one-frame tweens made and completed every frame.
void BM_TweenChurn1000(benchmark::State& state) {
    Engine e;
    std::vector<GameObject*> objs;
    for (int i = 0; i < 1000; ++i) objs.push_back(&e.create_object("o"));
    int done = 0;
    for (auto _ : state) {
        for (GameObject* o : objs) chain(*o).move_x(1, 0).on_complete([&done] { ++done; });
        e.step(1.0 / 60);
    }
    benchmark::DoNotOptimize(done);
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_TweenChurn1000)->Unit(benchmark::kMicrosecond);

}  // namespace
