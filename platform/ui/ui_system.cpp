/*
 * Draws the enabled canvases and routes a touch to the button or scroll view under it. Drawing and
 * hit testing share visit, so both see the same layout, order and clipping; drawing goes through
 * the canvases from back to front, hit testing from front to back. on_pointer carries one touch
 * from Down through Move to Up in touched_, press_, drag_ and dragging_, and end_touch resets
 * them. A touch may hold a button and a scroll view at once until the finger has moved far enough
 * to make it a drag.
 */
#include "platform/ui/ui_system.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/log.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/scroll_rect.hpp"
#include "platform/ui/ui_layout.hpp"

namespace engine {
namespace {

// Source pixels of art per world unit: one canvas unit shows one source pixel at scale 1.
constexpr float kSourcePxPerUnit = 128;

bool live(const Component* c) {
    return c && c->is_active_and_enabled();
}

// Whether the finger can hit obj (it blocks what is under it).
bool is_target(const GameObject& obj) {
    // A live ScrollRect makes its object's whole rect a target, so a drag can start on a spot
    // where no image lies.
    for (const auto& c : obj.components()) {
        if (!c->is_active_and_enabled()) continue;
        if (dynamic_cast<const Button*>(c.get()) || dynamic_cast<const ScrollRect*>(c.get()))
            return true;
        if (auto* im = dynamic_cast<const Image*>(c.get()); im && im->raycast_target) return true;
    }
    return false;
}

// The first live component of kind T at obj or above it, up to its canvas.
template <class T>
T* handler_above(GameObject& obj) {
    for (Transform* t = &obj.transform(); t; t = t->parent()) {
        GameObject& o = t->game_object();
        for (T* c : o.get_components<T>())
            if (live(c)) return c;
        // Tested after the components, so a handler on the canvas's own object is still found
        // before the search stops.
        if (Canvas* canvas = o.get_component<Canvas>(); live(canvas) && canvas->is_root()) break;
    }
    return nullptr;
}

// Scaled to nothing on the screen (the end buttons wait at scale 0).
bool squashed(const GameObject& obj) {
    // Uses the same determinant limit as UiLayout::from_screen, so what is skipped in drawing
    // cannot be hit either.
    const Affine& w = obj.transform().world();
    return !(std::fabs(w.m[0][0] * w.m[1][1] - w.m[0][1] * w.m[1][0]) > 1e-9f);
}

Color times(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// The upright box around the four turned corners, which can be larger than the shape: a square of
// side 100 turned by 45 degrees gives a box about 141 wide.
UiRect screen_bounds(const GameObject& obj, const UiRect& r) {
    const Vec2 c[4] = {
        UiLayout::to_screen(obj, r.min), UiLayout::to_screen(obj, {r.max().x, r.min.y}),
        UiLayout::to_screen(obj, r.max()), UiLayout::to_screen(obj, {r.min.x, r.max().y})};
    Vec2 lo = c[0], hi = c[0];
    for (const Vec2& p : c) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return {lo, hi - lo};
}

}  // namespace

UiSystem::UiSystem(Engine& engine) : engine_(engine) {
    input_ = &engine.subsystem<Input>();
    // The handler captures this, so the destructor has to remove it by the id kept here.
    handler_id_ = input_->add_ui_hit_handler(
        [this](Vec2 px, PointerPhase phase) { return on_pointer(px, phase); });
    renderer_ = &engine.subsystem<Renderer>();
    renderer_->add_screen_layer(this);
    picture_sizes_ = [r = renderer_](Picture p, Vec2& size_px) {
        const AtlasPicture* pic = r->atlas().peek(p);
        if (!pic) return false;
        // A picture 0.5 world units wide counts as 64 pixels.
        size_px = pic->size_world * kSourcePxPerUnit;
        return true;
    };
}

UiSystem::~UiSystem() {
    // Input and Renderer were made before this (in the constructor at the latest), so they go
    // after it.
    if (Input* input = engine_.find_subsystem<Input>()) input->remove_ui_hit_handler(handler_id_);
    if (Renderer* r = engine_.find_subsystem<Renderer>()) r->remove_screen_layer(this);
}

void UiSystem::add(Canvas& canvas) {
    // A canvas added twice would be drawn twice. The list holds plain pointers, so a canvas must
    // be removed before it is destroyed.
    if (std::find(canvases_.begin(), canvases_.end(), &canvas) == canvases_.end())
        canvases_.push_back(&canvas);
}

void UiSystem::remove(Canvas& canvas) {
    std::erase(canvases_, &canvas);
}

std::vector<Canvas*> UiSystem::canvases() const {
    std::vector<Canvas*> out;
    for (Canvas* c : canvases_)
        if (live(c) && c->is_root()) out.push_back(c);
    // Lowest sort_order comes first and is drawn first; equal values fall back to creation order,
    // older below newer.
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sort_order != b->sort_order) return a->sort_order < b->sort_order;
        return a->game_object().creation_order() < b->game_object().creation_order();
    });
    return out;
}

bool UiSystem::picture_size_px(Picture picture, Vec2& size_px) const {
    if (!picture || !picture_sizes_) return false;
    Vec2 s;
    // size_px is written only on success; a zero, negative or NaN size counts as failure.
    if (!picture_sizes_(picture, s) || !(s.x > 0) || !(s.y > 0)) return false;
    size_px = s;
    return true;
}

// Depth first in drawing order: an object, then its children in sibling order. f(obj, rect,
// clip) sees every active object with its laid-out rect (own space) and the clip above it.
template <class F>
void UiSystem::visit(GameObject& obj, const UiRect& parent_rect, Clip clip, F& f) {
    if (!obj.active_in_hierarchy()) return;
    Canvas* canvas = obj.get_component<Canvas>();
    const bool root = live(canvas) && canvas->is_root();
    const UiRect r = root ? canvas->place() : UiLayout::place(obj, parent_rect);
    // Called before the clip is narrowed, so a scroll view's own image is not cut by its own
    // viewport. The layout above must come first, because f and screen_bounds read the Transform
    // it writes.
    f(obj, r, clip);
    for (ScrollRect* s : obj.get_components<ScrollRect>())
        if (live(s) && s->clip) {
            const UiRect view = screen_bounds(obj, r);
            // Nested viewports combine: 0..100 around 50..150 leaves 50..100. clip is this call's
            // own copy, so the change reaches the children but not the siblings.
            clip.rect = clip.on ? intersect(clip.rect, view) : view;
            clip.on = true;
            break;
        }
    for (Transform* child : obj.transform().children()) visit(child->game_object(), r, clip, f);
}

GameObject* UiSystem::hit_test(Vec2 px) {
    std::vector<Canvas*> order = canvases();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        GameObject* top = nullptr;
        // Later objects are drawn on top, so each match overwrites the one before and the last one
        // wins. Returning early skips just this object; its children are still visited and may be
        // hit outside its rect.
        auto f = [&](GameObject& o, const UiRect& r, const Clip& clip) {
            if (clip.on && !clip.rect.contains(px)) return;
            if (!is_target(o)) return;
            Vec2 local;
            if (UiLayout::from_screen(o, px, local) && r.contains(local)) top = &o;
        };
        visit((*it)->game_object(), UiRect{}, Clip{}, f);
        if (top) return top;
    }
    return nullptr;
}

void UiSystem::draw(UiQuadSink& sink) {
    auto f = [&](GameObject& o, const UiRect& r, const Clip& clip) {
        const Button* button = nullptr;
        for (const Button* b : o.get_components<Button>())
            if (live(b)) {
                button = b;
                break;
            }
        for (Image* im : o.get_components<Image>()) {
            if (!live(im)) continue;
            // std::clamp would let NaN through, so a fill that is not finite becomes 0 and the
            // image is skipped.
            const float fill = std::isfinite(im->fill) ? std::clamp(im->fill, 0.0f, 1.0f) : 0.0f;
            const Color color = button ? times(im->color, button->tint()) : im->color;
            if (!(fill > 0) || !(color.a > 0)) continue;
            const UiRect d = im->fit(r);
            if (d.empty()) continue;
            const bool across = im->fill_method == FillMethod::Horizontal;
            // Fill cuts the picture instead of squeezing it: 0.25 across a width of 200 draws the
            // left 50 and samples u from 0 to 0.25.
            const float fu = across ? fill : 1, fv = across ? 1 : fill;
            const Vec2 lo = d.min, hi{d.min.x + d.size.x * fu, d.min.y + d.size.y * fv};
            if (squashed(o)) continue;
            UiQuad q;
            q.picture = im->shown_picture();
            q.color = color;
            q.corners_px[0] = UiLayout::to_screen(o, lo);
            q.corners_px[1] = UiLayout::to_screen(o, {hi.x, lo.y});
            q.corners_px[2] = UiLayout::to_screen(o, hi);
            q.corners_px[3] = UiLayout::to_screen(o, {lo.x, hi.y});
            q.uv[0] = {0, 0};
            q.uv[1] = {fu, 0};
            q.uv[2] = {fu, fv};
            q.uv[3] = {0, fv};
            if (clip.on) {
                const Affine& w = o.transform().world();
                // With both cross terms near zero the edges run along the screen axes, so cropping
                // stays exact. Mirrored elements and half turns pass too; a quarter turn does not.
                const bool upright = std::fabs(w.m[0][1]) < 1e-6f && std::fabs(w.m[1][0]) < 1e-6f;
                if (upright) {
                    // Crop the quad and its picture to the clip, edge by edge.
                    const float x0 = q.corners_px[0].x, x1 = q.corners_px[1].x;
                    const float y0 = q.corners_px[0].y, y1 = q.corners_px[3].y;
                    const float cx0 = std::clamp(x0, clip.rect.min.x, clip.rect.max().x);
                    const float cx1 = std::clamp(x1, clip.rect.min.x, clip.rect.max().x);
                    const float cy0 = std::clamp(y0, clip.rect.min.y, clip.rect.max().y);
                    const float cy1 = std::clamp(y1, clip.rect.min.y, clip.rect.max().y);
                    // Equal edges mean nothing is left inside the clip. This also catches a quad
                    // of zero width or height before the divisions below.
                    if (cx0 == cx1 || cy0 == cy1) continue;
                    // A full picture at 0..200 clipped to 50..150 samples u from 0.25 to 0.75.
                    // When mirrored, x1 lies below x0 and both differences change sign, so the
                    // fractions still hold.
                    const float u0 = fu * (cx0 - x0) / (x1 - x0), u1 = fu * (cx1 - x0) / (x1 - x0);
                    const float v0 = fv * (cy0 - y0) / (y1 - y0), v1 = fv * (cy1 - y0) / (y1 - y0);
                    q.corners_px[0] = {cx0, cy0};
                    q.corners_px[1] = {cx1, cy0};
                    q.corners_px[2] = {cx1, cy1};
                    q.corners_px[3] = {cx0, cy1};
                    q.uv[0] = {u0, v0};
                    q.uv[1] = {u1, v0};
                    q.uv[2] = {u1, v1};
                    q.uv[3] = {u0, v1};
                } else {
                    // NOTE: a turned element is only left out when it is wholly outside the clip.
                    const UiRect b = screen_bounds(o, {lo, hi - lo});
                    if (intersect(b, clip.rect).empty()) continue;
                }
            }
            sink.add(q);
        }
    };
    for (Canvas* c : canvases()) visit(c->game_object(), UiRect{}, Clip{}, f);
}

// ---- touches ----

void UiSystem::end_touch() {
    // Must run before press_ is reset, or the button would stay shown as held.
    if (Button* b = press_.get()) b->held_ = false;
    touched_.reset();
    press_.reset();
    drag_.reset();
    dragging_ = false;
}

bool UiSystem::on_pointer(Vec2 px, PointerPhase phase) {
    switch (phase) {
        case PointerPhase::Down: {
            // Drops whatever an earlier touch left behind, before a miss can return.
            end_touch();
            GameObject* hit = hit_test(px);
            if (!hit) return false;
            touched_.reset(hit);
            down_px_ = px;
            press_.reset(handler_above<Button>(*hit));
            drag_.reset(handler_above<ScrollRect>(*hit));
            // Touching a coasting view catches it, even if no drag follows.
            if (ScrollRect* s = drag_.get()) s->stop_movement();
            if (Button* b = press_.get()) b->held_ = true;
            return true;
        }
        case PointerPhase::Move: {
            ScrollRect* s = drag_.get();
            if (s && !live(s)) {
                drag_.reset();
                s = nullptr;
                dragging_ = false;
            }
            if (s && !dragging_ && (px - down_px_).length() > kDragThresholdPx) {
                dragging_ = true;
                // Once a drag starts the button is given up for the rest of the touch, so Up runs
                // no handlers.
                if (Button* b = press_.get()) b->held_ = false;
                press_.reset();
                // Starts from the point of the Down, not from px, so the distance used up by the
                // threshold is made good by the drag call that follows.
                s->begin_drag(down_px_);
            }
            // Fetched and tested again, because listeners called by begin_drag may have disabled
            // or removed the view.
            if (ScrollRect* d = drag_.get(); d && dragging_ && live(d)) d->drag(px);
            if (Button* b = press_.get()) {
                GameObject* over = hit_test(px);
                // Follows the finger off the button and back on. Comparing the handler found, not
                // the object hit, lets an image inside the button count as the button.
                b->held_ = live(b) && over && handler_above<Button>(*over) == b;
            }
            return true;
        }
        case PointerPhase::Up: {
            // Copies are taken because end_touch clears the members. Clearing comes before the
            // callbacks, so listeners and button handlers run with no touch in progress.
            Ref<Button> press = press_;
            Ref<ScrollRect> drag = drag_;
            const bool was_dragging = dragging_;
            end_touch();
            if (ScrollRect* s = drag.get(); s && was_dragging) s->end_drag();
            if (Button* b = press.get()) {
                GameObject* over = hit_test(px);
                // The press counts only if the finger lifts over the same button and it is
                // pressable at that moment.
                if (b->pressable() && over && handler_above<Button>(*over) == b) b->run_handlers();
            }
            return true;
        }
    }
    return false;
}

void UiSystem::draw_screen(ScreenQuads& out, int width_px, int height_px) {
    struct ToRenderer final : UiQuadSink {
        ScreenQuads& out;
        float sx, sy;
        ToRenderer(ScreenQuads& o, float x, float y) : out(o), sx(x), sy(y) {}
        void add(const UiQuad& q) override {
            const Vec2 c[4] = {{q.corners_px[0].x * sx, q.corners_px[0].y * sy},
                               {q.corners_px[1].x * sx, q.corners_px[1].y * sy},
                               {q.corners_px[2].x * sx, q.corners_px[2].y * sy},
                               {q.corners_px[3].x * sx, q.corners_px[3].y * sy}};
            // Every quad the UI makes shows an upright part of its picture: uv[0] to uv[2].
            out.add(q.picture, c, q.color, q.uv[0], q.uv[2]);
        }
    };
    const Screen& screen = engine_.screen();
    // Quads are laid out in engine screen pixels and scaled to the target: a screen 1080 wide
    // drawn into 540 gives 0.5. An unset screen size gives 1, avoiding a division by zero.
    const float sx = screen.width_px > 0 ? float(width_px) / float(screen.width_px) : 1.0f;
    const float sy = screen.height_px > 0 ? float(height_px) / float(screen.height_px) : 1.0f;
    ToRenderer sink(out, sx, sy);
    draw(sink);
}

void draw_ui(UiQuadSink& sink) {
    Engine* e = Engine::current_or_null();
    if (!e) return;
    // Looks the system up without creating it, so with no UiSystem nothing reaches the sink.
    if (UiSystem* ui = e->find_subsystem<UiSystem>()) ui->draw(sink);
}

}  // namespace engine
