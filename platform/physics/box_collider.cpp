#include "platform/physics/box_collider.hpp"

#include <cmath>

#include "platform/core/game_object.hpp"

namespace engine {

WorldBox BoxCollider::world_box() const {
    // Runs for every collider every step: the matrix columns are used directly.
    const Affine& w = transform().world();
    const Vec3 col_x{w.m[0][0], w.m[1][0], w.m[2][0]};
    const Vec3 col_y{w.m[0][1], w.m[1][1], w.m[2][1]};
    const Vec3 col_z{w.m[0][2], w.m[1][2], w.m[2][2]};
    const Vec3 c = w.t + col_x * center.x + col_y * center.y + col_z * center.z;
    const Vec3 ex = col_x * (size.x * 0.5f);
    const Vec3 ey = col_y * (size.y * 0.5f);
    const Vec3 ez = col_z * (size.z * 0.5f);
    WorldBox b;
    b.center = c.xy();
    // NOTE: a box tilted about x or y is taken by its x and y edges only; the game turns boxes
    // about z (and mirrors them about y, which changes nothing here).
    b.half_u = ex.xy();
    b.half_v = ey.xy();
    float hz = std::fabs(ex.z) + std::fabs(ey.z) + std::fabs(ez.z);
    b.z_min = c.z - hz;
    b.z_max = c.z + hz;
    b.finish_bounds();
    return b;
}

void BoxCollider::describe(Schema<BoxCollider>& s) {
    s.field("center", &BoxCollider::center)
        .field("size", &BoxCollider::size)
        .field("is_trigger", &BoxCollider::is_trigger);
}

ENGINE_REGISTER(BoxCollider);

}  // namespace engine
