/*
 * Owns the game's objects, components and scenes and moves them on one step at a time. Creating an
 * object or attaching a component puts it in a flat list; step() then walks starts, input,
 * updates, timed calls, routines and the later phases in a fixed order. Destroying, removing and
 * load_scene only mark and queue during the step, and end_of_frame() does the freeing and the
 * scene switch, when the update and routine loops are over. Lists hold weak Refs or have slots set
 * to null, so an entry may die while a loop is under way; compact() closes the gaps afterwards.
 */
#include "platform/core/engine.hpp"

#include <algorithm>

#include "platform/core/log.hpp"

namespace engine {
namespace {
// The engine that current() answers with on this thread. The constructor and step() keep the
// previous value and put it back later, so engines can nest.
thread_local Engine* g_current = nullptr;
// Slack for times summed from frame deltas: 0.1 added ten times gives 0.9999999999999999, which
// must still count as having reached 1.0.
constexpr double kTimeEpsilon = 1e-7;
}  // namespace

// Written as !(max > min) so that a NaN bound also returns min instead of reaching the
// distribution, which needs an ordered range.
float Random::range(float min, float max) {
    if (!(max > min)) return min;
    std::uniform_real_distribution<float> d(min, max);
    return d(gen_);
}
// The upper bound is left out: range(0, 3) gives 0, 1 or 2. An empty or reversed range returns min
// and draws nothing from the generator.
int Random::range(int min, int max) {
    if (max <= min) return min;
    std::uniform_int_distribution<int> d(min, max - 1);
    return d(gen_);
}

// Keeps at most one strip entry per owner: a second call replaces the first, and zero (or
// negative) for both sides takes the entry away.
void Screen::reserve(const void* owner, int top_px, int bottom_px) {
    top_px = std::max(0, top_px);
    bottom_px = std::max(0, bottom_px);
    auto it = std::find_if(strips_.begin(), strips_.end(),
                           [owner](const Strip& s) { return s.owner == owner; });
    if (top_px == 0 && bottom_px == 0) {
        if (it != strips_.end()) strips_.erase(it);
    } else if (it != strips_.end()) {
        it->top_px = top_px;
        it->bottom_px = bottom_px;
    } else {
        strips_.push_back({owner, top_px, bottom_px});
    }
}

// Strips of different owners overlap rather than add up, so the largest on each side counts.
// Together they get at most half the height: with 1000 px, a top of 400 and a bottom of 200, most
// is 500 and k is 0.833, which gives 333 and 166 after rounding down.
void Screen::clamped(int& top, int& bottom) const {
    top = bottom = 0;
    for (const Strip& s : strips_) {
        top = std::max(top, s.top_px);
        bottom = std::max(bottom, s.bottom_px);
    }
    const int most = std::max(0, height_px / 2);
    if (top + bottom > most) {
        // Shrink both in proportion.
        const double k = double(most) / double(top + bottom);
        top = int(double(top) * k);
        bottom = int(double(bottom) * k);
    }
}

int Screen::reserved_top_px() const {
    int top, bottom;
    clamped(top, bottom);
    return top;
}

int Screen::reserved_bottom_px() const {
    int top, bottom;
    clamped(top, bottom);
    return bottom;
}

// At least 1, even while the height is still 0, so that callers can divide by it. In the example
// at clamped(), 1000 - 333 - 166 leaves 501.
int Screen::game_height_px() const {
    int top, bottom;
    clamped(top, bottom);
    return std::max(1, height_px - top - bottom);
}

// Makes itself current before anything else is built. The destructor puts the previous engine
// back, so nested engines have to go in the reverse order of their making.
Engine::Engine(std::uint64_t seed) : random_(seed) {
    previous_current_ = g_current;
    g_current = this;
    scene_ = std::make_unique<Scene>();
    scene_->name = "";
    persistent_.name = "DontDestroyOnLoad";
    persistent_.persistent = true;
}

// The order matters: trees are switched off first, while the other objects still exist, then
// freed, then the leftover coroutine frames, and the subsystems last, because component hooks may
// still call them.
Engine::~Engine() {
    g_current = this;
    // Objects first: their components may still talk to subsystems while they go.
    for (auto* o : objects_)
        if (o && !o->transform_.parent_) mark_destroying(*o);
    // Collected into a list of its own because free_object() sets slots of objects_ to null as it
    // goes down the trees.
    std::vector<GameObject*> roots;
    for (auto* o : objects_)
        if (o && !o->transform_.parent_) roots.push_back(o);
    for (auto* o : roots) free_object(o);
    for (auto& r : routines_)
        if (r.handle) r.handle.destroy();
    routines_.clear();
    // Walks subsystem_order_ backwards, so a subsystem later in that list can still use an earlier
    // one in its destructor. The map alone has no such order.
    for (auto it = subsystem_order_.rbegin(); it != subsystem_order_.rend(); ++it) {
        for (auto& [k, v] : subsystems_)
            if (v.get() == *it) {
                v.reset();
                break;
            }
    }
    subsystems_.clear();
    g_current = previous_current_;
}

// Needs a current engine on this thread. Code that may run without one asks current_or_null().
Engine& Engine::current() {
    return *g_current;
}
Engine* Engine::current_or_null() {
    return g_current;
}

// ---- objects ----

GameObject& Engine::create_object(std::string name, Transform* parent) {
    auto* obj = new GameObject(std::move(name));
    obj->order_ = next_order_++;
    // The object remembers its slot, so free_object() can clear it without a search; compact() has
    // to rewrite this index when it moves entries.
    obj->index_ = objects_.size();
    objects_.push_back(obj);
    ++live_objects_;
    // A child takes its parent's scene, so one made under a persistent object is persistent too
    // and outlives a scene switch.
    obj->scene_ = parent ? parent->owner_->scene_ : scene_.get();
    if (parent) {
        obj->transform_.parent_ = parent;
        parent->children_.push_back(&obj->transform_);
    } else {
        obj->scene_->roots_.push_back(&obj->transform_);
    }
    // Within a batch the object is only linked in; end_batch() does its setup once the whole group
    // exists.
    if (batch_depth_ > 0) {
        obj->pending_setup_ = true;
        batch_objects_.push_back(obj);
    } else {
        obj->refresh_self();
    }
    return *obj;
}

void Engine::begin_batch() {
    ++batch_depth_;
}

void Engine::end_batch() {
    // Only the outermost end_batch() does the work, and one without a matching begin_batch() is
    // ignored.
    if (batch_depth_ == 0 || --batch_depth_ > 0) return;
    std::vector<GameObject*> objs = std::move(batch_objects_);
    batch_objects_.clear();
    // Weak refs, because setting up one object can free another from the same batch.
    std::vector<Ref<GameObject>> refs(objs.begin(), objs.end());
    // The flags are cleared for the whole batch before the first refresh, so a hook run by one
    // object no longer finds the others marked as pending.
    for (auto* o : objs) o->pending_setup_ = false;
    for (auto& r : refs)
        if (GameObject* o = r.get()) o->refresh_self();
}

// Copies in two passes: first the tree, noting in map which copy stands for which original, then
// the fields, so that references can be pointed from the originals to the copies.
GameObject& Engine::instantiate(GameObject& original, Transform* parent) {
    CopyMap map;
    std::vector<std::pair<const GameObject*, GameObject*>> pairs;
    // Holds back the setup of the copies until their fields are remapped; otherwise their first
    // hooks could run with references that still lead to the original tree.
    begin_batch();
    // Copy the tree, keeping the order of children.
    std::function<GameObject&(const GameObject&, Transform*)> copy =
        [&](const GameObject& src, Transform* to) -> GameObject& {
        GameObject& dst = create_object(src.name_, to);
        dst.tag = src.tag;
        dst.active_self_ = src.active_self_;
        dst.transform_.local_pos_ = src.transform_.local_pos_;
        dst.transform_.local_euler_ = src.transform_.local_euler_;
        dst.transform_.local_scale_ = src.transform_.local_scale_;
        dst.transform_.mark_dirty();
        map.to_copy[&src] = &dst;
        pairs.emplace_back(&src, &dst);
        for (auto& c : src.components_) {
            // A component waiting for removal is still in the list until the end of the frame, but
            // must not come back to life in the copy.
            if (c->removed_) continue;
            Component* cc = dst.attach(c->type_->clone(*c), *c->type_);
            map.to_copy[c.get()] = cc;
        }
        for (Transform* ch : src.transform_.children_) copy(*ch->owner_, &dst.transform_);
        return dst;
    };
    GameObject& root = copy(original, parent);
    if (!parent) {
        // A copy of a root goes where the original was placed in the world.
        root.transform_.local_pos_ = original.transform_.position();
        root.transform_.local_euler_ = original.transform_.euler();
        root.transform_.local_scale_ = original.transform_.lossy_scale();
        root.transform_.mark_dirty();
    }
    // Has to wait until the tree is complete, since a field may refer to an object or component
    // that is copied later than its owner.
    for (auto& [src, dst] : pairs)
        for (auto& c : dst->components_)
            for (auto& f : c->type_->fields) f.remap(*c, map);
    end_batch();
    return root;
}

// Flags the whole subtree before refreshing its active state, so hooks that run from the refresh
// already see destroying_ on the descendants. Nothing is freed here.
void Engine::mark_destroying(GameObject& obj) {
    std::vector<GameObject*> stack{&obj};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->destroying_ = true;
        for (Transform* c : o->transform_.children_) stack.push_back(c->owner_);
    }
    obj.refresh_active();
    // Children that were inactive already still need their routines gone.
}

// The object stays in memory until end_of_frame(). A repeated call, or one for a child of a tree
// already marked, does nothing, so nothing is queued twice by this path.
void Engine::destroy(GameObject& obj) {
    if (obj.destroying_) return;
    mark_destroying(obj);
    destroy_queue_.push_back(Ref<GameObject>(obj));
}

void Engine::destroy(GameObject& obj, double delay_s) {
    if (delay_s <= 0) return destroy(obj);
    // Counted in game time, so a time_scale of 0 holds it off. Until it is due the object is not
    // marked and lives on as usual.
    delayed_destroys_.push_back({Ref<GameObject>(obj), time_.time_s + delay_s});
}

// Frees children before their parent, and each object's components get on_destroy only if they
// were awoken. The pointer and the objects below it are invalid afterwards.
void Engine::free_object(GameObject* obj) {
    // A copy, because each child erases itself from the parent's children_ while it is being
    // freed.
    std::vector<Transform*> kids = obj->transform_.children_;
    for (Transform* k : kids) free_object(k->owner_);
    for (auto& c : obj->components_) {
        if (c->awoken_) c->on_destroy();
        stop_routines_of(*c);
        forget_component(*c);
    }
    if (Transform* p = obj->transform_.parent_)
        std::erase(p->children_, &obj->transform_);
    else if (obj->scene_)
        std::erase(obj->scene_->roots_, &obj->transform_);
    // The slot is set to null, not erased, so the indices held by the other objects stay right.
    if (obj->index_ < objects_.size() && objects_[obj->index_] == obj)
        objects_[obj->index_] = nullptr;
    --live_objects_;
    delete obj;
}

// switch_scene() frees what hangs on scene_->roots_, so moving the root to the persistent scene's
// list is what keeps the tree. The descendants' scene pointers must follow. Only roots qualify, as
// a child goes with its parent.
void Engine::dont_destroy_on_load(GameObject& obj) {
    Transform& t = obj.transform_;
    if (t.parent_) {
        log::warn("dont_destroy_on_load: '", obj.name(), "' is not a root object; ignored");
        return;
    }
    if (obj.scene_ == &persistent_) return;
    std::erase(obj.scene_->roots_, &t);
    persistent_.roots_.push_back(&t);
    std::vector<Transform*> stack{&t};
    while (!stack.empty()) {
        Transform* x = stack.back();
        stack.pop_back();
        x->owner_->scene_ = &persistent_;
        for (Transform* c : x->children_) stack.push_back(c);
    }
}

// Goes through the objects in creation order, and the first active match wins when names repeat.
GameObject* Engine::find(std::string_view name) const {
    for (auto* o : objects_)
        if (o && o->active_in_hierarchy_ && o->name_ == name) return o;
    return nullptr;
}

// Finds inactive objects as well, but not those already marked for destruction.
GameObject* Engine::find_any(std::string_view name) const {
    for (auto* o : objects_)
        if (o && !o->destroying_ && o->name_ == name) return o;
    return nullptr;
}

// ---- components ----

void Engine::on_component_attached(Component& c) {
    c.order_ = next_order_++;
    c.index_ = components_.size();
    components_.push_back(&c);
    ++live_components_;
    // Components whose type has no update stay out of this list, which spares run_updates() the
    // visit. Without type information the component is listed.
    if (!c.type_ || c.type_->has_update) {
        c.update_index_ = updatables_.size();
        updatables_.push_back(&c);
        ++live_updatables_;
    }
}

void Engine::queue_start(Component& c) {
    pending_start_.push_back(Ref<Component>(c));
}

void Engine::forget_component(Component& c) {
    // The slot is cleared only if it still holds this component, so a second call does not lower
    // the live count again.
    if (c.index_ < components_.size() && components_[c.index_] == &c) {
        components_[c.index_] = nullptr;
        --live_components_;
    }
    if (c.update_index_ < updatables_.size() && updatables_[c.update_index_] == &c) {
        updatables_[c.update_index_] = nullptr;
        --live_updatables_;
    }
}

void Engine::request_removal(Component& c) {
    if (c.removed_) return;
    // Set before the refresh, so that the component stops being live now although it is deleted
    // only in end_of_frame().
    c.removed_ = true;
    c.owner_->refresh_component(c);
    stop_routines_of(c);
    removal_queue_.push_back(Ref<Component>(c));
}

// ---- timed calls ----

void Engine::add_timed_call(Component& c, std::string method, double delay_s, double interval_s) {
    // The name is checked now, so a misspelt operation is reported where it was asked for and not
    // when it falls due.
    if (!c.type_ || !c.type_->method(method)) {
        log::warn("invoke: ", c.type_ ? c.type_->name : "component", " of '",
                  json_io::object_path(c.owner_), "' has no operation '", method, "'");
        return;
    }
    // A negative delay counts as 0. A call with delay 0 made in update() runs later in the same
    // step; one made from a timed call waits for the next step, as the list of due calls is
    // already drawn up.
    timed_calls_.push_back({Ref<Component>(c), std::move(method),
                            time_.time_s + std::max(0.0, delay_s), interval_s, ++timed_seq_});
}

// An empty method name matches any call of the component; has_timed_call() reads it the same way.
void Engine::cancel_timed_calls(Component& c, std::string_view method) {
    std::erase_if(timed_calls_, [&](const TimedCall& t) {
        return t.target.get() == &c && (method.empty() || t.method == method);
    });
}

bool Engine::has_timed_call(const Component& c, std::string_view method) const {
    for (auto& t : timed_calls_)
        if (t.target.get() == &c && (method.empty() || t.method == method)) return true;
    return false;
}

// Notes the due calls by time and sequence number, then looks each up again before running it,
// because a call may add or cancel others and shift the list. Equal times run in the order they
// were asked for.
void Engine::run_timed_calls() {
    std::vector<std::pair<double, std::uint64_t>> due;
    for (auto& t : timed_calls_)
        if (t.due_s <= time_.time_s + kTimeEpsilon) due.emplace_back(t.due_s, t.seq);
    std::sort(due.begin(), due.end());
    for (auto& [when, seq] : due) {
        auto it = std::find_if(timed_calls_.begin(), timed_calls_.end(),
                               [s = seq](const TimedCall& t) { return t.seq == s; });
        if (it == timed_calls_.end()) continue;  // cancelled by an earlier call
        Component* target = it->target.get();
        // Copied out, since the entry may be erased below or moved by what the call does.
        std::string method = it->method;
        if (!target || target->removed_) {
            timed_calls_.erase(it);
            continue;
        }
        // Rescheduled before the call, so the operation can cancel its own repetition. It counts
        // from the due time, not from now, so it does not drift, and it fires at most once a step:
        // with interval 0.1, a call due at 0.1 in a step that reaches 0.25 runs once and is next
        // due at 0.2.
        if (it->interval_s > 0)
            it->due_s += it->interval_s;
        else
            timed_calls_.erase(it);
        target->call(method);
    }
    std::erase_if(timed_calls_, [](const TimedCall& t) { return !t.target; });
}

// ---- routines ----

RoutineId Engine::add_routine(Component& c, Routine r) {
    // A finished or empty-handed start gives the empty id. Ids count from 1, so passing that one
    // to stop_routine() matches nothing.
    if (r.done()) return {};
    if (!c.owner_ || !c.owner_->active_in_hierarchy_ || c.removed_) {
        log::warn("start_routine: '", json_io::object_path(c.owner_),
                  "' is not active; the routine is dropped");
        return {};
    }
    RunningRoutine rr{Ref<Component>(c), r.release(), ++routine_seq_};
    std::uint64_t id = rr.id;
    Routine::Handle h = rr.handle;
    // Listed before its first step, so the routine can already be stopped from inside that step.
    // The step may also start others and move the list, hence the local handle and the search by
    // id afterwards.
    routines_.push_back(rr);
    // Runs at once up to its first wait.
    if (!detail::step_routine(h, time_.time_s, time_.frame)) {
        for (auto& x : routines_)
            if (x.id == id && x.handle) {
                x.handle.destroy();
                // The emptied entry stays until run_routines() sweeps it out; erasing it here
                // could shift entries under a loop that is running.
                x.handle = {};
            }
        return {};
    }
    return RoutineId{id};
}

std::size_t Engine::routine_count() const {
    return std::size_t(std::count_if(routines_.begin(), routines_.end(),
                                     [](const RunningRoutine& r) { return r.handle && r.owner; }));
}

std::size_t Engine::timed_call_count() const {
    return std::size_t(std::count_if(timed_calls_.begin(), timed_calls_.end(),
                                     [](const TimedCall& t) { return bool(t.target); }));
}

void Engine::stop_routine(RoutineId id) {
    for (auto& r : routines_)
        if (r.id == id.value && r.handle) {
            // Marked here, destroyed where it is safe (it may be the one running now).
            r.owner.reset();
        }
}

void Engine::stop_routines_of(const Component& c) {
    // Clears only the owner; the coroutine frames remain until run_routines() destroys them.
    for (auto& r : routines_)
        if (r.owner.get() == &c) r.owner.reset();
}

void Engine::run_routines() {
    // Fixed at the start: routines added during this pass have had their first step in
    // add_routine() and are next stepped in the following pass.
    std::size_t n = routines_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (!routines_[i].handle) continue;
        Component* owner = routines_[i].owner.get();
        if (!owner) {
            routines_[i].handle.destroy();
            routines_[i].handle = {};
            continue;
        }
        Routine::Handle h = routines_[i].handle;
        bool alive = detail::step_routine(h, time_.time_s, time_.frame);
        // routines_ may have grown meanwhile: index again.
        if (!alive || !routines_[i].owner) {
            routines_[i].handle.destroy();
            routines_[i].handle = {};
        }
    }
    // Stopped routines that never got here (started and stopped this frame) go too.
    for (auto& r : routines_)
        if (r.handle && !r.owner) {
            r.handle.destroy();
            r.handle = {};
        }
    std::erase_if(routines_, [](const RunningRoutine& r) { return !r.handle; });
}

// ---- scenes ----

void Engine::load_scene(std::string_view name) {
    // Only the latest request in a frame counts; the switch itself happens in end_of_frame().
    if (pending_scene_) log::debug("load_scene: '", *pending_scene_, "' replaced by '", name, "'");
    pending_scene_ = std::string(name);
}

void Engine::load_scene(int build_index) {
    std::optional<std::string> name = provider_ ? provider_->name_at(build_index) : std::nullopt;
    if (!name) {
        log::warn("load_scene: no scene at build index ", build_index);
        return;
    }
    load_scene(*name);
}

// Frees the current scene's objects before it returns, so it must not be called from a hook of one
// of them. A request pending from load_scene() stays and is still carried out.
void Engine::load_scene_now(std::string_view name) {
    switch_scene(std::string(name));
}

void Engine::switch_scene(const std::string& requested) {
    // The name is resolved before anything is torn down, so an unknown name with no fallback
    // leaves the current scene as it was.
    std::optional<std::string> canonical = provider_ ? provider_->resolve(requested) : std::nullopt;
    if (!canonical) {
        if (reported_missing_scenes_.insert(requested).second)
            log::error("no scene named '", requested, "'");
        // The comparison stops the fallback from calling itself without end when it is the scene
        // that cannot be found.
        if (!fallback_scene_.empty() && fallback_scene_ != requested) switch_scene(fallback_scene_);
        return;
    }
    // Told while the old objects still exist, so subsystems can let go of them.
    for (Subsystem* s : subsystem_order_) s->on_scene_unloading();
    // The old scene goes: every root that is not persistent, with its children.
    std::vector<GameObject*> roots;
    for (Transform* t : scene_->roots_) roots.push_back(t->owner_);
    // Marking the roots first lets their disabling hooks run before any of the old scene is freed.
    for (GameObject* o : roots)
        if (!o->destroying_) mark_destroying(*o);
    for (GameObject* o : roots) free_object(o);
    scene_ = std::make_unique<Scene>();
    scene_->name = requested;
    scene_->build_index = provider_->build_index_of(*canonical);
    // The scene's objects are set up together after the provider has built them, so a first hook
    // can find objects that come later in the scene.
    begin_batch();
    bool ok = provider_->build(*this, *scene_, *canonical);
    end_batch();
    if (!ok && !fallback_scene_.empty() && fallback_scene_ != requested) {
        // A broken scene file: the player is taken somewhere that works.
        log::error("scene '", requested, "' could not be read; going to '", fallback_scene_,
                   "' instead");
        switch_scene(fallback_scene_);
    } else if (!ok) {
        log::error("scene '", requested, "' could not be read; it stays empty");
    }
}

// ---- the frame ----

void Engine::add_phase_handler(Phase phase, Subsystem* s) {
    auto& list = phase_handlers_[static_cast<int>(phase)];
    // A subsystem is listed once per phase, and handlers run in the order they were added.
    if (std::find(list.begin(), list.end(), s) == list.end()) list.push_back(s);
}

void Engine::run_phase(Phase p) {
    auto& list = phase_handlers_[static_cast<int>(p)];
    for (std::size_t i = 0; i < list.size(); ++i) list[i]->run(p);
}

void Engine::run_starts() {
    if (pending_start_.empty()) return;
    // Moved out because start() may queue more components. These wait for the next run_starts():
    // the second one of this step, or the next step's.
    std::vector<Ref<Component>> pending = std::move(pending_start_);
    pending_start_.clear();
    for (auto& r : pending) {
        Component* c = r.get();
        // One that went dark again before its first frame is queued anew when it comes back.
        if (!c || c->removed_ || c->started_ || !c->live_) continue;
        c->started_ = true;
        c->start();
    }
}

void Engine::run_updates() {
    std::size_t n = updatables_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = updatables_[i];
        // The started_ test keeps update() from coming before start(), for instance for a
        // component attached earlier in this same pass.
        if (c && c->live_ && c->started_) c->update();
    }
}

void Engine::step(double dt_s) {
    Engine* prev = g_current;
    g_current = this;
    in_frame_ = true;
    time_.unscaled_delta_s = dt_s;
    time_.unscaled_time_s += dt_s;
    // With time_scale 0.5 a step of 0.016 s moves game time by 0.008 s. At 0 the updates still
    // run, with a delta of 0, while timed calls stop coming due.
    time_.delta_s = dt_s * time_.time_scale;
    time_.time_s += time_.delta_s;
    ++time_.frame;

    run_starts();
    run_phase(Phase::Input);
    // Input handlers may have created components; starting them here lets them have their update
    // in this same step.
    run_starts();
    run_updates();
    run_timed_calls();
    run_routines();
    run_phase(Phase::Tweens);
    run_phase(Phase::Animation);
    run_phase(Phase::Physics);
    end_of_frame();
    run_phase(Phase::EndOfFrame);
    in_frame_ = false;
    g_current = prev;
}

void Engine::end_of_frame() {
    // Delayed destroys that are due join the queue.
    for (auto& d : delayed_destroys_)
        if (GameObject* o = d.obj.get(); o && d.due_s <= time_.time_s + kTimeEpsilon) {
            destroy(*o);
            d.obj.reset();
        }
    std::erase_if(delayed_destroys_, [](const DelayedDestroy& d) { return !d.obj; });

    // Removals and destroys asked for by hooks that run here are taken in the same pass.
    while (!removal_queue_.empty() || !destroy_queue_.empty()) {
        std::vector<Ref<Component>> removals = std::move(removal_queue_);
        removal_queue_.clear();
        for (auto& r : removals) {
            Component* c = r.get();
            if (!c) continue;
            // Deletion takes the component out of its owner's list before the destroys below are
            // handled, so free_object() does not call on_destroy a second time.
            if (c->awoken_) c->on_destroy();
            forget_component(*c);
            auto& list = c->owner_->components_;
            auto it =
                std::find_if(list.begin(), list.end(),
                             [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
            if (it != list.end()) list.erase(it);
        }
        std::vector<Ref<GameObject>> destroys = std::move(destroy_queue_);
        destroy_queue_.clear();
        for (auto& r : destroys)
            if (GameObject* o = r.get()) free_object(o);
    }
    if (pending_scene_ && scene_gate_ && provider_) {
        const std::optional<std::string> canonical = provider_->resolve(*pending_scene_);
        // A name that does not resolve passes the gate, so that switch_scene() can report it and
        // turn to the fallback.
        const bool ready = !canonical || scene_gate_(*canonical);
        if (!ready && !waiting_at_gate_)
            log::info("scene '", *pending_scene_, "' waits for its data");
        // Remembered between frames, so the gate is asked again each frame but the wait is logged
        // once.
        waiting_at_gate_ = !ready;
    }
    if (pending_scene_ && !waiting_at_gate_) {
        std::string next = std::move(*pending_scene_);
        // Cleared before the switch, so a load_scene() made by a hook during it is kept for the
        // next frame.
        pending_scene_.reset();
        switch_scene(next);
        switched_at_frame_ = time_.frame;
    }
    compact();
}

// Rebuilds a list once it has more than 64 slots and under half are in use: of 100 slots, 49 live
// ones trigger it and 50 do not. It keeps the order, which find() and the update order rest on. It
// changes stored indices, so it must not run inside a loop over these lists.
void Engine::compact() {
    // Keeps the lists short when many things have come and gone.
    if (components_.size() > 64 && live_components_ * 2 < components_.size()) {
        std::vector<Component*> kept;
        kept.reserve(live_components_);
        for (auto* c : components_)
            if (c) {
                c->index_ = kept.size();
                kept.push_back(c);
            }
        components_ = std::move(kept);
    }
    if (updatables_.size() > 64 && live_updatables_ * 2 < updatables_.size()) {
        std::vector<Component*> kept;
        kept.reserve(live_updatables_);
        for (auto* c : updatables_)
            if (c) {
                c->update_index_ = kept.size();
                kept.push_back(c);
            }
        updatables_ = std::move(kept);
    }
    if (objects_.size() > 64 && live_objects_ * 2 < objects_.size()) {
        std::vector<GameObject*> kept;
        kept.reserve(live_objects_);
        for (auto* o : objects_)
            if (o) {
                o->index_ = kept.size();
                kept.push_back(o);
            }
        objects_ = std::move(kept);
    }
    std::erase_if(pending_start_, [](const Ref<Component>& r) { return !r; });
}

}  // namespace engine
