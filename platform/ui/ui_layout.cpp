/*
 * Computes UI rects on demand and converts points between an element's own space and the screen. A
 * rect query finds the topmost enabled canvas, then lays out every object from there down to the
 * one asked for, writing Transforms on the way. The conversions read those Transforms, so layout
 * has to run before them.
 */
#include "platform/ui/ui_layout.hpp"

#include <cmath>

#include "platform/ui/canvas.hpp"

namespace engine {
namespace {

Vec2 mul(Vec2 a, Vec2 b) {
    return {a.x * b.x, a.y * b.y};
}

// The own rect of an element with no parent rect to lay out in.
UiRect free_rect(const GameObject& obj) {
    const RectLayout* rl = obj.get_component<RectLayout>();
    if (!rl) return {};
    return {Vec2{-rl->pivot.x * rl->size.x, -rl->pivot.y * rl->size.y}, rl->size};
}

// obj's rect, laid out from `canvas_obj` (at or above obj) down.
UiRect rect_below(GameObject& obj, GameObject& canvas_obj) {
    // canvas_obj must carry a Canvas, since the pointer is used unchecked. The recursion climbs
    // first and places on the way back, so a parent is laid out before its child.
    if (&obj == &canvas_obj) return obj.get_component<Canvas>()->place();
    Transform* parent = obj.transform().parent();
    if (!parent) return free_rect(obj);  // not reached: canvas_obj is above obj
    return UiLayout::place(obj, rect_below(parent->game_object(), canvas_obj));
}

}  // namespace

UiRect intersect(const UiRect& a, const UiRect& b) {
    Vec2 lo{std::max(a.min.x, b.min.x), std::max(a.min.y, b.min.y)};
    Vec2 hi{std::min(a.max().x, b.max().x), std::min(a.max().y, b.max().y)};
    // Rects that share just an edge, such as 0..10 and 10..20, come out empty.
    if (!(hi.x > lo.x) || !(hi.y > lo.y)) return {lo, {0, 0}};
    return {lo, hi - lo};
}

UiRect UiLayout::place(GameObject& obj, const UiRect& parent_rect) {
    Transform& t = obj.transform();
    const Vec3 local = t.local_position();
    RectLayout* rl = obj.get_component<RectLayout>();
    // The same area seen from obj's own origin: a parent min of 0 and a local position of 10 give
    // a min of -10.
    if (!rl) return {parent_rect.min - local.xy(), parent_rect.size};

    const Vec2 anchor_lo = parent_rect.min + mul(parent_rect.size, rl->anchor_min);
    const Vec2 anchor_hi = parent_rect.min + mul(parent_rect.size, rl->anchor_max);
    const Vec2 box = anchor_hi - anchor_lo;
    // size adds to the anchor box: anchors 0 and 1 in a width of 400 with size -20 give 380, while
    // equal anchors give size itself.
    const Vec2 size = box + rl->size;
    // Whoever moved the Transform since the last layout moved the anchored position.
    const Vec2 now = local.xy();
    // The first layout adds the Transform's whole position; later ones add just the difference
    // from written_. If 100 was written and 130 is found, the anchored position grows by 30.
    if (!rl->has_written_)
        rl->anchored_position = rl->anchored_position + now;
    else if (!(now == rl->written_))
        rl->anchored_position = rl->anchored_position + (now - rl->written_);
    const Vec2 pos = anchor_lo + mul(box, rl->pivot) + rl->anchored_position;
    if (!(pos == now)) t.set_local_position({pos.x, pos.y, local.z});
    rl->written_ = pos;
    rl->has_written_ = true;
    return {Vec2{-rl->pivot.x * size.x, -rl->pivot.y * size.y}, size};
}

Canvas* UiLayout::root_canvas_of(const GameObject& obj) {
    Canvas* top = nullptr;
    for (const Transform* t = &obj.transform(); t; t = t->parent())
        if (Canvas* c = t->game_object().get_component<Canvas>(); c && c->is_active_and_enabled())
            top = c;
    return top;
}

UiRect UiLayout::rect_of(GameObject& obj) {
    Canvas* canvas = root_canvas_of(obj);
    if (!canvas) return free_rect(obj);
    return rect_below(obj, canvas->game_object());
}

UiRect UiLayout::parent_rect_of(GameObject& obj) {
    Canvas* canvas = root_canvas_of(obj);
    Transform* parent = obj.transform().parent();
    if (!canvas || !parent || &canvas->game_object() == &obj) return {};
    return rect_below(parent->game_object(), canvas->game_object());
}

Vec2 UiLayout::to_screen(const GameObject& obj, Vec2 local) {
    return obj.transform().world().apply(Vec3{local.x, local.y, 0}).xy();
}

bool UiLayout::from_screen(const GameObject& obj, Vec2 screen_px, Vec2& local) {
    const Affine& w = obj.transform().world();
    const float a = w.m[0][0], b = w.m[0][1], c = w.m[1][0], d = w.m[1][1];
    const float det = a * d - b * c;
    // The negated test rejects NaN as well, and local stays untouched on failure.
    if (!(std::fabs(det) > 1e-9f)) return false;
    const float x = screen_px.x - w.t.x, y = screen_px.y - w.t.y;
    local = {(d * x - b * y) / det, (a * y - c * x) / det};
    return true;
}

}  // namespace engine
