#pragma once
// A box of the volume kind: centre and size in the object's local units.
#include "platform/physics/collider.hpp"

namespace engine {

// Box collider of the volume kind; the box moves, turns and scales with its object.
class BoxCollider : public Collider {
public:
    // Middle of the box, in the object's local units.
    Vec3 center{};
    // Full edge lengths, in the object's local units.
    Vec3 size{1, 1, 1};

    WorldBox world_box() const override;

    static void describe(Schema<BoxCollider>& s);
};

}  // namespace engine
