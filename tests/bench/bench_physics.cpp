// Cost of one physics step and of one pick in a crowded scene: 1,000 volume boxes of which 100 are
// triggers, spread over a few screens, some of them moving every step.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/camera.hpp"
#include "platform/physics/physics_world.hpp"

namespace {

using namespace engine;

struct CrowdedScene {
    Engine e;
    std::vector<GameObject*> objects;
    std::mt19937 rng{3};

    // spread: how many screens wide and high the boxes are strewn over (1 = about 40 x 20 units).
    explicit CrowdedScene(float spread, int boxes = 1000, int trigger_every = 10) {
        GameObject& cam = e.create_object("Main Camera");
        cam.tag = "MainCamera";
        cam.transform().set_position({0, 0, -10});
        cam.add_component<Camera>();
        std::uniform_real_distribution<float> x(-20 * spread, 20 * spread),
            y(-10 * spread, 10 * spread), size(0.5f, 1.5f), turn(0, 90);
        for (int i = 0; i < boxes; ++i) {
            GameObject& o = e.create_object("box" + std::to_string(i));
            o.transform().set_position({x(rng), y(rng), 0});
            o.transform().set_local_euler({0, 0, turn(rng)});
            auto& c = o.add_component<BoxCollider>();
            c.size = {size(rng), size(rng), 1};
            c.is_trigger = i % trigger_every == 0;
            objects.push_back(&o);
        }
        e.subsystem<PhysicsWorld>().step();  // the first sort
    }
    // Nudges `count` objects, as tweens and drags do every frame.
    void nudge(int count) {
        std::uniform_real_distribution<float> d(-0.05f, 0.05f);
        for (int i = 0; i < count; ++i) {
            GameObject* o = objects[rng() % objects.size()];
            o->transform().set_position(o->transform().position() + Vec3{d(rng), d(rng), 0});
        }
    }
};

// Arguments: the spread of the scene (1 = crowded: every trigger overlaps about five boxes;
// 4 = a trigger meets a box now and then), and for the moving one how many boxes move each step.
void BM_PhysicsStepStill(benchmark::State& state) {
    CrowdedScene scene(float(state.range(0)));
    PhysicsWorld& world = scene.e.subsystem<PhysicsWorld>();
    for (auto _ : state) world.step();
    state.counters["contacts"] = double(world.contact_count());
}
BENCHMARK(BM_PhysicsStepStill)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

void BM_PhysicsStepMoving(benchmark::State& state) {
    CrowdedScene scene(float(state.range(0)));
    PhysicsWorld& world = scene.e.subsystem<PhysicsWorld>();
    for (auto _ : state) {
        scene.nudge(int(state.range(1)));
        world.step();
    }
    state.counters["contacts"] = double(world.contact_count());
}
BENCHMARK(BM_PhysicsStepMoving)
    ->Args({1, 50})
    ->Args({4, 50})
    ->Args({4, 1000})
    ->Unit(benchmark::kMicrosecond);

void BM_Pick(benchmark::State& state) {
    CrowdedScene scene(1);
    PhysicsWorld& world = scene.e.subsystem<PhysicsWorld>();
    for (auto _ : state) benchmark::DoNotOptimize(world.pick({640, 360}));
}
BENCHMARK(BM_Pick)->Unit(benchmark::kMicrosecond);

}  // namespace
