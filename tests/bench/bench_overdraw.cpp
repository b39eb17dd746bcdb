// How many times over each scene paints the screen: every scene of the game loaded through the
// headless door at 1280 x 720, left to settle for three seconds of game time, then one frame
// drawn on an offscreen GL context (llvmpipe here) and waited for with glFinish. The time is
// that drawn frame; the counter "overdraw" is the pixels the renderer's draw calls covered
// divided by the screen's pixels (1 would be every pixel painted once). "plain" rows draw the
// same frame with the renderer's fill savings turned off; "depth" rows add the depth pass (the
// counter counts what the draws cover, not what the depth test spares: only the time shows it).
// Goal: an overdraw of at most 2.5 in every scene.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "autoplay/self_play.hpp"
#include "platform/assets/pack.hpp"
#include "platform/assets/scene_index.hpp"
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

constexpr int kWidth = 1280, kHeight = 720;

// The scenes in the game's build order.
const std::vector<std::string>& scenes() {
    static const std::vector<std::string> names = [] {
        engine::SceneIndex index;
        std::vector<std::string> out;
        if (index.load_file(fs::path(CAKE_SOURCE_DIR) / "assets/scenes/index.json"))
            for (int i = 0;; ++i) {
                std::optional<std::string> name = index.name_at(i);
                if (!name) break;
                out.push_back(*name);
            }
        return out;
    }();
    return names;
}

// The cake whose choices a scene of that name expects.
std::string cake_of(const std::string& scene) {
    if (scene.find("strawbery") != std::string::npos) return "strawberry";
    for (const char* cake : {"doll", "tree", "jelly"})
        if (scene.find(cake) != std::string::npos) return cake;
    return scene == "DollMoulding" ? "doll" : "";
}

void BM_SceneOverdraw(benchmark::State& state) {
    const std::vector<std::string>& names = scenes();
    if (std::size_t(state.range(0)) >= names.size()) {
        state.SkipWithError("no such scene in assets/scenes/index.json");
        return;
    }
    const std::string& scene = names[std::size_t(state.range(0))];
    // 0: everything blended, in full; 1: the fill savings; 2: those and the depth pass.
    const bool saving = state.range(1) != 0;
    const bool depth = state.range(1) == 2;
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
    auto e = std::make_unique<engine::Engine>(11);
    e->screen() = engine::Screen{kWidth, kHeight};
    e->subsystem<engine::Renderer>().atlas().load_pack(pack);
    engine::SceneLoaderOptions options;
    engine::Engine* raw = e.get();
    options.on_path = [raw](std::string name, std::vector<engine::Vec3> points) {
        raw->subsystem<engine::TweenSystem>().set_path(std::move(name), std::move(points));
    };
    e->set_scene_provider(std::make_unique<engine::SceneLoader>(
        fs::path(CAKE_SOURCE_DIR) / "assets", std::move(options)));
    shell::install(*e, fs::path(CAKE_BINARY_DIR) / "cakegame", fs::path(CAKE_BINARY_DIR) / "pack");
    autoplay::choose_cake(cake_of(scene));
    engine::Automation a(*e, 60);
    if (!a.load(scene) || !a.wait(3)) {
        state.SkipWithError(("the scene does not load: " + scene).c_str());
        return;
    }
    engine::Renderer& r = e->subsystem<engine::Renderer>();
    r.set_fill_saving(saving);
    r.set_depth_pass(depth);
    r.set_count_pixels(true);
    r.draw_frame(kWidth, kHeight);  // uploads the pages
    glFinish();
    for (auto _ : state) {
        r.draw_frame(kWidth, kHeight);
        glFinish();
    }
    const engine::FrameStats& st = r.last_frame_stats();
    const std::string now = a.scene();
    state.SetLabel(scene + (now != scene ? " (now " + now + ")" : "") + (saving ? "" : " plain") +
                   (depth ? " depth" : ""));
    state.counters["overdraw"] = st.overdraw;
    state.counters["draw_calls"] = st.draw_calls;
    state.counters["quads"] = st.quads;
    state.counters["hidden"] = st.hidden;
    state.counters["cut"] = st.cut;
    r.release_gl();
    e.reset();
}
BENCHMARK(BM_SceneOverdraw)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 22, 1), {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.2);

}  // namespace
