/*
 * Finds overlapping collider pairs with a trigger on at least one side, turns changes since the
 * last step into enter, stay and exit events, and tells which colliders lie under a point. In each
 * step, gather refreshes the boxes of one kind and lists its pairs, step merges the sorted pairs
 * with contacts_, and deliver calls the components of both objects. Handlers may add or remove
 * colliders in mid-step, so contacts_ is replaced before the first event goes out, and queued
 * enters and stays are checked against serials. Picking shares only the body lists and reads fresh
 * boxes.
 */
#include "platform/physics/physics_world.hpp"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/log.hpp"
#include "platform/physics/camera.hpp"

namespace engine {
namespace {

// Most cells along one side of the trigger grid.
constexpr int kMaxCellsPerSide = 64;
// Rounds of exits raised by exit handlers themselves that one step delivers.
constexpr int kExitRounds = 8;

// Gives one key for a pair in either order: serials 7 and 3 yield 3 in the high half and 7 in the
// low half. The cast must precede the shift, as a 32-bit value cannot be shifted by 32.
std::uint64_t pair_key(std::uint32_t a, std::uint32_t b) {
    if (a > b) std::swap(a, b);
    return (std::uint64_t(a) << 32) | b;
}
std::uint32_t key_low(std::uint64_t k) {
    return std::uint32_t(k >> 32);
}
std::uint32_t key_high(std::uint64_t k) {
    return std::uint32_t(k & 0xffffffffu);
}

// The drawing order of the object's sprite, read by name: physics does not know the renderer.
int drawing_order_of(const GameObject& obj) {
    const Component* sprite = obj.get_component("SpriteRenderer");
    if (!sprite) return 0;
    const FieldInfo* field = sprite->type().field("order");
    if (!field) return 0;
    Json value;
    field->write(*sprite, value);
    return value.is_number_integer() ? value.get<int>() : 0;
}

}  // namespace

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine) {
    engine.add_phase_handler(Phase::Physics, this);
}

PhysicsWorld::~PhysicsWorld() {
    for (Kind* k : {&volume_, &flat_})
        for (Body& b : k->bodies) {
            b.collider->world_ = nullptr;
            b.collider->body_index_ = -1;
        }
}

void PhysicsWorld::run(Phase phase) {
    if (phase == Phase::Physics) step();
}

// ---- joining and leaving ----

void PhysicsWorld::add(ColliderBase& c) {
    if (c.in_world()) return;
    Kind& kind = kind_of(c);
    c.world_ = this;
    c.joined_volume_ = c.is_volume();
    c.serial_ = next_serial_++;
    // Zero is what a collider that has never joined carries, so the counter steps over it when it
    // wraps after 4294967295.
    if (next_serial_ == 0) next_serial_ = 1;
    c.body_index_ = int(kind.bodies.size());
    kind.bodies.push_back(Body{&c, c.serial_, c.is_trigger, false, {}});
}

void PhysicsWorld::remove(ColliderBase& c) {
    if (c.world_ != this || c.body_index_ < 0) return;
    const std::uint32_t serial = c.serial_;
    // Its contacts end now; the announced ones owe an exit.
    std::erase_if(contacts_, [&](const Contact& k) {
        std::uint32_t lo = key_low(k.key), hi = key_high(k.key);
        if (lo != serial && hi != serial) return false;
        // Flat contacts, and volume contacts whose enter was never delivered, vanish without an
        // exit. The event copies the refs because the contact itself is erased here.
        if (k.volume && k.announced)
            pending_exits_.push_back(Event{EventType::Exit, true, k.key, k.a, k.b, lo, hi});
        return true;
    });
    Kind& kind = c.joined_volume_ ? volume_ : flat_;
    auto index = std::uint32_t(c.body_index_);
    auto last = std::uint32_t(kind.bodies.size() - 1);
    // Fills the gap with the last body instead of shifting the rest: taking index 1 out of 4 moves
    // body 3 into slot 1, and its collider must learn the new index. List order is therefore not
    // join order; step sorts by key.
    if (index != last) {
        kind.bodies[index] = kind.bodies[last];
        kind.bodies[index].collider->body_index_ = int(index);
    }
    kind.bodies.pop_back();
    c.body_index_ = -1;
    c.world_ = nullptr;
}

// ---- the step ----

void PhysicsWorld::gather(Kind& kind, std::vector<Pair>& out) {
    auto& bodies = kind.bodies;
    triggers_.clear();
    for (std::uint32_t i = 0; i < bodies.size(); ++i) {
        Body& b = bodies[i];
        b.box = b.collider->world_box();
        b.trigger = b.collider->is_trigger;
        const WorldBox& x = b.box;
        // One infinite or NaN coordinate would spoil the grid's bounds and cell size for all the
        // others, so such a box sits out this step and is examined again in the next.
        b.usable = std::isfinite(x.min.x) && std::isfinite(x.min.y) && std::isfinite(x.max.x) &&
                   std::isfinite(x.max.y) && std::isfinite(x.z_min) && std::isfinite(x.z_max);
        if (b.trigger && b.usable) triggers_.push_back(i);
    }
    if (triggers_.empty()) return;

    // The grid covers the triggers' bounds; a cell is about as big as a trigger.
    Vec2 lo = bodies[triggers_[0]].box.min, hi = bodies[triggers_[0]].box.max;
    float extent_sum = 0;
    for (std::uint32_t t : triggers_) {
        const WorldBox& x = bodies[t].box;
        lo = {std::min(lo.x, x.min.x), std::min(lo.y, x.min.y)};
        hi = {std::max(hi.x, x.max.x), std::max(hi.y, x.max.y)};
        extent_sum += std::max(x.max.x - x.min.x, x.max.y - x.min.y);
    }
    // The average longer side, raised where needed so that 64 cells span the bounds: sides 1 and 3
    // average 2, but over a span of 256 the cell becomes 256 / 64 = 4. The floor of 0.001 avoids
    // dividing by zero when the triggers are all one point.
    float cell = std::max({extent_sum / float(triggers_.size()), (hi.x - lo.x) / kMaxCellsPerSide,
                           (hi.y - lo.y) / kMaxCellsPerSide, 1e-3f});
    // NOTE: written so that absurd coordinates (overflowing spans, NaN) still give cells in range.
    auto cells_along = [&](float span) {
        // Comparison comes before conversion: infinity gives 64, NaN fails both tests and gives 1,
        // and only values between 1 and 64 are cast to int.
        float n = std::ceil(span / cell);
        return n >= kMaxCellsPerSide ? kMaxCellsPerSide : n > 1 ? int(n) : 1;
    };
    const int nx = cells_along(hi.x - lo.x), ny = cells_along(hi.y - lo.y);
    const float per_cell = 1 / cell;
    auto cell_of = [per_cell](float d, int n) {
        float f = d * per_cell;
        return f >= float(n - 1) ? n - 1 : f > 0 ? int(f) : 0;
    };
    auto cell_x = [&](float x) { return cell_of(x - lo.x, nx); };
    auto cell_y = [&](float y) { return cell_of(y - lo.y, ny); };

    // Triggers into their cells (counted first, then placed).
    cell_start_.assign(std::size_t(nx * ny + 1), 0);
    // Counts go one slot late so that the running sum turns them into starts: counts 2, 0, 3 are
    // stored as 0, 2, 0, 3 and become 0, 2, 2, 5. Cell c then owns entries cell_start_[c] up to
    // cell_start_[c + 1].
    for (std::uint32_t t : triggers_) {
        const WorldBox& x = bodies[t].box;
        for (int cy = cell_y(x.min.y); cy <= cell_y(x.max.y); ++cy)
            for (int cx = cell_x(x.min.x); cx <= cell_x(x.max.x); ++cx)
                ++cell_start_[cy * nx + cx + 1];
    }
    for (std::size_t c = 1; c < cell_start_.size(); ++c) cell_start_[c] += cell_start_[c - 1];
    cell_entries_.resize(cell_start_.back());
    auto& fill = cell_fill_;
    fill.assign(cell_start_.begin(), cell_start_.end() - 1);
    for (std::uint32_t t : triggers_) {
        const WorldBox& x = bodies[t].box;
        for (int cy = cell_y(x.min.y); cy <= cell_y(x.max.y); ++cy)
            for (int cx = cell_x(x.min.x); cx <= cell_x(x.max.x); ++cx)
                cell_entries_[fill[std::size_t(cy * nx + cx)]++] = t;
    }

    // Every collider meets the triggers in the cells it covers. A pair that shares several cells
    // is taken in one only: the cell of the lower-left corner of where their bounds overlap.
    const bool volume = &kind == &volume_;
    for (std::uint32_t i = 0; i < bodies.size(); ++i) {
        const Body& b = bodies[i];
        if (!b.usable) continue;
        const WorldBox& x = b.box;
        // Clamping would otherwise put a far collider into a border cell to be tested for nothing.
        // The comparisons are strict because touching edges count.
        if (x.max.x < lo.x || x.min.x > hi.x || x.max.y < lo.y || x.min.y > hi.y) continue;
        for (int cy = cell_y(x.min.y); cy <= cell_y(x.max.y); ++cy)
            for (int cx = cell_x(x.min.x); cx <= cell_x(x.max.x); ++cx) {
                std::size_t c = std::size_t(cy * nx + cx);
                for (std::uint32_t k = cell_start_[c]; k < cell_start_[c + 1]; ++k) {
                    std::uint32_t t = cell_entries_[k];
                    // A trigger also finds itself in the grid. Of two triggers, the one with the
                    // higher index takes the pair; a plain collider takes each trigger it meets.
                    if (t == i || (b.trigger && t > i)) continue;  // two triggers meet once
                    const Body& o = bodies[t];
                    const WorldBox& y = o.box;
                    if (x.max.x < y.min.x || y.max.x < x.min.x || x.max.y < y.min.y ||
                        y.max.y < x.min.y)
                        continue;
                    // The corner is the larger of the two minima on each axis, a point within both
                    // bounds, so just one shared cell passes. If the boxes share cells 2 to 4 in
                    // x, only cell 2 reports them.
                    if (cell_x(std::max(x.min.x, y.min.x)) != cx ||
                        cell_y(std::max(x.min.y, y.min.y)) != cy)
                        continue;
                    if (volume && !x.overlaps_z(y)) continue;
                    if (&b.collider->game_object() == &o.collider->game_object()) continue;
                    if (!x.overlaps_xy(y)) continue;
                    // The lower serial becomes side a to match the halves of the key; step reads
                    // the serials of a and b back out of the key and relies on this.
                    bool b_first = b.serial < o.serial;
                    out.push_back(Pair{pair_key(b.serial, o.serial),
                                       b_first ? b.collider : o.collider,
                                       b_first ? o.collider : b.collider});
                }
            }
    }
}

void PhysicsWorld::step() {
    pairs_.clear();
    gather(volume_, pairs_);
    gather(flat_, pairs_);
    std::sort(pairs_.begin(), pairs_.end(),
              [](const Pair& a, const Pair& b) { return a.key < b.key; });

    // Compare with the last step's contacts (both lists sorted by key).
    std::vector<Event> exits = std::move(pending_exits_);
    pending_exits_.clear();
    std::vector<Event> enters, stays;
    std::vector<Contact> next;
    next.reserve(pairs_.size());
    std::size_t i = 0, j = 0;
    while (i < contacts_.size() || j < pairs_.size()) {
        // A merge of two sorted lists: old keys 5 and 8 against new keys 8 and 9 give an exit for
        // 5, a stay for 8 and an enter for 9.
        if (j == pairs_.size() || (i < contacts_.size() && contacts_[i].key < pairs_[j].key)) {
            const Contact& c = contacts_[i++];
            if (c.volume && c.announced)
                exits.push_back(
                    Event{EventType::Exit, true, c.key, c.a, c.b, key_low(c.key), key_high(c.key)});
        } else if (i == contacts_.size() || pairs_[j].key < contacts_[i].key) {
            const Pair& p = pairs_[j++];
            bool volume = p.a->is_volume();
            next.push_back(
                Contact{p.key, Ref<ColliderBase>(p.a), Ref<ColliderBase>(p.b), volume, false});
            enters.push_back(Event{EventType::Enter, volume, p.key, Ref<ColliderBase>(p.a),
                                   Ref<ColliderBase>(p.b), key_low(p.key), key_high(p.key)});
        } else {
            const Contact& c = contacts_[i++];
            ++j;
            next.push_back(c);
            if (c.volume)
                stays.push_back(
                    Event{EventType::Stay, true, c.key, c.a, c.b, key_low(c.key), key_high(c.key)});
        }
    }
    // Must happen before delivery: a handler that disables a collider reaches remove, which has to
    // find this step's contacts in contacts_.
    contacts_ = std::move(next);

    // Deliver: handlers may change anything, so each event checks it still holds.
    for (const Event& e : exits) deliver(e);
    for (const Event& e : enters) {
        if (!still_current(e)) continue;
        auto it = std::lower_bound(contacts_.begin(), contacts_.end(), e.key,
                                   [](const Contact& c, std::uint64_t k) { return c.key < k; });
        // announced is set before the handlers run, so a collider disabled by its own enter
        // handler still owes an exit. The lookup is repeated for each enter because earlier
        // handlers may have shrunk contacts_; erasing keeps it sorted.
        if (it != contacts_.end() && it->key == e.key) it->announced = true;
        deliver(e);
    }
    for (const Event& e : stays)
        if (still_current(e)) deliver(e);
    deliver_exits();
}

// Exits caused by the handlers of one round form the next round. After 8 rounds the rest stays
// queued for the start of the next step, so handlers cannot keep this loop going forever.
void PhysicsWorld::deliver_exits() {
    for (int round = 0; round < kExitRounds && !pending_exits_.empty(); ++round) {
        std::vector<Event> exits = std::move(pending_exits_);
        pending_exits_.clear();
        for (const Event& e : exits) deliver(e);
    }
}

// A collider that was disabled and enabled again has joined under a new serial, so events gathered
// before that no longer match, even though the collider itself is alive.
bool PhysicsWorld::still_current(const Event& e) const {
    const ColliderBase* a = e.a.get();
    const ColliderBase* b = e.b.get();
    return a && b && a->world_ == this && b->world_ == this && a->serial_ == e.serial_a &&
           b->serial_ == e.serial_b;
}

void PhysicsWorld::deliver(const Event& e) {
    ColliderBase* a = e.a.get();
    ColliderBase* b = e.b.get();
    if (!a || !b) return;
    // NOTE: nothing is freed before the end of the frame, so both stay valid while handlers run;
    // whether each component may still hear is asked again before every call.
    auto tell = [&](GameObject& obj, ColliderBase& other) {
        const auto& comps = obj.components();
        const std::size_t n = comps.size();  // components added by the handlers do not hear it
        for (std::size_t k = 0; k < n; ++k) {
            Component& c = *comps[k];
            if (!c.is_active_and_enabled()) continue;
            // step raises nothing but enters for the flat kind, so the type is not looked at. The
            // casts hold because gather pairs colliders of one kind only.
            if (!e.volume) {
                c.on_trigger_enter_2d(static_cast<Collider2D&>(other));
                continue;
            }
            auto& hit = static_cast<Collider&>(other);
            switch (e.type) {
                case EventType::Enter:
                    c.on_trigger_enter(hit);
                    break;
                case EventType::Stay:
                    c.on_trigger_stay(hit);
                    break;
                case EventType::Exit:
                    c.on_trigger_exit(hit);
                    break;
            }
        }
    };
    tell(a->game_object(), *b);
    tell(b->game_object(), *a);
}

// ---- picking ----

std::vector<ColliderBase*> PhysicsWorld::hits_at(Vec2 p, float nearest_z) const {
    struct Hit {
        ColliderBase* collider;
        long long front;  // z of the box's front, in steps of 1e-4 world units
        int order;
        std::uint64_t created;
        std::uint32_t serial;
    };
    std::vector<Hit> hits;
    for (const Kind* k : {&volume_, &flat_})
        for (const Body& b : k->bodies) {
            // Computed anew because the box in the body dates from the last step, and is not yet
            // filled for a collider that joined since.
            WorldBox box = b.collider->world_box();
            if (box.z_max < nearest_z || !box.contains_xy(p)) continue;
            const GameObject& obj = b.collider->game_object();
            // Rounding to steps of 0.0001 makes nearly equal depths tie: 1.00001 and 1.00002 both
            // become 10000, and the drawing order decides.
            hits.push_back(Hit{b.collider, std::llround(double(box.z_min) * 1e4),
                               drawing_order_of(obj), obj.creation_order(), b.serial});
        }
    std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
        if (a.front != b.front) return a.front < b.front;
        if (a.order != b.order) return a.order > b.order;
        if (a.created != b.created) return a.created > b.created;
        return a.serial > b.serial;
    });
    std::vector<ColliderBase*> out;
    out.reserve(hits.size());
    for (const Hit& h : hits) out.push_back(h.collider);
    return out;
}

std::vector<ColliderBase*> PhysicsWorld::overlap_point(Vec2 world_xy) const {
    return hits_at(world_xy, -INFINITY);
}

ColliderBase* PhysicsWorld::pick(Vec2 screen_px) const {
    Camera* cam = Camera::main(engine_);
    if (!cam) {
        if (!warned_no_camera_) log::warn("pick: the scene has no camera; touches reach no object");
        warned_no_camera_ = true;
        return nullptr;
    }
    if (!std::isfinite(screen_px.x) || !std::isfinite(screen_px.y)) return nullptr;
    Vec3 world = cam->screen_to_world({screen_px.x, screen_px.y, 0});
    // A box that ends before the camera's z is behind it and is left out; one that reaches past
    // the camera still counts.
    std::vector<ColliderBase*> hits = hits_at(world.xy(), cam->transform().position().z);
    return hits.empty() ? nullptr : hits.front();
}

}  // namespace engine
