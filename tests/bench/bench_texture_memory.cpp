// Texture memory by scene, and what uploading pages costs a frame: each cake played by itself
// from the splash to home, every frame drawn on an offscreen GL context (llvmpipe here) at
// 320 x 180 (the target's size changes what is shaded, not which pages are drawn). Counters:
// "<scene> MiB", the most texture memory the atlas held in that scene; "peak MiB" the most of
// all; "entry ms", the slowest of the first three frames drawn in any scene (where its pages
// upload); "upload ms", the slowest single page upload (its file decoded and sent to GL).
// "ahead" rows let the loading scene upload its destination's pages while its bar fills.
// Goal: at most 64 MiB in every scene.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "autoplay/self_play.hpp"
#include "platform/assets/pack.hpp"
#include "platform/assets/scene_files.hpp"
#include "platform/assets/scene_loader.hpp"
#include "platform/backend/common/automation.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/render/offscreen_gl.hpp"
#include "platform/render/renderer.hpp"
#include "platform/tween/tween_system.hpp"
#include "shell/scene_flow.hpp"

namespace {

namespace fs = std::filesystem;

constexpr const char* kCakes[] = {"doll", "strawberry", "tree", "jelly"};
constexpr int kWidth = 320, kHeight = 180;
constexpr double kMiB = 1024.0 * 1024.0;

void BM_TextureMemoryByScene(benchmark::State& state) {
    const char* cake = kCakes[state.range(0)];
    const bool ahead = state.range(1) != 0;
    state.SetLabel(std::string(cake) + (ahead ? " ahead" : ""));
    engine::log::set_level(engine::LogLevel::Error);
    std::string why;
    auto gl = engine::OffscreenGl::create(kWidth, kHeight, &why);
    if (!gl) {
        state.SkipWithError(("no offscreen GL: " + why).c_str());
        return;
    }
    // NOTE: the atlas reads its pages from the pack when they are first drawn: it stays open.
    static engine::AssetPack pack;
    static const bool opened = pack.open(fs::path(CAKE_BINARY_DIR) / "pack");
    if (!opened) {
        state.SkipWithError("no runtime pack in " CAKE_BINARY_DIR "/pack (build the assets)");
        return;
    }
    for (auto _ : state) {
        auto e = std::make_unique<engine::Engine>(11);
        e->screen() = engine::Screen{1280, 720};
        engine::Renderer& r = e->subsystem<engine::Renderer>();
        r.atlas().load_pack(pack);
        engine::SceneLoaderOptions options;
        engine::Engine* raw = e.get();
        options.on_path = [raw](std::string name, std::vector<engine::Vec3> points) {
            raw->subsystem<engine::TweenSystem>().set_path(std::move(name), std::move(points));
        };
        e->set_scene_provider(std::make_unique<engine::SceneLoader>(
            fs::path(CAKE_SOURCE_DIR) / "assets", std::move(options)));
        shell::install(*e, fs::path(CAKE_BINARY_DIR) / "cakegame",
                       fs::path(CAKE_BINARY_DIR) / "pack");
        if (ahead) e->subsystem<engine::SceneFiles>().open(pack.dir() / "scene-files.json");
        autoplay::choose_cake("");
        e->load_scene_now("splash");
        engine::Automation a(*e, 60);

        std::map<std::string, double> peak;
        double entry_ms = 0, upload_ms = 0;
        std::string scene;
        int nth = 0;
        const autoplay::SelfPlayResult played =
            autoplay::autoplay_cake(a, cake, 1800, nullptr, [&] {
                if (e->scene_awaits_start()) return;
                if (a.scene() != scene) scene = a.scene(), nth = 0;
                const auto started = std::chrono::steady_clock::now();
                r.draw_frame(kWidth, kHeight);
                glFinish();
                const double ms = std::chrono::duration<double, std::milli>(
                                      std::chrono::steady_clock::now() - started)
                                      .count();
                if (++nth <= 3) entry_ms = std::max(entry_ms, ms);
                upload_ms = std::max(upload_ms, r.atlas().last_upload_ms());
                double& most = peak[scene];
                most = std::max(most, double(r.atlas().texture_bytes()) / kMiB);
            });
        if (!played.finished) {
            state.SkipWithError("the cake was not finished");
            break;
        }
        double highest = 0;
        for (const auto& [name, mib] : peak) {
            state.counters[name + " MiB"] = mib;
            highest = std::max(highest, mib);
        }
        state.counters["peak MiB"] = highest;
        state.counters["entry ms"] = entry_ms;
        state.counters["upload ms"] = upload_ms;
        r.release_gl();
    }
}
BENCHMARK(BM_TextureMemoryByScene)
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
