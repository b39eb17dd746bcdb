#include "toolkit/away.hpp"

#include <algorithm>
#include <cmath>

#include "platform/physics/camera.hpp"
#include "platform/render/sprite_renderer.hpp"

namespace toolkit {
namespace {

void grow(const engine::Transform& t, engine::Vec2 at, float fallback, float& far, bool& any) {
    if (!t.game_object().active_self()) return;
    if (const auto* s = t.game_object().get_component<engine::SpriteRenderer>()) {
        any = true;
        engine::Vec2 lo, hi;
        if (s->world_bounds(lo, hi)) {
            for (engine::Vec2 corner : {lo, hi, engine::Vec2{lo.x, hi.y}, engine::Vec2{hi.x, lo.y}})
                far = std::max(far, std::hypot(corner.x - at.x, corner.y - at.y));
        } else {
            // A picture of unknown size: `fallback` around its place.
            const engine::Vec2 p = t.position().xy();
            far = std::max(far, std::hypot(p.x - at.x, p.y - at.y) + fallback * 1.4143f);
        }
    }
    for (const engine::Transform* child : t.children()) grow(*child, at, fallback, far, any);
}

}  // namespace

float reach(const engine::GameObject& o, float fallback) {
    float far = 0;
    bool any = false;
    grow(o.transform(), o.transform().position().xy(), fallback, far, any);
    return any ? far : fallback;
}

engine::Vec3 away_point(const engine::GameObject& o, engine::Vec3 authored) {
    const engine::Camera* cam = engine::Camera::main();
    return away_point(o, authored, cam ? cam->transform().position() : engine::Vec3{});
}

engine::Vec3 away_point(const engine::GameObject& o, engine::Vec3 authored, engine::Vec3 from) {
    engine::Vec2 centre{0, 0};
    engine::Vec2 half = kLargestHalfView;
    if (const engine::Camera* cam = engine::Camera::main()) {
        centre = cam->transform().position().xy();
        half = {std::max(half.x, cam->half_width()), std::max(half.y, cam->half_height())};
    }
    const engine::Vec2 d{authored.x - from.x, authored.y - from.y};
    if (std::fabs(d.x) < 1e-4f && std::fabs(d.y) < 1e-4f) return authored;  // no direction
    // An object shrunk now may grow back on its way: its reach is taken at full size at least.
    const engine::Vec3 scale = o.transform().local_scale();
    const float k = std::max(std::fabs(scale.x), std::fabs(scale.y));
    const float r = k < 1e-3f ? reach(o) + 3 : reach(o) / std::min(1.0f, k);
    // The first t along from + d t at which the object is past an edge of the view: its centre
    // further than half + r from the camera's centre across, or up or down.
    auto past = [&](float start, float step, float edge) {
        if (std::fabs(step) < 1e-4f) return INFINITY;
        const float want = step > 0 ? edge + r : -(edge + r);  // relative to the camera
        return std::max(0.0f, (want - start) / step);          // 0: past it already
    };
    float t = std::min(past(from.x - centre.x, d.x, half.x), past(from.y - centre.y, d.y, half.y));
    if (!std::isfinite(t)) return authored;
    t = std::max(t, 1.0f);
    return {from.x + d.x * t, from.y + d.y * t, authored.z};
}

}  // namespace toolkit
