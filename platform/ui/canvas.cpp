/*
 * Fits a canvas object over its part of the screen and registers it with UiSystem while it is
 * enabled. area_px() gives the pixels to cover and scale_factor() the pixels per unit; place()
 * combines them to drive the Transform and returns the rect for laying out the elements below.
 */
#include "platform/ui/canvas.hpp"

#include <cmath>

#include "platform/core/engine.hpp"
#include "platform/ui/canvas_scaler.hpp"
#include "platform/ui/ui_system.hpp"

namespace engine {

float Canvas::scale_factor() const {
    const CanvasScaler* scaler = game_object().get_component<CanvasScaler>();
    // A disabled scaler counts as no scaler.
    return scaler && scaler->is_active_and_enabled() ? scaler->scale() : 1.0f;
}

Canvas::Area Canvas::area_px() const {
    const Screen& screen = Engine::current().screen();
    const float w = float(std::max(0, screen.width_px));
    // Negative screen sizes are taken as 0, which gives an empty area.
    if (full_screen) return {0, 0, w, float(std::max(0, screen.height_px))};
    return {0, float(screen.game_bottom_px()), w, float(screen.game_height_px())};
}

Vec2 Canvas::size_units() const {
    const Area a = area_px();
    const float s = scale_factor();
    return {a.width / s, a.height / s};
}

bool Canvas::is_root() const {
    // The walk covers all ancestors, not just the parent, and disabled canvases among them do not
    // count.
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (Canvas* c = t->game_object().get_component<Canvas>(); c && c->is_active_and_enabled())
            return false;
    return true;
}

UiRect Canvas::place() {
    const Area a = area_px();
    const float s = scale_factor();
    const Vec2 units = size_units();
    Transform& t = transform();
    // Only x and y are driven; the object's own z is kept.
    const Vec3 centre{a.x + a.width * 0.5f, a.y + a.height * 0.5f, t.local_position().z};
    if (!t.parent()) {
        // Each value is compared before it is written, so a canvas already in place leaves its
        // Transform untouched.
        if (!(t.local_position() == centre)) t.set_local_position(centre);
        if (!(t.local_euler() == Vec3{})) t.set_local_euler({});
        if (!(t.local_scale() == Vec3{s, s, 1})) t.set_local_scale({s, s, 1});
    } else {
        // Under some other object: the same place on the screen, whatever the parent does.
        const Vec3 at{centre.x, centre.y, t.position().z};
        if (!(t.position() == at)) t.set_position(at);
        if (!(t.euler() == Vec3{})) t.set_rotation(Quat{});
        const Vec3 ps = t.parent()->lossy_scale();
        auto per = [](float want, float parent) {
            return std::fabs(parent) > 1e-6f ? want / parent : want;
        };
        // Divides out the parent's scale: a canvas scale of 2 under a parent scaled by 4 needs a
        // local scale of 0.5. A parent scale near zero cannot be divided out, so the wanted scale
        // is used as it is.
        const Vec3 local{per(s, ps.x), per(s, ps.y), per(1, ps.z)};
        if (!(t.local_scale() == local)) t.set_local_scale(local);
    }
    // A RectLayout of the canvas object shows the canvas's size to whoever reads its fields.
    if (RectLayout* rl = game_object().get_component<RectLayout>()) {
        rl->size = units;
        rl->pivot = {0.5f, 0.5f};
    }
    // The origin is the middle: an area of 1000 by 600 pixels at scale 2 gives 500 by 300 units
    // with its lower-left corner at (-250, -150).
    return {units * -0.5f, units};
}

void Canvas::on_enable() {
    Engine::current().subsystem<UiSystem>().add(*this);
}

void Canvas::on_disable() {
    if (UiSystem* ui = Engine::current().find_subsystem<UiSystem>()) ui->remove(*this);
}

void Canvas::describe(Schema<Canvas>& s) {
    s.field("sort_order", &Canvas::sort_order);
    s.field("full_screen", &Canvas::full_screen);
}

ENGINE_REGISTER(Canvas);

}  // namespace engine
