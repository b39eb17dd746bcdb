#pragma once
// The two kinds of collider: the volume kind (Collider, with x/y/z extent) and the flat kind
// (Collider2D, xy only). Colliders of one kind only ever touch colliders of the same kind.
//
// A collider takes part in contacts and picking exactly while it is enabled on an active object:
// it joins the engine's PhysicsWorld in on_enable and leaves in on_disable.
#include <cmath>
#include <cstdint>

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"

namespace engine {

class PhysicsWorld;

// Where a collider is in the world for one moment: a parallelogram in xy (a box turned about z,
// scaled, possibly sheared by a rotated parent with uneven scale) and a z range.
struct WorldBox {
    Vec2 center;
    Vec2 half_u;  // from the centre to the middle of the box's local +x edge
    Vec2 half_v;  // from the centre to the middle of the box's local +y edge
    float z_min = 0, z_max = 0;
    Vec2 min, max;  // axis-aligned bounds in xy

    // Fills min and max from the centre and the half edges.
    void finish_bounds() {
        float rx = std::fabs(half_u.x) + std::fabs(half_v.x);
        float ry = std::fabs(half_u.y) + std::fabs(half_v.y);
        min = {center.x - rx, center.y - ry};
        max = {center.x + rx, center.y + ry};
    }
    // Whether the world point (x, y) lies inside or on the edge of the box, ignoring z.
    bool contains_xy(Vec2 p) const;
    // Oriented overlap in xy (separating axes), edges touching counts; z is not looked at.
    bool overlaps_xy(const WorldBox& o) const;
    // Closed z ranges overlap.
    bool overlaps_z(const WorldBox& o) const { return z_min <= o.z_max && o.z_min <= z_max; }
};

// What both kinds share: the trigger flag, the world box, and the bookkeeping of the world.
class ColliderBase : public Component {
public:
    // A trigger reports contacts; contacts happen only where at least one side is a trigger.
    bool is_trigger = false;

    // The volume kind (Collider) or the flat kind (Collider2D).
    virtual bool is_volume() const = 0;
    // The box where it stands now (reads the transform).
    virtual WorldBox world_box() const = 0;
    // Joined to the world (enabled on an active object).
    bool in_world() const { return body_index_ >= 0; }

    void on_enable() override;
    void on_disable() override;
    ~ColliderBase() override;

protected:
    ColliderBase() = default;
    // A copy does not inherit the world's bookkeeping of the original.
    ColliderBase(const ColliderBase& o) : Component(o), is_trigger(o.is_trigger) {}

private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;
    int body_index_ = -1;         // place in the world's list of its kind; -1 = not in the world
    bool joined_volume_ = false;  // the kind it joined as (the destructor cannot ask any more)
    std::uint32_t serial_ =
        0;  // new on every join, so a re-enabled collider is a new contact party
};

// Base of the volume kind: trigger enter, stay and exit, heard through on_trigger_*.
class Collider : public ColliderBase {
public:
    bool is_volume() const override { return true; }

protected:
    Collider() = default;
    Collider(const Collider&) = default;
};

// Base of the flat kind: only trigger enter is reported (on_trigger_enter_2d); z is ignored for
// contacts.
class Collider2D : public ColliderBase {
public:
    bool is_volume() const override { return false; }

protected:
    Collider2D() = default;
    Collider2D(const Collider2D&) = default;
};

}  // namespace engine
