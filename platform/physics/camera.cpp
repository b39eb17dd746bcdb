/*
 * Converts between screen pixels and world units for an orthographic view and tracks which cameras
 * are enabled. The conversions take the game area's pixel size from the current engine, derive the
 * view's half extents from size, min_width and aspect, then scale about the camera's position.
 * Enabling and disabling a camera edits a per-engine list of raw pointers, from which all() and
 * main(engine) choose by creation order.
 */
#include "platform/physics/camera.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.hpp"

namespace engine {
namespace {

// The enabled cameras of one engine (there are one or two; a list is all it takes).
class CameraList : public Subsystem {
public:
    explicit CameraList(Engine&) {}
    std::vector<Camera*> cameras;  // enabled, in the order they were enabled
};

// The part of the screen the camera shows its view in: the game area (a banner may keep a strip).
struct ScreenSize {
    float width_px, height_px, bottom_px;
};
ScreenSize screen_size() {
    const Screen& s = Engine::current().screen();
    // Width and height are at least 1 px, so the conversions can divide by them even when the
    // screen reports zero.
    return {float(std::max(1, s.width_px)), float(std::max(1, s.game_height_px())),
            float(s.game_bottom_px())};
}

}  // namespace

float Camera::safe_size() const {
    constexpr float kSmallest = 1e-4f;
    // A NaN, infinite, zero or negative size becomes 1e-4, which keeps the pixel scales finite.
    return std::isfinite(size) && size > kSmallest ? size : kSmallest;
}

float Camera::view_aspect(float width_px, float height_px) const {
    if (std::isfinite(aspect) && aspect > 1e-3f && aspect < 1e3f) {
        // A fixed aspect is the whole screen's; a banner's strip takes its share of the height.
        Engine* e = Engine::current_or_null();
        const Screen* s = e ? &e->screen() : nullptr;
        // With aspect 0.5, a 2000 px screen and a 1600 px game area this gives 0.5 * 2000 / 1600 =
        // 0.625; the width and height passed in play no part.
        if (s && s->height_px > 0 && s->game_height_px() > 0)
            return aspect * float(s->height_px) / float(s->game_height_px());
        return aspect;
    }
    return std::max(1.0f, width_px) / std::max(1.0f, height_px);
}

float Camera::half_height(float width_px, float height_px) const {
    // Half of min_width divided by the aspect is the half height that just fits that width. With
    // size 5 and min_width 16, an aspect of 4/3 needs 8 / 1.333 = 6, so 6 wins; at 16/9 it needs
    // 4.5, so size wins.
    const float keep = std::isfinite(min_width) && min_width > 0 ? min_width * 0.5f : 0;
    return std::max(safe_size(), keep / view_aspect(width_px, height_px));
}

float Camera::half_height() const {
    ScreenSize s = screen_size();
    return half_height(s.width_px, s.height_px);
}

float Camera::half_width() const {
    ScreenSize s = screen_size();
    return half_height(s.width_px, s.height_px) * view_aspect(s.width_px, s.height_px);
}

float Camera::world_per_pixel() const {
    return 2 * half_height() / screen_size().height_px;
}

Vec3 Camera::world_to_screen(Vec3 world) const {
    ScreenSize s = screen_size();
    Vec3 cam = transform().position();
    // The two axes have separate scales because a fixed aspect can make them differ.
    // screen_to_world undoes these same steps, so change both together.
    float px_per_unit_y = s.height_px / (2 * half_height(s.width_px, s.height_px));
    float px_per_unit_x = s.width_px / (2 * half_width());
    return {s.width_px * 0.5f + (world.x - cam.x) * px_per_unit_x,
            s.bottom_px + s.height_px * 0.5f + (world.y - cam.y) * px_per_unit_y, world.z - cam.z};
}

Vec3 Camera::screen_to_world(Vec3 screen) const {
    ScreenSize s = screen_size();
    Vec3 cam = transform().position();
    float unit_per_px_y = 2 * half_height(s.width_px, s.height_px) / s.height_px;
    float unit_per_px_x = 2 * half_width() / s.width_px;
    return {cam.x + (screen.x - s.width_px * 0.5f) * unit_per_px_x,
            cam.y + (screen.y - s.bottom_px - s.height_px * 0.5f) * unit_per_px_y,
            cam.z + screen.z};
}

std::vector<Camera*> Camera::all(Engine& engine) {
    auto* list = engine.find_subsystem<CameraList>();
    if (!list) return {};
    std::vector<Camera*> out = list->cameras;
    // Cameras on the same object compare equal; the stable sort leaves them in the order they were
    // enabled.
    std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) {
        return a->game_object().creation_order() < b->game_object().creation_order();
    });
    return out;
}

Camera* Camera::main(Engine& engine) {
    // Called every frame by drags: no list is built.
    auto* list = engine.find_subsystem<CameraList>();
    if (!list) return nullptr;
    Camera* tagged = nullptr;
    Camera* first = nullptr;
    auto earlier = [](const Camera* a, const Camera* b) {
        // The strict comparison lets the camera enabled first win a tie, which matches the order
        // all() gives.
        return !b || a->game_object().creation_order() < b->game_object().creation_order();
    };
    for (Camera* c : list->cameras) {
        if (earlier(c, first)) first = c;
        if (c->game_object().tag == "MainCamera" && earlier(c, tagged)) tagged = c;
    }
    return tagged ? tagged : first;
}

Camera* Camera::main() {
    Engine* e = Engine::current_or_null();
    return e ? main(*e) : nullptr;
}

void Camera::on_enable() {
    Engine::current().subsystem<CameraList>().cameras.push_back(this);
}

void Camera::on_disable() {
    // Taking the pointer out here keeps main() and all() from returning a camera that is disabled.
    if (auto* list = Engine::current().find_subsystem<CameraList>())
        std::erase(list->cameras, this);
}

void Camera::describe(Schema<Camera>& s) {
    s.field("size", &Camera::size).field("background", &Camera::background);
    s.field("aspect", &Camera::aspect).field("min_width", &Camera::min_width);
}

ENGINE_REGISTER(Camera);

}  // namespace engine
