#pragma once
// Base of every behaviour attached to a GameObject: engine parts (sprites, colliders, sounds)
// and the game's own components alike.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/handle.hpp"
#include "platform/core/registry.hpp"
#include "platform/core/routine.hpp"

namespace engine {

class GameObject;
class Transform;
class Collider;
class Collider2D;
class Engine;

// Identifies a started routine so that it can be stopped.
struct RoutineId {
    std::uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
};

class Component : public Referable {
public:
    virtual ~Component() = default;
    Component& operator=(const Component&) = delete;

    GameObject& game_object() const { return *owner_; }
    Transform& transform() const;
    // The registered type: its name, fields and operations.
    const TypeInfo& type() const { return *type_; }

    bool enabled() const { return enabled_; }
    // A disabled component gets no frame hooks, touches or contacts.
    void set_enabled(bool on);
    // Enabled, on an object that is active in the scene, and not being removed.
    bool is_active_and_enabled() const { return live_; }
    // Removal was asked for; the component goes at the end of the frame.
    bool is_removed() const { return removed_; }

    // Hooks, each optional.
    virtual void awake() {}
    virtual void on_enable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void on_disable() {}
    virtual void on_destroy() {}
    virtual void on_touch_begin() {}
    virtual void on_touch_move() {}
    virtual void on_touch_end() {}
    virtual void on_trigger_enter(Collider&) {}
    virtual void on_trigger_stay(Collider&) {}
    virtual void on_trigger_exit(Collider&) {}
    virtual void on_trigger_enter_2d(Collider2D&) {}

    // Calls one of this component's operations by name later, in game seconds.
    void invoke(std::string method, double delay_s);
    // As invoke, then again every interval_s.
    void invoke_repeating(std::string method, double delay_s, double interval_s);
    void cancel_invoke(std::string_view method);
    void cancel_invoke();
    bool is_invoking(std::string_view method) const;

    // Starts a routine: it runs at once up to its first wait, then once per frame.
    RoutineId start_routine(Routine r);
    void stop_routine(RoutineId id);
    void stop_all_routines();

    // Calls an operation of this component by name; false when it has none that fits.
    bool call(std::string_view method, const Arg& arg = {});

protected:
    Component() = default;
    // Copies keep the enabled flag and the derived fields, not the engine bookkeeping.
    Component(const Component& o) : Referable(o), enabled_(o.enabled_) {}

private:
    friend class GameObject;
    friend class Engine;
    friend class Registry;

    GameObject* owner_ = nullptr;
    const TypeInfo* type_ = nullptr;
    std::uint64_t order_ = 0;                                  // creation order
    std::size_t index_ = 0;                                    // place in the engine's list
    std::size_t update_index_ = static_cast<std::size_t>(-1);  // place in its update list, if any
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool removed_ = false;
    bool live_ = false;  // on_enable has been called and on_disable not yet
};

}  // namespace engine
