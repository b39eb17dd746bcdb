#pragma once
// The state of one object as a JSON object, for scripts, tests and bug reports:
//
//   {"name", "path", "tag", "active" (in the scene), "active_self",
//    "position", "local_position" ([x, y, z]), "rotation", "local_rotation" (Euler degrees),
//    "scale" (world), "local_scale",
//    "picture", "tint" ([r, g, b, a]), "order"        from its SpriteRenderer, else null
//    "collider_enabled"                                from its BoxCollider(2D), else null
//    "children" (count),
//    "components": [{"name", "enabled", "fields": {every registered field by name}}]}
#include <nlohmann/json.hpp>

namespace engine {

class GameObject;

// The object's state as above; it may be active or not.
nlohmann::json dump_object(const GameObject& obj);

}  // namespace engine
