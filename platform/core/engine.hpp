#pragma once
// The engine: owns the objects, the scenes, the clock and the subsystems, and runs the frame.
//
// One frame: input → start/update → timed calls → routines → tweens → animations and particles
// → trigger contacts → end of frame (destroys, removals, scene switch, settings flush). Drawing is
// the backend's, after the frame. Everything is on one thread.
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/game_object.hpp"

namespace engine {

// The clock of the game. time_s advances by delta_s each frame (scaled); unscaled_* ignore the
// time scale.
struct Time {
    double time_s = 0;
    double delta_s = 0;
    double unscaled_time_s = 0;
    double unscaled_delta_s = 0;
    double time_scale = 1;
    std::uint64_t frame = 0;
};

// Seeded uniform random numbers.
class Random {
public:
    explicit Random(std::uint64_t seed = 1) : gen_(seed) {}
    void seed(std::uint64_t s) { gen_.seed(s); }
    // A float in [min, max].
    float range(float min, float max);
    // An integer in [min, max): the upper end is excluded. Returns min when max <= min.
    int range(int min, int max);
    // A float in [0, 1].
    float value() { return range(0.0f, 1.0f); }

private:
    std::mt19937_64 gen_;
};

// The screen the game is drawn to, in pixels (y up from the bottom edge). An ad banner may keep a
// strip along the top or the bottom edge for itself; the scene is then fitted into the rest, the
// game area, so that no banner covers what a child plays with. Cameras and canvases use the game
// area; a canvas marked full-screen (the ads' own) uses the whole screen.
struct Screen {
    int width_px = 1280;
    int height_px = 720;
    Screen() = default;
    Screen(int width, int height) : width_px(width), height_px(height) {}
    float aspect() const { return height_px > 0 ? float(width_px) / float(height_px) : 1.0f; }

    // Keeps strips of these heights for `owner` (0 and 0 give them back). Each edge is as high as
    // the highest ask; together they never take more than half of the screen.
    void reserve(const void* owner, int top_px, int bottom_px);
    int reserved_top_px() const;
    int reserved_bottom_px() const;
    // The game area: the full width, from `game_bottom_px` up, `game_height_px` high (at least 1).
    int game_bottom_px() const { return reserved_bottom_px(); }
    int game_height_px() const;

private:
    struct Strip {
        const void* owner;
        int top_px, bottom_px;
    };
    std::vector<Strip> strips_;
    void clamped(int& top, int& bottom) const;
};

enum class Phase { Input, Tweens, Animation, Physics, EndOfFrame, Count };

// A part of the engine that lives as long as the Engine and runs in some phases of the frame.
class Subsystem {
public:
    virtual ~Subsystem() = default;
    virtual void run(Phase) {}
    // The current scene's objects are about to go (a new scene is loading).
    virtual void on_scene_unloading() {}
};

// A scene: a named set of root objects. The objects that survive loads are in the persistent one.
class Scene {
public:
    std::string name;
    int build_index = -1;
    bool persistent = false;
    const std::vector<Transform*>& roots() const { return roots_; }

private:
    friend class Engine;
    friend class Transform;
    std::vector<Transform*> roots_;
};

// Where scenes come from (the scene loader and its index of names, aliases and build order).
class SceneProvider {
public:
    virtual ~SceneProvider() = default;
    // The scene file's canonical name for a name or alias, or nothing when unknown.
    virtual std::optional<std::string> resolve(std::string_view name) const = 0;
    virtual std::optional<std::string> name_at(int build_index) const = 0;
    virtual int build_index_of(std::string_view canonical) const = 0;
    // Whether the canonical scene can be built at all (its file is there, say), without building.
    virtual bool available(std::string_view /*canonical*/) const { return true; }
    // Fills the scene with its objects; false when the scene could not be read at all.
    virtual bool build(Engine& engine, Scene& scene, const std::string& canonical) = 0;
};

class Engine {
public:
    explicit Engine(std::uint64_t seed = 1);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine of this thread (one at a time).
    static Engine& current();
    static Engine* current_or_null();

    Time& time() { return time_; }
    Random& random() { return random_; }
    Screen& screen() { return screen_; }

    // ---- objects ----
    GameObject& create_object(std::string name, Transform* parent = nullptr);
    // A copy of an object and everything under it; references inside point into the copy.
    GameObject& instantiate(GameObject& original, Transform* parent = nullptr);
    // Disabled at once, gone at the end of the frame (with its children).
    void destroy(GameObject& obj);
    void destroy(GameObject& obj, double delay_s);
    // Moves a root object (and its children) to the set that survives scene loads.
    void dont_destroy_on_load(GameObject& obj);
    // The first active object with exactly that name, in creation order.
    GameObject* find(std::string_view name) const;
    // As find, including inactive objects.
    GameObject* find_any(std::string_view name) const;
    template <class T>
    T* find_object_of_type(bool include_inactive = false) const {
        for (auto* o : objects_)
            if (o && !o->destroying_ && (include_inactive || o->active_in_hierarchy_))
                if (T* t = o->get_component<T>())
                    if (include_inactive || t->enabled()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> find_objects_of_type(bool include_inactive = false) const {
        std::vector<T*> out;
        for (auto* o : objects_)
            if (o && !o->destroying_ && (include_inactive || o->active_in_hierarchy_))
                for (T* t : o->get_components<T>())
                    if (include_inactive || t->enabled()) out.push_back(t);
        return out;
    }
    // Every live object in creation order (entries may be null for destroyed ones).
    const std::vector<GameObject*>& objects() const { return objects_; }
    std::size_t object_count() const { return live_objects_; }
    // Live components, running routines and pending timed calls: what a scene left behind shows
    // here (leak checks, benchmarks).
    std::size_t component_count() const { return live_components_; }
    std::size_t routine_count() const;
    std::size_t timed_call_count() const;

    // Objects created inside a batch get their awake/on_enable when the batch ends, in creation
    // order, so that all references between them are set first (scene loading, copies).
    void begin_batch();
    void end_batch();

    // ---- scenes ----
    void set_scene_provider(std::unique_ptr<SceneProvider> p) { provider_ = std::move(p); }
    SceneProvider* scene_provider() const { return provider_.get(); }
    // Switches scene at the end of this frame; the caller goes on meanwhile.
    void load_scene(std::string_view name);
    void load_scene(int build_index);
    // Switches now (tests and start-up, outside a frame).
    void load_scene_now(std::string_view name);
    Scene& active_scene() { return *scene_; }
    Scene& persistent_scene() { return persistent_; }
    bool scene_load_pending() const { return pending_scene_.has_value(); }
    // The last frame ended by switching scene: the new scene's starts run at the beginning of the
    // next frame, so a picture drawn now would show it before its set-up (the window keeps the
    // last picture of the old scene for this one frame instead).
    bool scene_awaits_start() const { return switched_at_frame_ == time_.frame && !in_frame_; }
    // Where an unknown scene name leads instead (logged once per name).
    void set_fallback_scene(std::string name) { fallback_scene_ = std::move(name); }
    // Whether a canonical scene's data is all here. A switch to a scene that is not waits, the
    // old scene running on, until the end of the first frame where it is (the browser fetches the
    // data while the game runs). Unset: always; load_scene_now never waits.
    void set_scene_gate(std::function<bool(const std::string& canonical)> ready) {
        scene_gate_ = std::move(ready);
    }
    // A switch is waiting at the gate.
    bool scene_waiting() const { return waiting_at_gate_; }

    // ---- the frame ----
    // Runs one frame of dt_s seconds (before time scale), without drawing.
    void step(double dt_s);
    void add_phase_handler(Phase phase, Subsystem* s);
    template <class S>
    S& subsystem() {
        auto it = subsystems_.find(typeid(S));
        if (it != subsystems_.end()) return static_cast<S&>(*it->second);
        auto owned = std::make_unique<S>(*this);
        S& ref = *owned;
        subsystems_.emplace(typeid(S), std::move(owned));
        subsystem_order_.push_back(&ref);
        return ref;
    }
    template <class S>
    S* find_subsystem() const {
        auto it = subsystems_.find(typeid(S));
        return it == subsystems_.end() ? nullptr : static_cast<S*>(it->second.get());
    }

    // ---- used by Component ----
    void add_timed_call(Component& c, std::string method, double delay_s, double interval_s);
    void cancel_timed_calls(Component& c, std::string_view method);  // "" = all of c's
    bool has_timed_call(const Component& c, std::string_view method) const;
    RoutineId add_routine(Component& c, Routine r);
    void stop_routine(RoutineId id);
    void stop_routines_of(const Component& c);
    void request_removal(Component& c);
    void on_component_attached(Component& c);
    void forget_component(Component& c);
    void queue_start(Component& c);

private:
    friend class GameObject;
    struct TimedCall {
        Ref<Component> target;
        std::string method;
        double due_s;
        double interval_s;  // <= 0: once
        std::uint64_t seq;
    };
    struct RunningRoutine {
        Ref<Component> owner;
        Routine::Handle handle;
        std::uint64_t id;
    };
    struct DelayedDestroy {
        Ref<GameObject> obj;
        double due_s;
    };

    void run_starts();
    void run_updates();
    void run_timed_calls();
    void run_routines();
    void end_of_frame();
    void switch_scene(const std::string& requested);
    void mark_destroying(GameObject& obj);
    void free_object(GameObject* obj);
    void compact();
    void run_phase(Phase p);

    Time time_;
    Random random_;
    Screen screen_;
    std::uint64_t next_order_ = 1;

    std::vector<GameObject*> objects_;  // owned; creation order; null = freed
    std::size_t live_objects_ = 0;
    std::vector<Component*> components_;  // creation order; null = gone
    std::size_t live_components_ = 0;
    std::vector<Component*> updatables_;  // those with an update of their own; creation order
    std::size_t live_updatables_ = 0;
    std::vector<Ref<Component>> pending_start_;
    std::vector<Ref<GameObject>> destroy_queue_;
    std::vector<Ref<Component>> removal_queue_;
    std::vector<DelayedDestroy> delayed_destroys_;
    int batch_depth_ = 0;
    std::vector<GameObject*> batch_objects_;

    std::vector<TimedCall> timed_calls_;
    std::uint64_t timed_seq_ = 0;
    std::vector<RunningRoutine> routines_;
    std::uint64_t routine_seq_ = 0;

    std::unique_ptr<Scene> scene_;
    Scene persistent_;
    std::unique_ptr<SceneProvider> provider_;
    std::optional<std::string> pending_scene_;
    // The frame at whose end the scene was last switched (none yet: no frame has that number).
    std::uint64_t switched_at_frame_ = std::numeric_limits<std::uint64_t>::max();
    std::string fallback_scene_;
    std::unordered_set<std::string> reported_missing_scenes_;
    std::function<bool(const std::string&)> scene_gate_;
    bool waiting_at_gate_ = false;

    std::unordered_map<std::type_index, std::unique_ptr<Subsystem>> subsystems_;
    std::vector<Subsystem*> subsystem_order_;
    std::vector<Subsystem*> phase_handlers_[static_cast<int>(Phase::Count)];
    bool in_frame_ = false;
    Engine* previous_current_ = nullptr;
};

// Shorthands for the current engine, as the game's components use them.
inline Engine& engine_now() {
    return Engine::current();
}
inline GameObject* find_object(std::string_view name) {
    return Engine::current().find(name);
}
inline void destroy(GameObject& obj) {
    Engine::current().destroy(obj);
}
inline Time& game_time() {
    return Engine::current().time();
}

}  // namespace engine
