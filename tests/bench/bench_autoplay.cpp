// Each whole cake played by itself headless, without drawing: from the splash through the menus
// and every step of the cake to twenty bites, back home. Reports the wall time of one run and the
// frames it stepped (budget: under 2 s a cake).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "autoplay/self_play.hpp"
#include "platform/assets/scene_loader.hpp"
#include "platform/backend/common/automation.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/tween/tween_system.hpp"
#include "shell/scene_flow.hpp"

namespace {

namespace fs = std::filesystem;

constexpr const char* kCakes[] = {"doll", "strawberry", "tree", "jelly"};

void BM_AutoplayCake(benchmark::State& state) {
    const char* cake = kCakes[state.range(0)];
    state.SetLabel(cake);
    engine::log::set_level(engine::LogLevel::Warn);
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<engine::Engine>(11);
        engine->screen() = engine::Screen{1280, 720};
        engine::SceneLoaderOptions options;
        engine::Engine* e = engine.get();
        options.on_path = [e](std::string name, std::vector<engine::Vec3> points) {
            e->subsystem<engine::TweenSystem>().set_path(std::move(name), std::move(points));
        };
        engine->set_scene_provider(std::make_unique<engine::SceneLoader>(
            fs::path(CAKE_SOURCE_DIR) / "assets", std::move(options)));
        shell::install(*engine, fs::path(CAKE_BINARY_DIR) / "cakegame",
                       fs::path(CAKE_BINARY_DIR) / "pack");
        autoplay::choose_cake("");
        engine->load_scene_now("splash");
        engine::Automation a(*engine, 60);
        state.ResumeTiming();

        autoplay::SelfPlayResult r = autoplay::autoplay_cake(a, cake, 1800);

        state.PauseTiming();
        if (!r.finished) {
            state.SkipWithError("the cake was not finished");
            break;
        }
        state.counters["game_s"] = r.game_s;
        state.counters["frames"] = double(a.frame());
        engine.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AutoplayCake)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
