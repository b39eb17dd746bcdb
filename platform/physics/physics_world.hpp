#pragma once
// The physics world: trigger contacts between box colliders, and picking the collider under a
// point of the screen.
//
// Contacts. Once per frame (Phase::Physics) the world finds every overlapping pair of enabled
// colliders of the same kind on active objects where at least one side is a trigger, and compares
// with the last step:
//   - enter on the first step of an overlap, stay on every following step while it lasts, exit on
//     the first step it is gone (volume kind: on_trigger_enter / stay / exit);
//   - the flat kind reports only the enter (on_trigger_enter_2d);
//   - two colliders of one object never touch each other;
//   - boxes whose edges just meet count as overlapping (so do z ranges that just meet).
// Every enabled component of both objects hears each event, with the other side's collider.
// Events are gathered first and delivered after, in a fixed order (exits, then enters, then stays;
// within each, by the order in which the colliders joined the world), so that handlers may add,
// remove, disable and destroy freely: an enter or stay whose contact has ended by the time its
// turn comes is skipped, and a component that is no longer enabled (its object destroyed or
// switched off) hears nothing more.
//
// A contact also ends when one side leaves the world (collider disabled or removed, object
// switched off or destroyed). Then exit is delivered, to whoever of the two can still hear, at
// the next delivery point: right after the current batch when a handler caused it, else in the
// next physics step. NOTE: an object that is freed before that point (a delayed destroy falling
// due at the end of the frame, a scene change) takes its contacts away without an exit.
//
// Broad phase: only pairs with a trigger matter, so each step drops the triggers into a coarse
// uniform grid over their own bounds and every collider looks only into the cells it covers;
// plain colliders that sit together, or far from any trigger, cost next to nothing.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/physics/collider.hpp"

namespace engine {

class PhysicsWorld : public Subsystem {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void run(Phase phase) override;
    // One physics step: finds the contacts and delivers what changed (the Physics phase runs it).
    void step();

    // The collider (either kind) under a screen point in pixels (origin bottom-left) as the main
    // camera sees it: the nearest to the camera (smallest z of the box's front), then the highest
    // drawing order of the object's "SpriteRenderer" (none counts as 0), then the object created
    // last. Nothing when no collider is there or there is no camera.
    ColliderBase* pick(Vec2 screen_px) const;
    // Every collider (either kind) whose box contains the world point in xy, best pick first.
    std::vector<ColliderBase*> overlap_point(Vec2 world_xy) const;

    // Colliders in the world now (both kinds).
    std::size_t collider_count() const { return volume_.bodies.size() + flat_.bodies.size(); }
    // Contacts going on after the last step (both kinds).
    std::size_t contact_count() const { return contacts_.size(); }

    // A collider joins (on_enable) and leaves (on_disable); leaving ends its contacts.
    void add(ColliderBase& c);
    void remove(ColliderBase& c);

private:
    struct Body {
        ColliderBase* collider;
        std::uint32_t serial;
        bool trigger;
        bool usable;  // its box is made of finite numbers
        WorldBox box;
    };
    // The colliders of one kind.
    struct Kind {
        std::vector<Body> bodies;
    };
    struct Pair {
        std::uint64_t key;  // lower serial in the high half
        ColliderBase* a;    // the lower serial
        ColliderBase* b;
    };
    struct Contact {
        std::uint64_t key;
        Ref<ColliderBase> a, b;
        bool volume;
        bool announced;  // its enter was delivered (so its end owes an exit)
    };
    enum class EventType { Enter, Stay, Exit };
    struct Event {
        EventType type;
        bool volume;
        std::uint64_t key;
        Ref<ColliderBase> a, b;
        std::uint32_t serial_a, serial_b;
    };

    Kind& kind_of(const ColliderBase& c) { return c.is_volume() ? volume_ : flat_; }
    void gather(Kind& kind, std::vector<Pair>& out);
    bool still_current(const Event& e) const;
    void deliver(const Event& e);
    void deliver_exits();
    std::vector<ColliderBase*> hits_at(Vec2 world_xy, float nearest_z) const;

    Engine& engine_;
    Kind volume_, flat_;
    std::uint32_t next_serial_ = 1;
    std::vector<Contact> contacts_;  // sorted by key
    std::vector<Event> pending_exits_;
    // Scratch of one step: the pairs found, and the grid of the triggers (cell starts, entries).
    std::vector<Pair> pairs_;
    std::vector<std::uint32_t> triggers_, cell_start_, cell_fill_, cell_entries_;
    mutable bool warned_no_camera_ = false;
};

}  // namespace engine
