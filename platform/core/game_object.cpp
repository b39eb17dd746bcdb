/*
 * Turns changes of an object's flags into awake, on_enable and on_disable calls, and passes
 * starts, timed calls, routines and removals to the current engine. set_active leads to
 * refresh_active, which settles this object in refresh_self and then walks down the children;
 * refresh_component settles one component. Flags are stored before the hooks run, so a hook that
 * switches something again re-enters these methods and compares against the new state.
 */
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"

namespace engine {

GameObject::GameObject(std::string name) : name_(std::move(name)) {}
GameObject::~GameObject() = default;

void GameObject::set_active(bool on) {
    if (active_self_ == on) return;
    active_self_ = on;
    refresh_active();
}

// Reads the parent's stored flag without recomputing it, so a parent has to be refreshed before
// its children.
void GameObject::refresh_self() {
    bool parent_on = !transform_.parent_ || transform_.parent_->owner_->active_in_hierarchy_;
    bool now = active_self_ && parent_on && !destroying_ && !pending_setup_;
    if (now == active_in_hierarchy_) return;
    active_in_hierarchy_ = now;
    // Hooks may add components; index over a list that can grow.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        if (now && !c.awoken_ && !c.removed_) {
            // Set before the hook, so that a nested refresh from inside awake does not awake the
            // component twice.
            c.awoken_ = true;
            c.awake();
            if (active_in_hierarchy_ != now) return;  // the hook switched the object again
        }
        refresh_component(c);
        if (active_in_hierarchy_ != now) return;
    }
    // Routines end when the object goes inactive; refresh_component stops none when just the
    // component is disabled.
    if (!now) {
        Engine& e = Engine::current();
        for (auto& c : components_) e.stop_routines_of(*c);
    }
}

void GameObject::refresh_active() {
    bool before = active_in_hierarchy_;
    refresh_self();
    // A child whose own flag is off stays inactive whichever way its parent goes, so the walk ends
    // there and its subtree is left alone.
    if (before == active_in_hierarchy_) return;
    // Copy: hooks may re-parent.
    std::vector<Transform*> kids = transform_.children_;
    // A child that a hook has moved to another parent is skipped.
    for (Transform* k : kids)
        if (k->parent_ == &transform_) k->owner_->refresh_active();
}

void GameObject::refresh_component(Component& c) {
    bool live = active_in_hierarchy_ && c.enabled_ && !c.removed_;
    if (live == c.live_) return;
    c.live_ = live;
    // A component starts before its first frame as a live one; until then it waits nowhere.
    if (live && !c.started_) Engine::current().queue_start(c);
    if (live)
        c.on_enable();
    else
        c.on_disable();
}

Component* GameObject::attach(std::unique_ptr<Component> c, const TypeInfo& type) {
    Component* raw = c.get();
    raw->owner_ = this;
    raw->type_ = &type;
    components_.push_back(std::move(c));
    Engine::current().on_component_attached(*raw);
    // On an inactive object awoken_ stays false, and refresh_self runs awake when the object first
    // becomes active.
    if (active_in_hierarchy_) {
        raw->awoken_ = true;
        raw->awake();
        refresh_component(*raw);
    }
    return raw;
}

Component* GameObject::add_component(const TypeInfo& type) {
    if (!type.create) return nullptr;
    return attach(type.create(), type);
}

void GameObject::remove_component(Component& c) {
    if (&c.game_object() != this) return;
    Engine::current().request_removal(c);
}

Component* GameObject::get_component(std::string_view type_name) const {
    for (auto& c : components_)
        if (!c->removed_ && c->type_ && c->type_->name == type_name) return c.get();
    return nullptr;
}

int GameObject::send_message(std::string_view method, const Arg& arg) {
    int n = 0;
    // The size is read again each round, so components added by a handler get the message too.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        if (c.removed_) continue;
        if (c.call(method, arg)) ++n;
    }
    return n;
}

// ---- Component ----

void Component::set_enabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (owner_) owner_->refresh_component(*this);
}

void Component::invoke(std::string method, double delay_s) {
    Engine::current().add_timed_call(*this, std::move(method), delay_s, 0);
}
void Component::invoke_repeating(std::string method, double delay_s, double interval_s) {
    // The engine takes an interval of 0 or less as a single call, which is what invoke passes; an
    // interval of 0 becomes 1e-6 here to keep repeating.
    Engine::current().add_timed_call(*this, std::move(method), delay_s,
                                     interval_s > 0 ? interval_s : 1e-6);
}
void Component::cancel_invoke(std::string_view method) {
    // To the engine an empty name means all calls of the component, so it is stopped here; the
    // overload without arguments asks for that.
    if (method.empty()) return;
    Engine::current().cancel_timed_calls(*this, method);
}
void Component::cancel_invoke() {
    Engine::current().cancel_timed_calls(*this, "");
}
bool Component::is_invoking(std::string_view method) const {
    return Engine::current().has_timed_call(*this, method);
}

RoutineId Component::start_routine(Routine r) {
    return Engine::current().add_routine(*this, std::move(r));
}
void Component::stop_routine(RoutineId id) {
    Engine::current().stop_routine(id);
}
void Component::stop_all_routines() {
    Engine::current().stop_routines_of(*this);
}

bool Component::call(std::string_view method, const Arg& arg) {
    // The type is set in attach, so a call before that finds no methods.
    if (!type_) return false;
    const MethodInfo* m = type_->method(method);
    if (!m) return false;
    if (!m->call(*this, arg)) {
        log::warn("call '", method, "' on ", type_->name, " of '", json_io::object_path(owner_),
                  "': the argument does not fit");
        return false;
    }
    return true;
}

namespace detail {
void start_routine_for(Component& c, Routine&& r) {
    c.start_routine(std::move(r));
}
}  // namespace detail

}  // namespace engine
