#pragma once
// The other engine's sprite benchmark scene, shared by the offscreen and the window benchmarks:
// a camera, and opaque 64 x 64 px orange pictures at random over 1024 x 600 px of the screen.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/core/engine.hpp"
#include "platform/physics/camera.hpp"
#include "platform/render/renderer.hpp"
#include "platform/render/sprite_renderer.hpp"

namespace bench {

// Builds the scene on a width_px x height_px screen (camera size 5), each sprite turned turn_deg.
inline std::vector<engine::GameObject*> opaque_sprite_scene(engine::Engine& e, int width_px,
                                                            int height_px, int count,
                                                            float turn_deg) {
    using namespace engine;
    GameObject& cam = e.create_object("Main Camera");
    cam.tag = "MainCamera";
    cam.transform().set_local_position({0, 0, -10});
    cam.add_component<Camera>();
    e.screen() = {width_px, height_px};
    Renderer& r = e.subsystem<Renderer>();
    RgbaImage orange{64, 64, {}};
    for (int i = 0; i < 64 * 64; ++i) orange.rgba.insert(orange.rgba.end(), {255, 128, 51, 255});
    const Picture picture = r.atlas().add_runtime("bench/opaque", std::move(orange));
    const float px = 2 * 5.0f / float(height_px);  // world units a pixel (camera size 5)
    Random& rnd = e.random();
    std::vector<GameObject*> sprites;
    for (int i = 0; i < count; ++i) {
        GameObject& o = e.create_object("s");
        o.transform().set_local_position({(rnd.range(0.0f, 1024.0f) - width_px / 2.0f) * px,
                                          (rnd.range(0.0f, 600.0f) - height_px / 2.0f) * px, 0.0f});
        if (turn_deg != 0) o.transform().set_local_euler({0, 0, turn_deg});
        SpriteRenderer& s = o.add_component<SpriteRenderer>();
        s.picture = picture;
        s.size = {64 * px, 64 * px};
        sprites.push_back(&o);
    }
    return sprites;
}

// The last frame's draw calls, sprites and depth pass, and the overdraw of one more frame.
inline void report_opaque_sprites(benchmark::State& state, engine::Renderer& r, int width_px,
                                  int height_px) {
    state.counters["draw_calls"] = r.last_frame_stats().draw_calls;
    state.counters["sprites"] = r.last_frame_stats().sprites_drawn;
    state.counters["depth_pass"] = r.last_frame_stats().depth_pass;
    r.set_count_pixels(true);
    r.draw_frame(width_px, height_px);
    state.counters["overdraw"] = r.last_frame_stats().overdraw;
}

}  // namespace bench
