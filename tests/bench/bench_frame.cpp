// One frame of a busy scene: 1,000 active objects, each with a running keyed tween (a long
// looping move), a running chained tween (a looping scale) and a volume collider, 100 of them
// triggers, so that the broad phase sees moving boxes that now and then overlap.
// Budget: 0.25 ms median per frame.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/camera.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/tween/chain.hpp"
#include "platform/tween/keyed.hpp"

using namespace engine;

namespace {

// Fills the engine with the scene above; the tweens have started and the world is sorted.
void build_busy_scene(Engine& engine) {
    GameObject& cam = engine.create_object("Main Camera");
    cam.tag = "MainCamera";
    cam.transform().set_position({0, 0, -10});
    cam.add_component<Camera>();

    std::mt19937 dice(11);
    std::uniform_real_distribution<float> offset(-4.0f, 4.0f), seconds(10.0f, 30.0f);
    for (int i = 0; i < 1000; ++i) {
        GameObject& o = engine.create_object("thing" + std::to_string(i));
        const float x = float(i % 40) * 1.5f - 30.0f, y = float(i / 40) * 1.5f - 18.0f;
        o.transform().set_position({x, y, 0});
        BoxCollider& box = o.add_component<BoxCollider>();
        box.size = {1, 1, 1};
        box.is_trigger = i % 10 == 0;
        keyed::move_to(o, {.to = Vec3{x + offset(dice), y + offset(dice), 0},
                           .time = seconds(dice),
                           .ease = Ease::Linear,
                           .loop = Loop::PingPong});
        chain(o).scale(1.25f, 1.5 + 0.001 * i).loops(-1, Loop::Yoyo);
    }
    for (int i = 0; i < 30; ++i) engine.step(1.0 / 60);
}

void BM_FrameOf1000TweenedColliders(benchmark::State& state) {
    log::set_level(LogLevel::Warn);
    Engine engine(1);
    build_busy_scene(engine);
    for (auto _ : state) engine.step(1.0 / 60);
    state.counters["contacts"] = double(engine.subsystem<PhysicsWorld>().contact_count());
    state.counters["objects"] = double(engine.object_count());
}
BENCHMARK(BM_FrameOf1000TweenedColliders)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
