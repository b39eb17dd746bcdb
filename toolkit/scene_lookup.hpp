#pragma once
// Lookups that the feedback helper and the drag members share: objects by exact name in the
// current scene, their parts, and the small switches done on them.
//
// A missing object or part is a fault of the scene's contents, not of the player: it is logged
// once per name (per scene) and the caller does nothing more.
#include <string>
#include <string_view>
#include <unordered_set>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"

namespace toolkit {

// Remembers which faults of the current scene were logged already (per Engine; a new scene
// starts afresh).
class WarnedOnce : public engine::Subsystem {
public:
    explicit WarnedOnce(engine::Engine&) {}
    // True the first time `key` comes up in this scene.
    bool first(std::string key) { return seen_.insert(std::move(key)).second; }
    void on_scene_unloading() override { seen_.clear(); }

private:
    std::unordered_set<std::string> seen_;
};

// Logs the message at warn level the first time `key` comes up in the current scene.
template <class... Parts>
void warn_once(std::string key, const Parts&... parts) {
    engine::Engine* e = engine::Engine::current_or_null();
    if (!e || e->subsystem<WarnedOnce>().first(std::move(key))) engine::log::warn(parts...);
}

// The first active object of exactly that name in the current scene, or nullptr (logged once
// per name: `who` says which operation wanted it).
engine::GameObject* find_named(std::string_view name, std::string_view who);

// The object's first part of kind T, or nullptr (logged once per object name and kind).
template <class T>
T* part_of(engine::GameObject& obj, std::string_view kind, std::string_view who) {
    if (T* t = obj.get_component<T>()) return t;
    warn_once("part:" + obj.name() + ":" + std::string(kind), who, ": '",
              engine::json_io::object_path(&obj), "' has no ", kind, "; nothing is done");
    return nullptr;
}

// Plays the sound of the object of that name (its AudioSource).
void play_sound(std::string_view name, std::string_view who);
// Stops it.
void stop_sound(std::string_view name, std::string_view who);
// Switches the object's box collider on or off.
void switch_collider(engine::GameObject& obj, bool on, std::string_view who);
// Sets the drawing order of the object's picture (its SpriteRenderer).
void set_order(engine::GameObject& obj, int order, std::string_view who);

// The object that a component's object field (a registered field such as "hand") refers to,
// read by type and field name so that the caller needs no header of the component's type;
// nullptr when the field is empty or the component has no such field.
engine::GameObject* object_field(const engine::Component& c, std::string_view field);

}  // namespace toolkit
