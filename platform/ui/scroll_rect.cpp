/*
 * Moves a content object under a finger and lets it coast after release. begin_drag stores where
 * the pointer and the content were, drag places the content from that pair and the current
 * pointer, and update either measures velocity from the content's movement or, with no drag on,
 * spends it. Both paths pass the wanted position through clamped and then set_content_position.
 * Positions are compared in the space of the content's parent, where the anchored position is
 * measured.
 */
#include "platform/ui/scroll_rect.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.hpp"
#include "platform/ui/rect_layout.hpp"
#include "platform/ui/ui_layout.hpp"

namespace engine {
namespace {

// Below this speed (canvas units per second) coasting stops.
constexpr float kRestSpeed = 1;
// How fast the drag velocity follows the finger's (per second).
constexpr float kVelocityFollow = 10;

struct Bounds {
    Vec2 lo, hi;
    bool valid = false;
    void add(Vec2 p) {
        if (!valid) {
            lo = hi = p;
            valid = true;
            return;
        }
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
};

// The four corners of obj's rect, in the space of `space` (nullptr = the screen).
Bounds bounds_in(GameObject& obj, const GameObject* space) {
    Bounds b;
    const UiRect r = UiLayout::rect_of(obj);
    if (r.empty()) return b;
    for (Vec2 c : {r.min, Vec2{r.max().x, r.min.y}, r.max(), Vec2{r.min.x, r.max().y}}) {
        Vec2 p = UiLayout::to_screen(obj, c);
        // One corner that cannot be mapped makes the whole result invalid, and clamped then
        // returns its position unchanged.
        if (space && !UiLayout::from_screen(*space, p, p)) return {};
        b.add(p);
    }
    return b;
}

}  // namespace

// Members missing from this list take their default initializers, so a new setting has to be added
// here by hand or copies lose it.
ScrollRect::ScrollRect(const ScrollRect& o)
    : Component(o),
      content(o.content),
      horizontal(o.horizontal),
      vertical(o.vertical),
      inertia(o.inertia),
      deceleration_rate(o.deceleration_rate),
      movement(o.movement),
      clip(o.clip) {}

Vec2 ScrollRect::content_position() const {
    GameObject* c = content.get();
    if (!c) return {};
    if (const RectLayout* rl = c->get_component<RectLayout>()) return rl->anchored_position;
    return c->transform().local_position().xy();
}

void ScrollRect::set_content_position(Vec2 p) {
    GameObject* c = content.get();
    if (!c) return;
    if (RectLayout* rl = c->get_component<RectLayout>()) {
        rl->anchored_position = p;
        UiLayout::rect_of(*c);  // the Transform follows at once
        return;
    }
    const Vec3 l = c->transform().local_position();
    c->transform().set_local_position({p.x, p.y, l.z});
}

bool ScrollRect::to_content_space(Vec2 screen_px, Vec2& out) const {
    GameObject* c = content.get();
    if (!c) return false;
    Transform* parent = c->transform().parent();
    if (!parent) {
        out = screen_px;
        return true;
    }
    UiLayout::rect_of(parent->game_object());  // brings its place up to date
    return UiLayout::from_screen(parent->game_object(), screen_px, out);
}

Vec2 ScrollRect::clamped(Vec2 p, bool hit[2]) const {
    hit[0] = hit[1] = false;
    GameObject* c = content.get();
    if (!c || movement != ScrollMovement::Clamped) return p;
    Transform* parent = c->transform().parent();
    const GameObject* space = parent ? &parent->game_object() : nullptr;
    // Both boxes are measured before content_position is read below: layout can itself rewrite
    // anchored_position, and the shift must start from the value matching the measured box.
    Bounds content_box = bounds_in(*c, space);
    Bounds view = bounds_in(game_object(), space);
    if (!content_box.valid || !view.valid) return p;
    // Where the content would be at p.
    const Vec2 shift = p - content_position();
    content_box.lo = content_box.lo + shift;
    content_box.hi = content_box.hi + shift;
    // Returns the correction for one axis. Content at 20..320 over a view at 0..100 leaves a gap
    // at the low end and moves by -20; smaller content at 80..130 sticks out at the high end and
    // moves by -30.
    auto axis = [](float clo, float chi, float vlo, float vhi) {
        if (chi - clo >= vhi - vlo) {  // covers the view: no gap at either end
            if (clo > vlo) return vlo - clo;
            if (chi < vhi) return vhi - chi;
        } else {  // smaller than the view: stays inside it
            if (clo < vlo) return vlo - clo;
            if (chi > vhi) return vhi - chi;
        }
        return 0.0f;
    };
    const float dx =
        horizontal ? axis(content_box.lo.x, content_box.hi.x, view.lo.x, view.hi.x) : 0;
    const float dy = vertical ? axis(content_box.lo.y, content_box.hi.y, view.lo.y, view.hi.y) : 0;
    hit[0] = dx != 0;
    hit[1] = dy != 0;
    return {p.x + dx, p.y + dy};
}

template <class F>
void ScrollRect::tell_listeners(F&& f) {
    // Listeners are gathered first and called afterwards, because a callback may change the
    // component list. Each is checked again just before its call, so one disabled by an earlier
    // listener is skipped.
    std::vector<Ref<Component>> listeners;
    for (const auto& c : game_object().components())
        if (c.get() != this && dynamic_cast<ScrollDragListener*>(c.get()))
            listeners.emplace_back(c.get());
    for (auto& r : listeners)
        if (Component* c = r.get(); c && c->is_active_and_enabled())
            f(*dynamic_cast<ScrollDragListener*>(c));
}

void ScrollRect::begin_drag(Vec2 screen_px) {
    if (!content || !to_content_space(screen_px, pointer_start_)) return;
    content_start_ = content_position();
    dragging_ = true;
    tell_listeners([this](ScrollDragListener& l) { l.on_begin_drag(*this); });
}

void ScrollRect::drag(Vec2 screen_px) {
    Vec2 local;
    if (!dragging_ || !to_content_space(screen_px, local)) return;
    const Vec2 now = content_position();
    // Works from the start pair instead of adding up moves, so clamped content stays put until the
    // finger has come back over the excess. Content starting at 0 with the pointer going from 50
    // to 80 gives 30.
    Vec2 p = content_start_ + (local - pointer_start_);
    if (!horizontal) p.x = now.x;
    if (!vertical) p.y = now.y;
    bool hit[2];
    p = clamped(p, hit);
    set_content_position(p);
    tell_listeners([this](ScrollDragListener& l) { l.on_drag(*this); });
}

void ScrollRect::end_drag() {
    if (!dragging_) return;
    dragging_ = false;
    tell_listeners([this](ScrollDragListener& l) { l.on_end_drag(*this); });
}

void ScrollRect::update() {
    const float dt = float(Engine::current().time().unscaled_delta_s);
    if (!content || !(dt > 0)) return;
    Vec2 pos = content_position();
    if (!horizontal) velocity.x = 0;
    if (!vertical) velocity.y = 0;
    if (!dragging_ && (velocity.x != 0 || velocity.y != 0)) {
        if (inertia) {
            // The power of dt makes the slowdown independent of frame length: at rate 0.135 a step
            // of 0.5 s keeps about 0.367, and two such steps keep 0.135.
            const float keep = std::pow(std::clamp(deceleration_rate, 0.0f, 1.0f), dt);
            velocity = velocity * keep;
            if (std::fabs(velocity.x) < kRestSpeed) velocity.x = 0;
            if (std::fabs(velocity.y) < kRestSpeed) velocity.y = 0;
            bool hit[2];
            const Vec2 next = clamped(pos + velocity * dt, hit);
            if (hit[0]) velocity.x = 0;
            if (hit[1]) velocity.y = 0;
            set_content_position(next);
            pos = next;
        } else {
            velocity = {};
        }
    }
    if (dragging_ && inertia && has_previous_) {
        // Measured on the content after clamping, so content held at an edge loses speed. A step
        // of 0.02 s closes a fifth of the gap: from 0 towards 500 gives 100.
        const Vec2 finger = (pos - previous_) * (1.0f / dt);
        velocity = lerp(Vec3(velocity), Vec3(finger), std::min(1.0f, dt * kVelocityFollow)).xy();
    }
    // Recorded without a drag too, so the first dragging frame has a position to measure from.
    previous_ = pos;
    has_previous_ = true;
}

void ScrollRect::on_disable() {
    dragging_ = false;
    velocity = {};
    // Keeps a move made while disabled from being read as speed later.
    has_previous_ = false;
}

void ScrollRect::describe(Schema<ScrollRect>& s) {
    s.field("content", &ScrollRect::content);
    s.field("horizontal", &ScrollRect::horizontal);
    s.field("vertical", &ScrollRect::vertical);
    s.field("inertia", &ScrollRect::inertia);
    s.field("deceleration_rate", &ScrollRect::deceleration_rate);
    s.field("movement", &ScrollRect::movement);
    s.field("clip", &ScrollRect::clip);
    s.field("velocity", &ScrollRect::velocity);
    s.method("stop_movement", &ScrollRect::stop_movement);
}

ENGINE_REGISTER(ScrollRect);

}  // namespace engine
