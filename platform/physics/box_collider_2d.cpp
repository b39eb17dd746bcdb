#include "platform/physics/box_collider_2d.hpp"

#include "platform/core/game_object.hpp"

namespace engine {

WorldBox BoxCollider2D::world_box() const {
    const Affine& w = transform().world();
    const Vec3 col_x{w.m[0][0], w.m[1][0], w.m[2][0]};
    const Vec3 col_y{w.m[0][1], w.m[1][1], w.m[2][1]};
    const Vec3 c = w.t + col_x * offset.x + col_y * offset.y;
    WorldBox b;
    b.center = c.xy();
    b.half_u = (col_x * (size.x * 0.5f)).xy();
    b.half_v = (col_y * (size.y * 0.5f)).xy();
    // Flat boxes have no depth; z only says how near the camera they are for picking.
    b.z_min = b.z_max = c.z;
    b.finish_bounds();
    return b;
}

void BoxCollider2D::describe(Schema<BoxCollider2D>& s) {
    s.field("offset", &BoxCollider2D::offset)
        .field("size", &BoxCollider2D::size)
        .field("is_trigger", &BoxCollider2D::is_trigger);
}

ENGINE_REGISTER(BoxCollider2D);

}  // namespace engine
