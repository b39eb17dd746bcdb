// The other engine's sprite benchmark scene, drawn in a real window (run it under Xvfb to draw
// with llvmpipe): 2,000 opaque 64 x 64 px pictures at random over 1024 x 600 px, each moving
// towards the middle (100 s, sine in and out) and turning a whole turn (100 s, linear), for 600
// frames of 1/60 s. Each iteration is one frame as the game runs it: events, the engine's step
// (tweens), drawing and the swap. Swaps do not wait for the display.
//   xvfb-run -a -s '-screen 0 1280x720x24' build/bench --benchmark_filter=Window
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <string>

#include "platform/backend/sdl/sdl_window.hpp"
#include "platform/core/engine.hpp"
#include "platform/physics/camera.hpp"
#include "platform/render/renderer.hpp"
#include "platform/render/sprite_renderer.hpp"
#include "platform/tween/tween_system.hpp"

using namespace engine;

namespace {

constexpr int kWidth = 1024, kHeight = 600;

void BM_WindowFrame2000OpaqueSpritesTweened(benchmark::State& state) {
    std::string why;
    SdlWindow::Failure failure{};
    WindowSetup setup;
    setup.width = kWidth;
    setup.height = kHeight;
    auto window = SdlWindow::open(setup, &why, &failure);
    if (!window) {
        state.SkipWithError(("no window: " + why).c_str());
        return;
    }
    SDL_GL_SetSwapInterval(0);
    {
        Engine e(5);
        GameObject& cam = e.create_object("Main Camera");
        cam.tag = "MainCamera";
        cam.transform().set_local_position({0, 0, -10});
        cam.add_component<Camera>();
        e.screen() = {kWidth, kHeight};
        Renderer& r = e.subsystem<Renderer>();
        r.set_fill_saving(state.range(0) != 0);
        r.set_depth_pass(state.range(1) != 0);
        RgbaImage orange{64, 64, {}};
        for (int i = 0; i < 64 * 64; ++i)
            orange.rgba.insert(orange.rgba.end(), {255, 128, 51, 255});
        const Picture picture = r.atlas().add_runtime("bench/opaque", std::move(orange));
        const float px = 2 * 5.0f / float(kHeight);  // world units a pixel (camera size 5)
        TweenSystem& tweens = e.subsystem<TweenSystem>();
        Random& rnd = e.random();
        const int sprites = int(state.range(2));
        for (int i = 0; i < sprites; ++i) {
            GameObject& o = e.create_object("s");
            o.transform().set_local_position({(rnd.range(0.0f, 1024.0f) - kWidth / 2.0f) * px,
                                              (rnd.range(0.0f, 600.0f) - kHeight / 2.0f) * px,
                                              0.0f});
            SpriteRenderer& s = o.add_component<SpriteRenderer>();
            s.picture = picture;
            s.size = {64 * px, 64 * px};
            TweenDesc move;
            move.prop = TweenProp::Position;
            move.value = {0, 0, 0};
            move.axes = 3;
            move.time_s = 100;
            move.ease = Ease::InOutSine;
            tweens.add(o, move, "bench");
            TweenDesc turn;
            turn.prop = TweenProp::Rotation;
            turn.mode = TweenMode::Add;
            turn.value = {0, 0, 360};
            turn.time_s = 100;
            tweens.add(o, turn, "bench");
        }
        for (auto _ : state) {
            SDL_PumpEvents();
            e.step(1.0 / 60);
            int w = 0, h = 0;
            window->drawable_size(w, h);
            r.draw_frame(w, h);
            window->swap();
        }
        state.counters["draw_calls"] = r.last_frame_stats().draw_calls;
        state.counters["sprites"] = r.last_frame_stats().sprites_drawn;
        state.counters["depth_pass"] = r.last_frame_stats().depth_pass;
        r.set_count_pixels(true);
        r.draw_frame(kWidth, kHeight);
        state.counters["overdraw"] = r.last_frame_stats().overdraw;
        r.release_gl();
    }
}
// {fill saving on/off, depth pass on/off, sprites}
BENCHMARK(BM_WindowFrame2000OpaqueSpritesTweened)
    ->Args({1, 1, 2000})
    ->Args({1, 0, 2000})
    ->Args({0, 0, 2000})
    ->Iterations(600)
    ->Unit(benchmark::kMillisecond);

}  // namespace
