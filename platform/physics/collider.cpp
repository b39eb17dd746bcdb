#include "platform/physics/collider.hpp"

#include <cmath>

#include "platform/core/engine.hpp"
#include "platform/physics/physics_world.hpp"

namespace engine {
namespace {
float dot(Vec2 a, Vec2 b) {
    return a.x * b.x + a.y * b.y;
}
Vec2 perp(Vec2 a) {
    return {-a.y, a.x};
}
// Half of the box's extent along n (n need not be of unit length).
float radius_along(const WorldBox& b, Vec2 n) {
    return std::fabs(dot(b.half_u, n)) + std::fabs(dot(b.half_v, n));
}
bool separated_along(const WorldBox& a, const WorldBox& b, Vec2 n) {
    float gap = std::fabs(dot(a.center - b.center, n));
    return gap > radius_along(a, n) + radius_along(b, n);
}
}  // namespace

bool WorldBox::contains_xy(Vec2 p) const {
    // p - centre = a * half_u + b * half_v; inside when |a| <= 1 and |b| <= 1.
    float det = half_u.x * half_v.y - half_u.y * half_v.x;
    if (std::fabs(det) < 1e-12f) return false;  // a box without area cannot be touched
    Vec2 d = p - center;
    float a = (d.x * half_v.y - d.y * half_v.x) / det;
    float b = (half_u.x * d.y - half_u.y * d.x) / det;
    constexpr float kEdge = 1 + 1e-5f;
    return std::fabs(a) <= kEdge && std::fabs(b) <= kEdge;
}

bool WorldBox::overlaps_xy(const WorldBox& o) const {
    if (max.x < o.min.x || o.max.x < min.x || max.y < o.min.y || o.max.y < min.y) return false;
    // The edges of two parallelograms give the only axes that can separate them.
    return !separated_along(*this, o, perp(half_u)) && !separated_along(*this, o, perp(half_v)) &&
           !separated_along(*this, o, perp(o.half_u)) && !separated_along(*this, o, perp(o.half_v));
}

void ColliderBase::on_enable() {
    Engine::current().subsystem<PhysicsWorld>().add(*this);
}

void ColliderBase::on_disable() {
    if (world_) world_->remove(*this);
}

ColliderBase::~ColliderBase() {
    // Only reached in the world when something freed the collider without switching it off.
    if (world_) world_->remove(*this);
}

}  // namespace engine
