/*
 * Measures a sprite and keeps it on the renderer's lists while it is enabled. Both measuring
 * methods look the picture up in the renderer's atlas, and a non-zero size overrides the picture's
 * own.
 */
#include "platform/render/sprite_renderer.hpp"

#include <algorithm>

#include "platform/core/engine.hpp"
#include "platform/render/renderer.hpp"

namespace engine {

Vec2 SpriteRenderer::local_size() const {
    // One non-zero component is enough: size (3, 0) is returned as it stands, without looking at
    // the picture.
    if (size.x != 0 || size.y != 0) return size;
    auto* r = Engine::current().find_subsystem<Renderer>();
    const AtlasPicture* pic = r ? r->atlas().peek(picture) : nullptr;
    return pic ? pic->size_world : Vec2{0, 0};
}

bool SpriteRenderer::world_bounds(Vec2& min, Vec2& max) const {
    auto* r = Engine::current().find_subsystem<Renderer>();
    const AtlasPicture* pic = r ? r->atlas().peek(picture) : nullptr;
    if (!pic) return false;
    Vec2 area = (size.x != 0 || size.y != 0) ? size : pic->size_world;
    // The pivot is a fraction of the area: 2 by 4 with pivot (0.5, 0) spans x -1..1 and y 0..4.
    float x0 = -pic->pivot.x * area.x, y0 = -pic->pivot.y * area.y;
    float fx = flip_x ? -1.0f : 1.0f, fy = flip_y ? -1.0f : 1.0f;
    DrawQuad q;
    // This quad is not drawn; it only carries the transformed corners to quad_bounds.
    make_quad(q, transform().world(), fx * x0, fy * y0, fx * (x0 + area.x), fy * (y0 + area.y), 0,
              0, 0, 0, 0);
    quad_bounds(q, min, max);
    return true;
}

void SpriteRenderer::on_enable() {
    Engine::current().subsystem<Renderer>().add(this);
}

void SpriteRenderer::on_disable() {
    if (auto* r = Engine::current().find_subsystem<Renderer>()) r->remove(this);
}

void SpriteRenderer::describe(Schema<SpriteRenderer>& s) {
    s.field("picture", &SpriteRenderer::picture)
        .field("color", &SpriteRenderer::color)
        .field("order", &SpriteRenderer::order)
        .field("mask", &SpriteRenderer::mask)
        .field("tiled", &SpriteRenderer::tiled)
        .field("size", &SpriteRenderer::size)
        .field("flip_x", &SpriteRenderer::flip_x)
        .field("flip_y", &SpriteRenderer::flip_y);
}

ENGINE_REGISTER(SpriteRenderer);

}  // namespace engine
