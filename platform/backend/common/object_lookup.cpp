/*
 * Resolves a query by trying its forms in a fixed order. A leading '@' goes to the type search
 * alone, while other queries go whole to engine.find and engine.find_any, and the path walk runs
 * only when both find nothing. Failures return nullptr, with the reason written only if the caller
 * passed a place for it.
 */
#include "platform/backend/common/object_lookup.hpp"

#include "platform/core/engine.hpp"

namespace engine {
namespace {

GameObject* by_type(const Engine& engine, std::string_view type_name, std::string* why) {
    if (!Registry::find(type_name)) {
        if (why) *why = "no component type is registered as '" + std::string(type_name) + "'";
        return nullptr;
    }
    for (GameObject* o : engine.objects())
        if (o && o->active_in_hierarchy() && o->get_component(type_name)) return o;
    if (why) *why = "no active object carries a " + std::string(type_name);
    return nullptr;
}

GameObject* by_path(const Engine& engine, std::string_view path) {
    std::size_t slash = path.find('/');
    // For "shop/cart/wheel" the root is "shop" and the rest "cart/wheel"; "/cart" and "shop/"
    // leave one part empty and match nothing.
    std::string_view root = path.substr(0, slash), rest = path.substr(slash + 1);
    if (root.empty() || rest.empty()) return nullptr;
    for (bool want_active : {true, false})
        for (GameObject* o : engine.objects()) {
            // A matching root without the rest of the path does not end the search, so later roots
            // of the same name still get their turn.
            if (!o || o->is_destroyed() || o->transform().parent() || o->name() != root) continue;
            if (o->active_in_hierarchy() != want_active) continue;
            if (Transform* t = o->transform().find(rest)) return &t->game_object();
        }
    return nullptr;
}

}  // namespace

GameObject* find_named_object(const Engine& engine, std::string_view query, std::string* why) {
    if (query.empty()) {
        if (why) *why = "an object name is missing";
        return nullptr;
    }
    if (query.front() == '@') return by_type(engine, query.substr(1), why);
    if (GameObject* o = engine.find(query)) return o;
    if (GameObject* o = engine.find_any(query)) return o;
    if (query.find('/') != std::string_view::npos)
        if (GameObject* o = by_path(engine, query)) return o;
    if (why) *why = "no object named '" + std::string(query) + "'";
    return nullptr;
}

}  // namespace engine
