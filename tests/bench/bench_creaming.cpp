// The doll-cake creaming scene with a child's pile of cream: a frame of the real scene (the
// frame's update, then its draw list; and the same drawn with GL on an off-screen target when
// there is one) with no strokes, with 50,000 stroke points in strokes of 200 piped by the real
// tool through the real finger path, and with the child still piping over that pile.
// Budget: a frame with the pile at most 1.5 times the empty one (counter vs_empty, which the
// pile's benchmarks report when the empty one of their kind ran before them).
// Also: one point added to a stroke of 1,000 to 100,000 points costs the same.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/assets/pack.hpp"
#include "platform/assets/scene_index.hpp"
#include "platform/assets/scene_loader.hpp"
#include "platform/backend/common/automation.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/physics/box_collider_2d.hpp"
#include "platform/render/line_renderer.hpp"
#include "platform/render/offscreen_gl.hpp"
#include "platform/render/renderer.hpp"

using namespace engine;
namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kPilePoints = 50000;
// Game seconds the scene runs before anything is measured.
constexpr double kSettle_s = 60;
constexpr int kPointsPerStroke = 200;
// How far the nozzle goes in a frame: a child's finger at about three units a second.
constexpr float kStep = 0.05f;

// The scene "dollcakecreaming" from the game's assets, drawn from the built pack, with the first
// tool come in. The pack outlives the engine (the atlas reads from it).
struct CreamingScene {
    AssetPack pack;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<Automation> a;
    bool ok = false;

    CreamingScene() {
        log::set_level(LogLevel::Warn);
        const fs::path pack_dir = fs::path(CAKE_BINARY_DIR) / "pack";
        if (!fs::exists(pack_dir / "pictures.json") || !pack.open(pack_dir)) return;
        engine = std::make_unique<Engine>(5);
        engine->screen() = {kWidth, kHeight};
        SceneIndex index;
        if (!index.load_file(fs::path(CAKE_SOURCE_DIR) / "assets/scenes/index.json")) return;
        engine->set_scene_provider(std::make_unique<SceneLoader>(
            fs::path(CAKE_SOURCE_DIR) / "assets", std::move(index), SceneLoaderOptions{}));
        engine->subsystem<Renderer>().atlas().load_pack(pack);
        a = std::make_unique<Automation>(*engine);
        ok = bool(a->load("dollcakecreaming"));
        (void)a->wait(kSettle_s);  // the first tool is in; the start-up sounds are over
    }

    // Pipes strokes on the first layer the way a child would: the finger on the piping bag, the
    // nozzle going round the layer a step a frame, out of the drawing area between strokes. The
    // layer's counter is switched off first, so that the pile can grow as big as wanted.
    void pen_down() {
        GameObject* nozzle = engine->find("nozzle1");
        GameObject* tool = engine->find("ToolParent");
        GameObject* area = engine->find("DrawArea1");
        if (!nozzle || !tool || !area) return;
        nozzle->get_component<BoxCollider2D>()->set_enabled(false);
        lo_ = area->transform().find("BL")->local_position().xy();
        hi_ = area->transform().find("TR")->local_position().xy();
        // The finger holds the bag where the tool's collider is; tool and finger move together.
        grip_ = tool->transform().transform_point({3.65f, 0.65f, 0}).xy();
        (void)a->down(grip_);
        a->step();
        new_stroke();
    }
    // The finger's next move (taken by the next frame): a step along the stroke, or out of the
    // area once the stroke has its points, and back in at a new place the frame after.
    void pen_move(int points_per_stroke) {
        if (done_ >= points_per_stroke) {
            (void)a->move(Vec2{hi_.x + 1, hi_.y + 1} + grip_);  // out: the stroke ends
            new_stroke();
            return;
        }
        Random& rnd = engine->random();
        // A finger's smooth loops and waves, turning back at the area's edges.
        turn_ = std::clamp(turn_ + rnd.range(-0.02f, 0.02f), -0.12f, 0.12f);
        heading_ += turn_;
        const Vec2 next = at_ + Vec2{std::cos(heading_), std::sin(heading_)} * kStep;
        if (next.x <= lo_.x || next.x >= hi_.x) heading_ = 3.14159f - heading_;
        if (next.y <= lo_.y || next.y >= hi_.y) heading_ = -heading_;
        at_ = at_ + Vec2{std::cos(heading_), std::sin(heading_)} * kStep;
        (void)a->move(at_ + grip_);
        ++done_;
    }
    void pile(int points) {
        pen_down();
        while (this->points() < points) {
            for (int i = 0; i <= kPointsPerStroke; ++i) {
                pen_move(kPointsPerStroke);
                a->step();
            }
        }
        (void)a->up();
        a->step();
    }

    void new_stroke() {
        Random& rnd = engine->random();
        at_ = {rnd.range(lo_.x + 0.2f, hi_.x - 0.2f), rnd.range(lo_.y + 0.2f, hi_.y - 0.2f)};
        done_ = 0;
    }
    Vec2 lo_{}, hi_{}, grip_{}, at_{};
    float heading_ = 0, turn_ = 0;
    int done_ = 0;

    int points() const {
        int n = 0;
        for (LineRenderer* l : engine->find_objects_of_type<LineRenderer>()) n += l->point_count();
        return n;
    }
};

double seconds_since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Mean frame of the empty scene, per kind of frame, for the pile's ratio.
double g_empty_frame_s[2] = {0, 0};

enum FrameKind { kBuildOnly = 0, kGl = 1 };
enum Cream { kNone, kPile, kPileAndDrawing };

void frame_benchmark(benchmark::State& state, FrameKind kind, Cream cream) {
    std::unique_ptr<OffscreenGl> gl;
    if (kind == kGl) {
        std::string why;
        gl = OffscreenGl::create(kWidth, kHeight, &why);
        if (!gl) {
            state.SkipWithError(("no offscreen GL: " + why).c_str());
            return;
        }
    }
    CreamingScene scene;
    if (!scene.ok) {
        state.SkipWithError("no pack or scene: build the assets target first");
        return;
    }
    if (cream != kNone) scene.pile(kPilePoints);
    if (cream == kPileAndDrawing) scene.pen_down();
    Engine& e = *scene.engine;
    Renderer& r = e.subsystem<Renderer>();
    auto frame = [&] {
        if (cream == kPileAndDrawing) scene.pen_move(kPointsPerStroke);
        e.step(1.0 / 60);
        if (kind == kGl) {
            r.draw_frame(kWidth, kHeight);
            gl->read_pixels();  // waits for the GPU (llvmpipe) to finish the frame
        } else {
            r.build_frame(kWidth, kHeight);
            benchmark::DoNotOptimize(r.last_draw_list().batches.data());
        }
    };
    frame();  // strips built and uploaded, pages decoded
    std::size_t n = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        frame();
        ++n;
    }
    const double mean_s = n ? seconds_since(t0) / double(n) : 0;
    if (cream == kNone)
        g_empty_frame_s[kind] = mean_s;
    else if (g_empty_frame_s[kind] > 0)
        state.counters["vs_empty"] = mean_s / g_empty_frame_s[kind];
    state.counters["stroke_points"] = scene.points();
    state.counters["draw_calls"] = r.last_frame_stats().draw_calls;
    state.counters["lines"] = r.last_frame_stats().lines_drawn;
    if (kind == kGl) r.release_gl();
}

void BM_CreamingFrameEmpty(benchmark::State& state) {
    frame_benchmark(state, kBuildOnly, kNone);
}
void BM_CreamingFrameWith50kStrokePoints(benchmark::State& state) {
    frame_benchmark(state, kBuildOnly, kPile);
}
// The child goes on piping over the pile: a point more every frame, a new stroke every 200.
void BM_CreamingFrameWith50kStrokePointsWhileDrawing(benchmark::State& state) {
    frame_benchmark(state, kBuildOnly, kPileAndDrawing);
}
void BM_CreamingFrameEmptyOffscreenGl(benchmark::State& state) {
    frame_benchmark(state, kGl, kNone);
}
void BM_CreamingFrameWith50kStrokePointsOffscreenGl(benchmark::State& state) {
    frame_benchmark(state, kGl, kPile);
}
void BM_CreamingFrameWith50kStrokePointsWhileDrawingOffscreenGl(benchmark::State& state) {
    frame_benchmark(state, kGl, kPileAndDrawing);
}
BENCHMARK(BM_CreamingFrameEmpty)
    ->Unit(benchmark::kMicrosecond)
    ->MinWarmUpTime(0.3)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_CreamingFrameWith50kStrokePoints)
    ->Unit(benchmark::kMicrosecond)
    ->MinWarmUpTime(0.3)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_CreamingFrameWith50kStrokePointsWhileDrawing)
    ->Unit(benchmark::kMicrosecond)
    ->MinWarmUpTime(0.3)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_CreamingFrameEmptyOffscreenGl)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_CreamingFrameWith50kStrokePointsOffscreenGl)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_CreamingFrameWith50kStrokePointsWhileDrawingOffscreenGl)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// A stroke being drawn: one point more, and its strip brought up to date, as each frame does.
void BM_StrokeGrowsByOnePoint(benchmark::State& state) {
    Engine e;
    LineRenderer& line = e.create_object("stroke").add_component<LineRenderer>();
    line.start_width = line.end_width = 0.34f;
    std::vector<Vec3> pts;
    for (int i = 0; i < state.range(0); ++i)
        pts.push_back({std::cos(i * 0.05f) * 2, std::sin(i * 0.07f), 0});
    line.set_points(pts);
    line.strip();
    float t = 0;
    for (auto _ : state) {
        t += 0.05f;
        line.set_point_count(line.point_count() + 1);
        line.set_point(line.point_count() - 1, {std::cos(t) * 2, std::sin(t * 1.4f), 0});
        benchmark::DoNotOptimize(line.strip().data());
    }
    state.counters["points"] = line.point_count();
}
BENCHMARK(BM_StrokeGrowsByOnePoint)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kNanosecond);

}  // namespace
