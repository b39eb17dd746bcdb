#include "shell/TurnMe.hpp"

#include <cmath>

#include "platform/core/log.hpp"
#include "platform/tween/ease.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/canvas_scaler.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_layout.hpp"

namespace shell {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

constexpr int kCanvasOrder = 32000;                  // over the ads and the parental gate too
constexpr Vec2 kReference{600, 600};                 // a square layout that fits any screen
constexpr Color kBackdrop{1.0f, 0.953f, 0.839f, 1};  // cream #FFF3D6
constexpr double kTurn_s = 1.2;                      // the phone tips over, waits, and stands again
constexpr double kCycle_s = 3;

GameObject& element(const char* name, GameObject& parent, Vec2 at, Vec2 size) {
    GameObject& o = engine::Engine::current().create_object(name, &parent.transform());
    auto& r = o.add_component<engine::RectLayout>();
    r.anchored_position = at;
    r.size = size;
    return o;
}

engine::Image& show_picture(GameObject& o, const char* name, Color color = Color::white()) {
    auto& img = o.add_component<engine::Image>();
    img.picture = engine::Picture::named(name);
    img.color = color;
    img.preserve_aspect = true;
    img.raycast_target = false;
    return img;
}

// The phone's tilt (degrees, clockwise negative) at t seconds into the cycle: it tips onto its
// side, stays there a moment, and stands up again.
float tilt_at(double t) {
    t = std::fmod(t, kCycle_s);
    if (t < kTurn_s) return -90.0f * engine::ease(engine::Ease::InOutQuad, float(t / kTurn_s));
    if (t < kCycle_s - 0.6) return -90.0f;
    return -90.0f *
           (1 - engine::ease(engine::Ease::InOutQuad, float((t - (kCycle_s - 0.6)) / 0.6)));
}

}  // namespace

TurnMe::TurnMe(engine::Engine& engine) : engine_(engine) {
    engine.add_phase_handler(engine::Phase::Input, this);
}

TurnMe& TurnMe::install(engine::Engine& engine) {
    return engine.subsystem<TurnMe>();
}

bool TurnMe::showing() const {
    return up_;
}

GameObject* TurnMe::picture() const {
    return up_ ? root_.get() : nullptr;
}

void TurnMe::run(engine::Phase) {
    const engine::Screen& s = engine_.screen();
    const bool upright = s.height_px > s.width_px;
    if (upright && !up_) show();
    if (!upright && up_) hide();
    if (!up_) return;
    if (!root_) show();  // something took the picture away: it comes back while upright
    if (GameObject* phone = phone_.get())
        phone->transform().set_local_euler(
            {0, 0, tilt_at(engine_.time().unscaled_time_s - shown_s_)});
}

void TurnMe::show() {
    if (!up_) {
        time_scale_ = engine_.time().time_scale;
        engine_.time().time_scale = 0;
        shown_s_ = engine_.time().unscaled_time_s;
        engine::log::info("the screen is upright: the game waits for it to be turned");
    }
    up_ = true;
    if (root_) return;
    GameObject& root = engine_.create_object("TurnMe");
    engine_.dont_destroy_on_load(root);
    auto& canvas = root.add_component<engine::Canvas>();
    canvas.sort_order = kCanvasOrder;
    canvas.full_screen = true;
    auto& scaler = root.add_component<engine::CanvasScaler>();
    scaler.reference_resolution = kReference;
    scaler.expand = true;
    // The backdrop covers the whole screen and takes every touch meant for the game below.
    GameObject& backdrop = element("backdrop", root, {0, 0}, {0, 0});
    auto* cover = backdrop.get_component<engine::RectLayout>();
    cover->anchor_min = {0, 0};
    cover->anchor_max = {1, 1};
    auto& shade = backdrop.add_component<engine::Image>();
    shade.picture = engine::Picture::named("common/white");
    shade.color = kBackdrop;
    shade.raycast_target = true;
    GameObject& arrow = element("arrow", root, {0, 0}, {440, 440});
    show_picture(arrow, "common/turn-arrow");
    GameObject& phone = element("phone", root, {0, 0}, {216, 360});
    show_picture(phone, "common/turn-phone");
    root_.reset(&root);
    phone_.reset(&phone);
}

void TurnMe::hide() {
    up_ = false;
    engine_.time().time_scale = time_scale_;
    if (GameObject* root = root_.get()) engine_.destroy(*root);
    root_.reset();
    phone_.reset();
    engine::log::info("the screen is turned: the game goes on");
}

}  // namespace shell
