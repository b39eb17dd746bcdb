/*
 * Builds the JSON object in one read-only pass over a game object: identity and active flags, the
 * transform in world and local form, shortcuts for sprite and collider, then the component list.
 * Shortcuts and list both get field values through FieldInfo::write, so a field has the same form
 * in both places. The top-level keys are the same for every object, because what is absent is
 * written as null.
 */
#include "platform/backend/common/object_dump.hpp"

#include "platform/core/game_object.hpp"

namespace engine {
namespace {

nlohmann::json vec(Vec3 v) {
    return nlohmann::json::array({v.x, v.y, v.z});
}

// One registered field of a component, or null when it has none of that name.
nlohmann::json field_of(const Component* c, std::string_view name) {
    nlohmann::json out;
    if (!c) return out;
    if (const FieldInfo* f = c->type().field(name)) f->write(*c, out);
    return out;
}

}  // namespace

nlohmann::json dump_object(const GameObject& obj) {
    using nlohmann::json;
    const Transform& t = obj.transform();
    json out = json::object();
    out["name"] = obj.name();
    out["path"] = json_io::object_path(&obj);
    out["tag"] = obj.tag;
    out["active"] = obj.active_in_hierarchy();
    out["active_self"] = obj.active_self();
    out["position"] = vec(t.position());
    out["local_position"] = vec(t.local_position());
    out["rotation"] = vec(t.euler());
    out["local_rotation"] = vec(t.local_euler());
    out["scale"] = vec(t.lossy_scale());
    out["local_scale"] = vec(t.local_scale());

    const Component* sprite = obj.get_component("SpriteRenderer");
    out["picture"] = field_of(sprite, "picture");
    out["tint"] = field_of(sprite, "color");
    out["order"] = field_of(sprite, "order");

    const Component* collider = obj.get_component("BoxCollider");
    if (!collider) collider = obj.get_component("BoxCollider2D");
    // A default json() is null, so an object without a collider can be told from one whose
    // collider is disabled, which gives false.
    out["collider_enabled"] = collider ? json(collider->enabled()) : json();
    out["children"] = t.child_count();

    json components = json::array();
    for (const auto& c : obj.components()) {
        if (c->is_removed()) continue;
        json entry = json::object();
        entry["name"] = c->type().name;
        entry["enabled"] = c->enabled();
        json fields = json::object();
        // Indexing with a new name inserts a null entry, and write then fills it in place.
        for (const FieldInfo& f : c->type().fields)
            f.write(*c, fields[f.name]);
        entry["fields"] = std::move(fields);
        components.push_back(std::move(entry));
    }
    out["components"] = std::move(components);
    return out;
}

}  // namespace engine
