/*
 * Animates the position, rotation, scale and alpha of game objects once per frame. add() appends a
 * tween to one list, and run() walks that list in the Tweens phase: it starts a tween when its
 * delay is over, advance() works out the value from the clock, apply() writes it and finish()
 * calls the completion. Stopping leaves the list alone: it raises a counter in the object's state,
 * and live() then sees that the tween's copy is out of date. Dead tweens are only marked during
 * the walk and erased after it, so indexes hold and ids stay in ascending order for find().
 */
#include "platform/tween/tween_system.hpp"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/log.hpp"
#include "platform/render/sprite_renderer.hpp"

namespace engine {
namespace {

// Slack on every time comparison, so that 30 frames of 1/30 s reach 1 s.
constexpr double kSlack = 1e-9;

bool finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

float& axis(Vec3& v, int i) {
    return i == 0 ? v.x : (i == 1 ? v.y : v.z);
}
float axis(const Vec3& v, int i) {
    return i == 0 ? v.x : (i == 1 ? v.y : v.z);
}

// The masked axes of `v` over `base`.
Vec3 merge(Vec3 base, Vec3 v, std::uint8_t axes) {
    // Bit 1 is x, bit 2 is y and bit 4 is z, so a mask of 3 takes x and y from `v` and keeps the z
    // of `base`.
    if (axes & 1) base.x = v.x;
    if (axes & 2) base.y = v.y;
    if (axes & 4) base.z = v.z;
    return base;
}

// The signed angle in [-180, 180] that turns a into b the short way. A half turn is as short
// either way: it goes the positive way, except to a target of exactly -180, which says by its
// sign that it goes the negative way (a knob turned to -180 turns out, not round).
float shortest_turn(float a, float b) {
    // fmod leaves a value between -360 and 360, so one correction is enough: from 350 to 10 the
    // difference is -340, which becomes a turn of 20.
    float d = std::fmod(b - a, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    if (d == 180.0f && b == -180.0f) d = -180.0f;
    return d;
}

// Passes through p1 at u = 0 and p2 at u = 1; p0 and p3 only shape the curve between them.
Vec3 catmull_rom(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float u) {
    float u2 = u * u, u3 = u2 * u;
    return (p1 * 2.0f + (p2 - p0) * u + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * u2 +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * u3) *
           0.5f;
}

// Field writes of a fade through the registry log what the field refuses.
class FadeContext : public FieldContext {
public:
    GameObject* resolve_object(std::string_view) override { return nullptr; }
    void error(std::string message) override { log::warn("fade: ", message); }
};

}  // namespace

// Data that only some tweens need, reached from a tween by index. Each one is allocated on its
// own, so a reference to it survives growth of the extras_ list.
struct TweenSystem::Extra {
    // Keyed completion: call by name.
    std::string method;
    Ref<GameObject> call_target;
    bool own_target = true;  // no target given: the tweened object
    Arg arg;
    // Chained completion.
    std::function<void()> callback;
    // Path: the given points; from the start on, the start position first.
    std::vector<Vec3> path;
    std::vector<float> path_at;  // fraction of the whole length at each point
    // Fade: the SpriteRenderer (field null) or a component with a registered "color" field.
    Ref<Component> fade;
    const FieldInfo* fade_field = nullptr;

    // Slots are handed on to other tweens, so a field added to Extra must be reset here too, or
    // the next holder inherits its value.
    void clear() {
        method.clear();
        call_target.reset();
        own_target = true;
        arg = Arg{};
        callback = nullptr;
        path.clear();
        path_at.clear();
        fade.reset();
        fade_field = nullptr;
    }
};

TweenSystem::TweenSystem(Engine& engine) : engine_(engine) {
    engine.add_phase_handler(Phase::Tweens, this);
    tweens_.reserve(256);
}

TweenSystem::~TweenSystem() = default;

// ---- paths ----

void TweenSystem::set_path(std::string name, std::vector<Vec3> points) {
    if (points.empty()) {
        log::warn("tween path '", name, "' has no points; ignored");
        return;
    }
    // Every point is checked before anything is stored, so a bad list leaves an earlier path of
    // the same name in place.
    for (Vec3 p : points)
        if (!finite(p)) {
            log::warn("tween path '", name, "' has a point that is not a number; ignored");
            return;
        }
    paths_[std::move(name)] = std::move(points);
}

const std::vector<Vec3>* TweenSystem::find_path(std::string_view name) const {
    auto it = paths_.find(std::string(name));
    // The pointer leads into paths_, which is emptied when the scene unloads; copy the points to
    // use them for longer.
    return it == paths_.end() ? nullptr : &it->second;
}

void TweenSystem::on_scene_unloading() {
    // Tweens already following a path are not disturbed, because set_path_points() gave them their
    // own copy of the points.
    paths_.clear();
}

// ---- per-object state ----

TweenSystem::ObjectState* TweenSystem::make_state(const GameObject& obj) {
    HandleTable::Handle h = obj.handle();
    // Growing the list can move every state, so a pointer from an earlier call must not be used
    // after this one.
    if (h.slot >= states_.size()) states_.resize(h.slot + 1);
    ObjectState& s = states_[h.slot];
    // A slot may have belonged to an earlier object. A different generation tells them apart, and
    // the newcomer gets a fresh state, not the old counters and owners.
    if (s.gen != h.gen) s = ObjectState{.gen = h.gen};
    return &s;
}

TweenSystem::ObjectState* TweenSystem::find_state(const GameObject& obj) {
    HandleTable::Handle h = obj.handle();
    if (h.slot >= states_.size() || states_[h.slot].gen != h.gen) return nullptr;
    return &states_[h.slot];
}

bool TweenSystem::live(const Tween& t) const {
    if (t.dead) return false;
    const GameObject* o = t.obj.get();
    if (!o || o->is_destroyed()) return false;
    // The object lives, so its slot still holds the state made for it in add().
    const ObjectState& s = states_[t.obj.raw_handle().slot];
    // Chained tweens depend on the counter alone, so several can run on one object.
    if (t.d.kind == TweenKind::None) return t.epoch == s.chain_epoch;
    auto k = static_cast<std::size_t>(t.d.kind);
    // A keyed tween that is still waiting needs only the matching counter, so it can sit beside
    // the running one of its kind. Once started it must also be the owner, which is how a newer
    // tween displaces it.
    return t.epoch == s.keyed_epoch[k] && (!t.started || s.owner[k] == t.id);
}

// ---- queries and stops ----

int TweenSystem::count(const GameObject& obj) const {
    // Tests live() and not just the dead mark, so a stopped tween drops out of the count at once,
    // before run() removes it.
    int n = 0;
    for (const Tween& t : tweens_)
        if (t.obj.raw_handle() == obj.handle() && live(t)) ++n;
    return n;
}

int TweenSystem::count(const GameObject& obj, TweenKind kind) const {
    int n = 0;
    for (const Tween& t : tweens_)
        if (t.d.kind == kind && t.obj.raw_handle() == obj.handle() && live(t)) ++n;
    return n;
}

std::size_t TweenSystem::size() const {
    std::size_t n = 0;
    for (const Tween& t : tweens_) n += live(t);
    return n;
}

void TweenSystem::stop_keyed(const GameObject& obj, TweenKind kind) {
    ObjectState* s = find_state(obj);
    if (kind == TweenKind::None || !s) return;
    auto k = static_cast<std::size_t>(kind);
    // Existing tweens hold the old number and later ones copy the new: after a step from 4 to 5,
    // those made with 4 are no longer live, whether waiting or running. run() kills them when it
    // next reaches them, without their completion.
    ++s->keyed_epoch[k];
    s->owner[k] = 0;
}

void TweenSystem::stop_keyed(const GameObject& obj) {
    // Each keyed kind is stopped by name, so a new kind needs its own line here.
    stop_keyed(obj, TweenKind::Move);
    stop_keyed(obj, TweenKind::Rotate);
    stop_keyed(obj, TweenKind::Scale);
}

void TweenSystem::stop_chained(const GameObject& obj) {
    if (ObjectState* s = find_state(obj)) ++s->chain_epoch;
}

// ---- making tweens ----

TweenSystem::Id TweenSystem::add(GameObject& obj, const TweenDesc& desc, const char* who) {
    // Returns 0 when no tween is made, which find() treats as no tween. A destroyed object or a
    // target that is not finite drops the tween, while a bad time is only replaced by 0.
    if (obj.is_destroyed()) {
        log::warn(who, ": object '", json_io::object_path(&obj),
                  "' was destroyed; the tween is dropped");
        return 0;
    }
    TweenDesc d = desc;
    if (!finite(d.value)) {
        log::warn(who, ": the target of '", json_io::object_path(&obj),
                  "' is not a number; the tween is dropped");
        return 0;
    }
    auto fix_time = [&](double& s, const char* what) {
        // A NaN fails `s >= 0` and so is caught together with negative values.
        if (s >= 0 && std::isfinite(s)) return;
        log::warn(who, ": ", what, " ", s, " for '", json_io::object_path(&obj),
                  "' is not a time; 0 is used");
        s = 0;
    };
    fix_time(d.time_s, "duration");
    fix_time(d.delay_s, "delay");
    fix_time(d.speed, "speed");
    // advance() reads a positive count as a limit and -1 as endless, so 0 becomes 1 and -5 becomes
    // -1. A count of 3 with no loop kind becomes three restarts.
    if (d.cycles == 0) d.cycles = 1;
    if (d.cycles < -1) d.cycles = -1;
    if (d.loop == Loop::None && d.cycles != 1) d.loop = Loop::Restart;

    Tween t;
    t.obj.reset(&obj);
    t.id = next_id_++;
    t.created_s = engine_.time().time_s;
    t.d = d;
    ObjectState& s = *make_state(obj);
    t.epoch =
        d.kind == TweenKind::None ? s.chain_epoch : s.keyed_epoch[static_cast<std::size_t>(d.kind)];

    if (d.prop == TweenProp::Alpha) {
        // The sprite renderer is preferred; otherwise the first component not removed that has a
        // "color" field is used. A null `field` is what later tells read() and apply() to reach
        // the sprite's colour directly.
        Component* target = obj.get_component<SpriteRenderer>();
        const FieldInfo* field = nullptr;
        if (!target) {
            for (auto& c : obj.components())
                if (!c->is_removed())
                    if (const FieldInfo* f = c->type().field("color")) {
                        target = c.get();
                        field = f;
                        break;
                    }
        }
        if (!target) {
            log::warn(who, ": '", json_io::object_path(&obj),
                      "' has no picture to fade; the tween only waits its time");
            t.d.prop = TweenProp::Timer;
        } else {
            Extra& x = extra_for(t);
            x.fade.reset(target);
            x.fade_field = field;
        }
    }
    // Appending in the order the ids are given keeps the list sorted, which the binary search in
    // find() needs.
    tweens_.push_back(std::move(t));
    return tweens_.back().id;
}

TweenSystem::Tween* TweenSystem::find(Id id, std::size_t hint) {
    if (id == 0) return nullptr;
    // The hint is only a guess at the index, since erasing dead tweens shifts the list, so the id
    // is compared before it is trusted. The pointer returned holds only until the list next grows
    // or is compacted, and the tween may be dead.
    if (hint < tweens_.size() && tweens_[hint].id == id) return &tweens_[hint];
    // Ids grow along the list (compaction keeps the order).
    auto it = std::lower_bound(tweens_.begin(), tweens_.end(), id,
                               [](const Tween& t, Id v) { return t.id < v; });
    return it != tweens_.end() && it->id == id ? &*it : nullptr;
}

TweenDesc* TweenSystem::waiting(Id id, std::size_t hint) {
    Tween* t = find(id, hint);
    // Options can change only until the start, because start() then fixes the end values and the
    // duration from them.
    return t && !t->dead && !t->started ? &t->d : nullptr;
}

TweenSystem::Extra& TweenSystem::extra_for(Tween& t) {
    // Asking again for the same tween gives the same Extra, so a completion and a path can be set
    // one after the other without losing either.
    if (t.extra != kNoExtra) return *extras_[t.extra];
    if (!free_extras_.empty()) {
        t.extra = free_extras_.back();
        free_extras_.pop_back();
    } else {
        t.extra = static_cast<std::uint32_t>(extras_.size());
        extras_.push_back(std::make_unique<Extra>());
    }
    return *extras_[t.extra];
}

void TweenSystem::release_extra(Tween& t) {
    if (t.extra == kNoExtra) return;
    // Cleared before it goes on the free list, so the next tween gets it blank and whatever the
    // callback captured is let go now.
    extras_[t.extra]->clear();
    free_extras_.push_back(t.extra);
    t.extra = kNoExtra;
}

void TweenSystem::set_completion_call(Id id, std::string method, Ref<GameObject> target, Arg arg,
                                      const char* who) {
    Tween* t = find(id, last_index());
    if (!t || t->dead || method.empty()) return;
    // Slot 0 means that no target was given. A target that was given but has since gone has
    // another slot and resolves to null, and it must not fall back to the tweened object.
    bool own = target.raw_handle().slot == 0;
    GameObject* to = own ? t->obj.get() : target.get();
    if (!to) {
        log::warn(who, ": the completion target of '", json_io::object_path(t->obj.get()),
                  "' was destroyed; '", method, "' will not be called");
    } else {
        bool found = false;
        for (auto& c : to->components())
            if (!c->is_removed() && c->type().method(method)) found = true;
        if (!found) {
            log::warn(who, ": no component of '", json_io::object_path(to), "' has an operation '",
                      method, "'; the completion calls nothing");
            // Noted as already reported, so that finish() does not warn again. The call is still
            // stored, and finish() tries it against the components present at that time.
            warned_methods_.insert(method);
        }
    }
    Extra& x = extra_for(*t);
    x.method = std::move(method);
    x.call_target = target;
    x.own_target = own;
    x.arg = std::move(arg);
}

void TweenSystem::set_completion(Id id, std::function<void()> callback) {
    Tween* t = find(id, last_index());
    if (!t || t->dead) return;
    // When a tween has both a callback and a method name, finish() runs the callback only.
    extra_for(*t).callback = std::move(callback);
}

void TweenSystem::set_path_points(Id id, std::vector<Vec3> points) {
    Tween* t = find(id, last_index());
    if (!t || t->dead) return;
    extra_for(*t).path = std::move(points);
}

// ---- the frame ----

void TweenSystem::kill(Tween& t) {
    // The dead_ count must rise once per tween, hence the early return. Erasing here would shift
    // the indexes that run() is walking.
    if (t.dead) return;
    t.dead = true;
    ++dead_;
    release_extra(t);
}

void TweenSystem::run(Phase phase) {
    if (phase != Phase::Tweens) return;
    const double now = engine_.time().time_s;
    // By index: completions may add tweens (and so move the list).
    for (std::size_t i = 0; i < tweens_.size(); ++i) {
        // This reference is good until finish(), whose completion may add tweens and move the
        // list; nothing may use it after that call. The size is read anew on each pass, so a tween
        // added by a completion is reached in this same walk.
        Tween& t = tweens_[i];
        if (t.dead) continue;
        // Must come before the object is used: a live tween has an object that resolves, so the
        // dereference below cannot meet null.
        if (!live(t)) {
            kill(t);
            continue;
        }
        GameObject& obj = *t.obj.get();
        // Taken from the clock each frame and not summed, so rounding does not build up. Made at
        // 2.0 with a delay of 0.5, a tween has been active for 0.25 at 2.75.
        double active = now - t.created_s - t.d.delay_s;
        if (!t.started) {
            if (active < -kSlack) continue;
            if (!start(t, obj)) {
                kill(t);
                continue;
            }
        }
        if (advance(t, obj, std::max(active, 0.0))) finish(i);
    }
    if (dead_ > 0) {
        std::erase_if(tweens_, [](const Tween& t) { return t.dead; });
        dead_ = 0;
    }
}

Vec3 TweenSystem::read(const Tween& t, GameObject& obj) const {
    const Transform& tr = obj.transform();
    switch (t.d.prop) {
        case TweenProp::Position:
        case TweenProp::Path:
        case TweenProp::Jump:
            // A root's world position is its local one, without building its matrix.
            return t.d.local || !tr.parent() ? tr.local_position() : tr.position();
        case TweenProp::Rotation:
            return t.d.local || !tr.parent() ? tr.local_euler() : tr.euler();
        case TweenProp::Scale:
            return tr.local_scale();
        case TweenProp::Alpha: {
            const Extra& x = *extras_[t.extra];
            Component* c = x.fade.get();
            if (!c) return {};
            if (!x.fade_field) return {static_cast<SpriteRenderer*>(c)->color.a, 0, 0};
            // For a field, write() fills `j` from the component and read() puts it back. Alpha is
            // the fourth number and travels in x, so the same vector sums serve it; a value of
            // another shape counts as fully opaque.
            Json j;
            x.fade_field->write(*c, j);
            return {j.is_array() && j.size() == 4 && j[3].is_number() ? j[3].get<float>() : 1.0f, 0,
                    0};
        }
        case TweenProp::Timer:
            break;
    }
    return {};
}

bool TweenSystem::start(Tween& t, GameObject& obj) {
    if (t.d.prop == TweenProp::Alpha && !extras_[t.extra]->fade) return false;
    const Vec3 cur = read(t, obj);
    const Vec3 v = t.d.value;
    const std::uint8_t axes = t.d.prop == TweenProp::Path ? 7 : t.d.axes;
    // All three begin at the current value, so an axis outside the mask has no distance to cover.
    // `end` is what the curve aims at, and `land` is what is written on completion.
    t.from = cur;
    t.end = cur;
    t.land = cur;
    for (int a = 0; a < 3; ++a) {
        if (!(axes & (1 << a))) continue;
        float from = axis(t.from, a), value = axis(v, a);
        float& end = axis(t.end, a);
        float& land = axis(t.land, a);
        switch (t.d.mode) {
            case TweenMode::To:
                end = land = value;
                break;
            case TweenMode::Add:
                end = land = from + value;
                break;
            case TweenMode::Multiply:
                end = land = from * value;
                break;
            case TweenMode::AngleTo:
                // The two differ here: from 350 to 10, `end` is 370 so that the values run the
                // short way, and `land` is 10 so that the final angle is the one asked for.
                end = from + shortest_turn(from, value);
                land = value;
                break;
        }
    }
    double length = 0;
    if (t.d.prop == TweenProp::Path) {
        Extra& x = extra_for(t);
        // The start position becomes the first point unless the path already begins there, which
        // would leave a first piece of no length.
        if (x.path.empty() || distance(x.path.front(), cur) > 1e-5f)
            x.path.insert(x.path.begin(), cur);
        x.path_at.assign(x.path.size(), 0.0f);
        for (std::size_t i = 1; i < x.path.size(); ++i) {
            length += distance(x.path[i - 1], x.path[i]);
            x.path_at[i] = static_cast<float>(length);
        }
        // Running lengths become fractions of the whole: stretches of 3 and 1 units give 0, 0.75
        // and 1. When all the points coincide, they are spread evenly so as not to divide by zero.
        for (std::size_t i = 1; i < x.path.size(); ++i)
            x.path_at[i] =
                length > 1e-6 ? float(x.path_at[i] / length) : float(i) / float(x.path.size() - 1);
        t.end = t.land = x.path.back();
    } else {
        Vec3 delta = t.end - t.from;
        // With a speed, the duration follows from the straight change over the masked axes, in
        // degrees for a rotation: 720 degrees at 700 per second take about 1.03 s. It is the
        // length of one cycle, not of the whole loop.
        length = delta.length();
    }
    t.duration_s = t.d.speed > 0 ? length / t.d.speed : t.d.time_s;
    t.started = true;
    // The displaced tween is not touched here; it fails live() when run() next reaches it, and so
    // ends without its completion.
    if (t.d.kind != TweenKind::None) {
        // From now on this is the object's tween of its kind; the one before it ends unfinished.
        states_[t.obj.raw_handle().slot].owner[static_cast<std::size_t>(t.d.kind)] = t.id;
    }
    return true;
}

bool TweenSystem::advance(Tween& t, GameObject& obj, double active_s) {
    if (t.d.prop == TweenProp::Alpha && !extras_[t.extra]->fade) {
        kill(t);  // its picture went away: ends like a tween on a destroyed object
        return false;
    }
    const double dur = t.duration_s;
    const int cycles = t.d.cycles;
    const bool ping_pong = t.d.loop == Loop::PingPong;
    // Three cycles of 0.5 s complete at 1.5 s. An endless tween has -1 and skips this branch, so
    // it does not return true.
    if (cycles > 0 && active_s >= dur * cycles - kSlack) {
        // Lands exactly: an even number of ping-pong legs ends where it began.
        apply(t, obj, ping_pong && cycles % 2 == 0 ? t.from : t.land, 1.0f);
        return true;
    }
    if (dur <= kSlack) {  // a zero-length loop sits on its end
        apply(t, obj, t.land, 1.0f);
        return false;
    }
    double x = active_s / dur;
    double whole = std::floor(x);
    double nearest = std::round(x);
    // Within the slack of a cycle's edge, x snaps to it: 2.9999999999 counts as 3, so the phase is
    // 0 and not almost 1, and the leg is counted as begun.
    if (std::fabs(x - nearest) * dur < kSlack) whole = x = nearest;
    double phase = x - whole;
    // Odd legs run backwards: at x = 1.25 the phase 0.25 becomes 0.75. The curve is applied after
    // this, so the way back mirrors the way out.
    if (ping_pong && (static_cast<long long>(whole) & 1)) phase = 1.0 - phase;
    const float linear = static_cast<float>(phase);
    const float e = ease(t.d.ease, linear);

    Vec3 v;
    if (t.d.prop == TweenProp::Path) {
        const Extra& ex = *extras_[t.extra];
        const auto& p = ex.path;
        const auto& at = ex.path_at;
        std::size_t n = p.size();
        if (n < 2) {
            v = t.land;
        } else {
            // Finds the piece that holds `e`: with fractions 0, 0.75 and 1, an `e` of 0.9 lies in
            // the second piece at u = 0.6. The search stops at the last piece, so a curve that
            // overshoots 1 carries on past the final point.
            std::size_t i = 0;
            while (i + 2 < n && e >= at[i + 1]) ++i;
            float span = at[i + 1] - at[i];
            float u = span > 0 ? (e - at[i]) / span : 1.0f;
            // At either end of the path the missing neighbour is replaced by the end point itself,
            // which keeps the indexes in range.
            v = catmull_rom(p[i > 0 ? i - 1 : 0], p[i], p[i + 1], p[std::min(i + 2, n - 1)], u);
        }
    } else {
        v = t.from + (t.end - t.from) * e;
    }
    // The uneased phase goes along so that the hops of a jump stay even in time whatever the
    // curve.
    apply(t, obj, v, linear);
    return false;
}

void TweenSystem::apply(Tween& t, GameObject& obj, Vec3 v, float linear_phase) {
    Transform& tr = obj.transform();
    switch (t.d.prop) {
        case TweenProp::Jump:
            if (t.d.jump_count > 0 && linear_phase < 1.0f) {
                // count hops of height `power`, each a parabola over its share of the time.
                float hop = linear_phase * float(t.d.jump_count);
                // The fraction is the place within the current hop, and 4h(1 - h) peaks at 1
                // halfway. Two hops of power 2 at phase 0.25 give h = 0.5 and a lift of 2. Phase 1
                // is left out above, so the landing has no lift.
                hop -= std::floor(hop);
                v.y += t.d.jump_power * 4.0f * hop * (1.0f - hop);
            }
            [[fallthrough]];
        case TweenProp::Path:
            if (t.d.local || !tr.parent())
                tr.set_local_position(v);
            else
                tr.set_position(v);
            break;
        case TweenProp::Position:
            if (t.d.local || !tr.parent()) {
                // Axes outside the mask are read back each frame, so another tween or other code
                // can move them meanwhile.
                tr.set_local_position(t.d.axes == 7 ? v : merge(tr.local_position(), v, t.d.axes));
            } else {
                tr.set_position(t.d.axes == 7 ? v : merge(tr.position(), v, t.d.axes));
            }
            break;
        case TweenProp::Rotation:
            if (t.d.local || !tr.parent())
                tr.set_local_euler(t.d.axes == 7 ? v : merge(tr.local_euler(), v, t.d.axes));
            else
                tr.set_euler(t.d.axes == 7 ? v : merge(tr.euler(), v, t.d.axes));
            break;
        case TweenProp::Scale:
            tr.set_local_scale(t.d.axes == 7 ? v : merge(tr.local_scale(), v, t.d.axes));
            break;
        case TweenProp::Alpha: {
            Extra& x = *extras_[t.extra];
            Component* c = x.fade.get();
            if (!c) break;
            if (!x.fade_field) {
                static_cast<SpriteRenderer*>(c)->color.a = v.x;
                break;
            }
            Json j;
            // The whole colour is read, only its alpha is changed and all of it is written back,
            // which keeps red, green and blue. A value that is not four entries long is left as it
            // is.
            x.fade_field->write(*c, j);
            if (!j.is_array() || j.size() != 4) break;
            j[3] = v.x;
            FadeContext ctx;
            x.fade_field->read(*c, j, ctx);
            break;
        }
        case TweenProp::Timer:
            break;
    }
}

void TweenSystem::finish(std::size_t index) {
    Tween& t = tweens_[index];
    // Everything the completion needs is moved into locals first, because kill() clears the Extra
    // and a completion may move the list or reuse the slot.
    Ref<GameObject> self = t.obj;
    std::function<void()> callback;
    std::string method;
    Ref<GameObject> target;
    bool own_target = true;
    Arg arg;
    if (t.extra != kNoExtra) {
        Extra& x = *extras_[t.extra];
        callback = std::move(x.callback);
        method = std::move(x.method);
        target = x.call_target;
        own_target = x.own_target;
        arg = std::move(x.arg);
    }
    kill(t);
    // From here on the list may grow or move: the completion may start, stop and destroy.
    if (callback) {
        callback();
        return;
    }
    if (method.empty()) return;
    GameObject* to = own_target ? self.get() : target.get();
    if (!to || to->is_destroyed()) {
        log::debug("tween completion '", method, "': its target is gone; not called");
        return;
    }
    // insert() reports true only for a name not seen before, so an operation that no component
    // takes is warned about once and not at every completion.
    if (to->send_message(method, arg) == 0 && warned_methods_.insert(method).second)
        log::warn("tween completion: no component of '", json_io::object_path(to), "' took '",
                  method, "'");
}

}  // namespace engine
