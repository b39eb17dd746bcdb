// The renderer's frame: culling, sorting, batching and vertices for 2,000 visible sprites from two
// atlases (build only, and with GL submission on an offscreen context when there is one).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include <GLES2/gl2.h>

#include "platform/core/engine.hpp"
#include "platform/physics/camera.hpp"
#include "platform/render/offscreen_gl.hpp"
#include "platform/render/renderer.hpp"
#include "platform/render/sprite_mask.hpp"
#include "platform/render/sprite_renderer.hpp"

#include "tests/bench/opaque_sprites.hpp"

using namespace engine;

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kSprites = 2000;
constexpr int kOrders = 10;

// Two 1024² atlases of 64 pictures each; sprites in ten drawing orders, even orders from the
// first atlas and odd ones from the second, scattered over the view, some turned and tinted.
void build_scene(Engine& e) {
    Atlas& atlas = e.subsystem<Renderer>().atlas();
    for (int a = 0; a < 2; ++a) {
        int page = atlas.add_page(1024, 1024, std::vector<std::uint8_t>(1024 * 1024 * 4, 200));
        for (int i = 0; i < 64; ++i)
            atlas.add_picture(
                Picture::named("bench/" + std::to_string(a) + "/" + std::to_string(i)), page,
                (i % 8) * 128, (i / 8) * 128, 128, 128, {1, 1});
    }
    GameObject& cam = e.create_object("Main Camera");
    cam.tag = "MainCamera";
    cam.transform().set_local_position({0, 0, -10});
    cam.add_component<Camera>();
    e.screen() = {kWidth, kHeight};
    Random& rnd = e.random();
    for (int i = 0; i < kSprites; ++i) {
        GameObject& o = e.create_object("s");
        o.transform().set_local_position(
            {rnd.range(-8.5f, 8.5f), rnd.range(-4.5f, 4.5f), rnd.range(0.0f, 2.0f)});
        if (i % 3 == 0) o.transform().set_local_euler({0, 0, rnd.range(0.0f, 360.0f)});
        SpriteRenderer& s = o.add_component<SpriteRenderer>();
        int order = i % kOrders;
        s.order = order;
        s.picture =
            Picture::named("bench/" + std::to_string(order % 2) + "/" + std::to_string(i % 64));
        s.color = {1, 1, 1, i % 5 == 0 ? 0.5f : 1.0f};
    }
}

void report(benchmark::State& state, const Renderer& r) {
    const FrameStats& st = r.last_frame_stats();
    state.counters["draw_calls"] = st.draw_calls;
    // One batch for each drawing order: every order uses one page, and the pages alternate.
    state.counters["page_changes"] = kOrders;
    state.counters["sprites"] = st.sprites_drawn;
}

void BM_BuildDrawList2000Sprites(benchmark::State& state) {
    Engine e(5);
    build_scene(e);
    Renderer& r = e.subsystem<Renderer>();
    for (auto _ : state) {
        r.build_frame(kWidth, kHeight);
        benchmark::DoNotOptimize(r.last_draw_list().quads.data());
    }
    report(state, r);
}
BENCHMARK(BM_BuildDrawList2000Sprites)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The same with everything moving every frame (each sprite's world transform recomputed).
void BM_BuildDrawList2000MovingSprites(benchmark::State& state) {
    Engine e(5);
    build_scene(e);
    Renderer& r = e.subsystem<Renderer>();
    std::vector<Transform*> ts;
    for (SpriteRenderer* s : e.find_objects_of_type<SpriteRenderer>())
        ts.push_back(&s->transform());
    float t = 0;
    for (auto _ : state) {
        t += 0.001f;
        for (Transform* tr : ts) {
            Vec3 p = tr->local_position();
            tr->set_local_position({p.x, p.y, p.z + (t > 1 ? -0.0001f : 0.0001f)});
        }
        r.build_frame(kWidth, kHeight);
        benchmark::DoNotOptimize(r.last_draw_list().quads.data());
    }
    report(state, r);
}
BENCHMARK(BM_BuildDrawList2000MovingSprites)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The eating step: a cake of a few sprites drawn outside the masks and a pile of bite masks;
// the frame grows with the pile and no faster (each extra bite costs the same).
void BM_BuildDrawListBitePile(benchmark::State& state) {
    Engine e(5);
    build_scene(e);
    for (SpriteRenderer* s : e.find_objects_of_type<SpriteRenderer>()) s->mask = 2;
    Random& rnd = e.random();
    const int bites = int(state.range(0));
    for (int i = 0; i < bites; ++i) {
        GameObject& m = e.create_object("bite");
        m.transform().set_local_position({rnd.range(-3.0f, 3.0f), rnd.range(-3.0f, 3.0f), 0});
        m.add_component<SpriteMask>().picture = Picture::named("bench/0/1");
    }
    Renderer& r = e.subsystem<Renderer>();
    for (auto _ : state) {
        r.build_frame(kWidth, kHeight);
        benchmark::DoNotOptimize(r.last_draw_list().quads.data());
    }
    report(state, r);
    state.counters["masks"] = r.last_frame_stats().masks_drawn;
    state.SetItemsProcessed(state.iterations() * bites);
}
BENCHMARK(BM_BuildDrawListBitePile)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMicrosecond);

void BM_DrawFrame2000SpritesOffscreenGl(benchmark::State& state) {
    std::string why;
    auto gl = OffscreenGl::create(kWidth, kHeight, &why);
    if (!gl) {
        state.SkipWithError(("no offscreen GL: " + why).c_str());
        return;
    }
    Engine e(5);
    build_scene(e);
    Renderer& r = e.subsystem<Renderer>();
    r.draw_frame(kWidth, kHeight);  // uploads the pages
    for (auto _ : state) {
        r.draw_frame(kWidth, kHeight);
        gl->read_pixels();  // waits for the GPU (llvmpipe) to finish the frame
    }
    report(state, r);
    r.release_gl();
}
BENCHMARK(BM_DrawFrame2000SpritesOffscreenGl)->Unit(benchmark::kMillisecond);

// The scene the other engine's sprite benchmark draws: 2,000 opaque 64 x 64 px pictures at
// random over 1024 x 600 px of the window, all turned the same (a tenth of a turn, as its
// rotation tweens are after ten seconds). Arguments: the fill savings on (1) or off (0), and
// the depth pass on or off. The frame is waited for with glFinish.
void BM_DrawFrame2000OpaqueSpritesOffscreenGl(benchmark::State& state) {
    std::string why;
    auto gl = OffscreenGl::create(kWidth, kHeight, &why);
    if (!gl) {
        state.SkipWithError(("no offscreen GL: " + why).c_str());
        return;
    }
    Engine e(5);
    bench::opaque_sprite_scene(e, kWidth, kHeight, kSprites, 36.0f);
    Renderer& r = e.subsystem<Renderer>();
    r.set_fill_saving(state.range(0) != 0);
    r.set_depth_pass(state.range(1) != 0);
    r.draw_frame(kWidth, kHeight);  // uploads the page
    for (auto _ : state) {
        r.draw_frame(kWidth, kHeight);
        glFinish();
    }
    bench::report_opaque_sprites(state, r, kWidth, kHeight);
    r.release_gl();
}
BENCHMARK(BM_DrawFrame2000OpaqueSpritesOffscreenGl)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
