/*
 * Finds scene objects by name and acts on one component of them, with a warning when the object or
 * the component is absent. The sound calls chain find_named and part_of; the collider and order
 * switches are handed the object and need part_of alone. object_field goes the other way, from a
 * component's field back to an object through the field's written text, and gives nullptr without
 * a warning.
 */
#include "toolkit/scene_lookup.hpp"

#include <nlohmann/json.hpp>

#include "platform/audio/audio_source.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/render/sprite_renderer.hpp"

namespace toolkit {

using engine::GameObject;

GameObject* find_named(std::string_view name, std::string_view who) {
    engine::Engine* e = engine::Engine::current_or_null();
    if (!e) {
        engine::log::warn(who, ": no engine is running; '", name, "' cannot be looked up");
        return nullptr;
    }
    if (GameObject* o = e->find(name)) return o;
    // The key holds the name but not the caller, so a second operation asking for the same missing
    // name in this scene adds no warning.
    warn_once("missing:" + std::string(name), who, ": the scene has no active object named '", name,
              "'; nothing is done");
    return nullptr;
}

void play_sound(std::string_view name, std::string_view who) {
    GameObject* o = find_named(name, who);
    if (!o) return;
    if (auto* sound = part_of<engine::AudioSource>(*o, "AudioSource", who)) sound->play();
}

void stop_sound(std::string_view name, std::string_view who) {
    GameObject* o = find_named(name, who);
    if (!o) return;
    if (auto* sound = part_of<engine::AudioSource>(*o, "AudioSource", who)) sound->stop();
}

void switch_collider(GameObject& obj, bool on, std::string_view who) {
    if (auto* c = part_of<engine::BoxCollider>(obj, "BoxCollider", who)) c->set_enabled(on);
}

void set_order(GameObject& obj, int order, std::string_view who) {
    if (auto* s = part_of<engine::SpriteRenderer>(obj, "SpriteRenderer", who)) s->order = order;
}

GameObject* object_field(const engine::Component& c, std::string_view field) {
    const engine::FieldInfo* f = c.type().field(field);
    if (!f) return nullptr;
    // Object fields write themselves as "@root/child/…"; the path is looked up again here.
    nlohmann::json written;
    f->write(c, written);
    const std::string* text = engine::json_io::as_string(written);
    // A usable reference is a string with '@' and at least one character after it; anything else
    // counts as no object.
    if (!text || text->size() < 2 || (*text)[0] != '@') return nullptr;
    std::string_view path = std::string_view(*text).substr(1);
    // "@root/child" gives the path "root/child" and the last part "child". The short name is
    // compared first, so a full path is built only for objects that share it; the path then tells
    // apart objects of one name under different parents.
    std::size_t slash = path.rfind('/');
    std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
    for (GameObject* o : engine::Engine::current().objects()) {
        if (!o || o->is_destroyed() || o->name() != last) continue;
        if (engine::json_io::object_path(o) == path) return o;
    }
    return nullptr;
}

}  // namespace toolkit
