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
#include "tests/bench/opaque_sprites.hpp"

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
        const std::vector<GameObject*> sprites =
            bench::opaque_sprite_scene(e, kWidth, kHeight, int(state.range(2)), 0);
        Renderer& r = e.subsystem<Renderer>();
        r.set_fill_saving(state.range(0) != 0);
        r.set_depth_pass(state.range(1) != 0);
        TweenSystem& tweens = e.subsystem<TweenSystem>();
        for (GameObject* sprite : sprites) {
            GameObject& o = *sprite;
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
        bench::report_opaque_sprites(state, r, kWidth, kHeight);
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
