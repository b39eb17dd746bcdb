// One frame of the real "dolltoping" eating layer (the frame's update and the building of its
// draw list, and with an offscreen GL context the drawing too), with no bites on the cake and
// with 2,000 bites placed the way taps place them (EatRect::AddMask). The bites' crumbs have
// finished, so what is left is the pile of bite masks.
// Budget: the frame with 2,000 bites costs at most 1.5 times the frame with none.
//
// The rows with bites also measure both cases one after the other and report the ratio as the
// counter "vs_no_bites".
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/assets/pack.hpp"
#include "platform/assets/scene_loader.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/render/offscreen_gl.hpp"
#include "platform/render/renderer.hpp"
#include "steps/finishing/DollToping.hpp"
#include "steps/finishing/EatRect.hpp"

using namespace engine;

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr double kFrame_s = 1.0 / 60;

// The scene with its pictures, eating started, `bites` bites on the cake and their crumbs gone.
// False (with the reason) when the scene or the pack cannot be had.
bool eating_scene(Engine& e, int bites, std::string& why) {
    // NOTE: the atlas reads its pages from the pack when they are first drawn: it stays open.
    static AssetPack pack;
    static const bool opened = pack.open(std::filesystem::path(CAKE_BINARY_DIR) / "pack");
    if (!opened) {
        why = "no runtime pack in " CAKE_BINARY_DIR "/pack (build the assets target)";
        return false;
    }
    e.screen() = {kWidth, kHeight};
    e.subsystem<Renderer>().atlas().load_pack(pack);
    e.set_scene_provider(
        std::make_unique<SceneLoader>(std::filesystem::path(CAKE_SOURCE_DIR) / "assets"));
    e.load_scene_now("dolltoping");
    e.step(kFrame_s);
    DollToping* controller = e.find_object_of_type<DollToping>();
    if (!controller) {
        why = "the scene has no DollToping";
        return false;
    }
    controller->nextscene();
    for (int i = 0; i < 90; ++i) e.step(kFrame_s);
    EatRect* rect = e.find_object_of_type<EatRect>();
    if (!rect) {
        why = "the eating layer has no EatRect";
        return false;
    }
    Random& dice = e.random();
    for (int i = 0; i < bites; ++i) {
        const float y = dice.range(-3.5f, 4.0f);
        const float half_width = y < 1.5f ? 2.4f : 1.0f;
        rect->AddMask(dice.range(-half_width, half_width), y);
        if (i % 10 == 9) e.step(kFrame_s);  // a few taps a frame, as fast as a finger can
    }
    for (int i = 0; i < 90; ++i) e.step(kFrame_s);  // the crumbs have gone
    return true;
}

// One frame: update, then the draw list, then (with GL) the drawing, waited for.
void frame(Engine& e, OffscreenGl* gl) {
    e.step(kFrame_s);
    Renderer& r = e.subsystem<Renderer>();
    if (gl) {
        r.draw_frame(kWidth, kHeight);
        benchmark::DoNotOptimize(gl->read_pixels());
    } else {
        r.build_frame(kWidth, kHeight);
        benchmark::DoNotOptimize(r.last_draw_list().quads.data());
    }
}

// Seconds a frame of the scene with `bites` bites takes, over `frames` frames.
double seconds_per_frame(int bites, OffscreenGl* gl, int frames) {
    Engine e(5);
    std::string why;
    if (!eating_scene(e, bites, why)) return 0;
    // The first frames upload the atlas pages and build the shaders: not what is measured.
    for (int i = 0; i < 10; ++i) frame(e, gl);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) frame(e, gl);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    if (gl) e.subsystem<Renderer>().release_gl();
    return took.count() / frames;
}

void run(benchmark::State& state, OffscreenGl* gl) {
    const int bites = int(state.range(0));
    // With bites, the ratio to the frame with none, measured here the same way for both.
    double ratio = 0;
    if (bites > 0) {
        const int frames = gl ? 120 : 300;
        const double none = seconds_per_frame(0, gl, frames);
        const double pile = seconds_per_frame(bites, gl, frames);
        if (none > 0) ratio = pile / none;
    }
    Engine e(5);
    std::string why;
    if (!eating_scene(e, bites, why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    frame(e, gl);
    for (auto _ : state) frame(e, gl);
    const FrameStats& st = e.subsystem<Renderer>().last_frame_stats();
    state.counters["masks"] = st.masks_drawn;
    state.counters["sprites"] = st.sprites_drawn;
    state.counters["objects"] = double(e.object_count());
    if (ratio > 0) state.counters["vs_no_bites"] = ratio;
    if (gl) e.subsystem<Renderer>().release_gl();
}

void BM_EatingFrame(benchmark::State& state) {
    log::set_level(LogLevel::Warn);
    run(state, nullptr);
}
BENCHMARK(BM_EatingFrame)->Arg(0)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_EatingFrameOffscreenGl(benchmark::State& state) {
    log::set_level(LogLevel::Warn);
    std::string why;
    auto gl = OffscreenGl::create(kWidth, kHeight, &why);
    if (!gl) {
        state.SkipWithError(("no offscreen GL: " + why).c_str());
        return;
    }
    run(state, gl.get());
}
BENCHMARK(BM_EatingFrameOffscreenGl)->Arg(0)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
