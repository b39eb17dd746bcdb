#pragma once
// A box of the flat kind: offset and size in the object's local xy units.
#include "platform/physics/collider.hpp"

namespace engine {

// Box collider of the flat kind; the box moves, turns and scales with its object.
class BoxCollider2D : public Collider2D {
public:
    // Middle of the box relative to the object, in local units.
    Vec2 offset{};
    // Full edge lengths, in local units.
    Vec2 size{1, 1};

    WorldBox world_box() const override;

    static void describe(Schema<BoxCollider2D>& s);
};

}  // namespace engine
