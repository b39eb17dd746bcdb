// The scripted player of jelly making: it looks at what the pot and the stove offer now and makes
// that move — the jug onto the pot once it can be picked up; else a flavour bottle onto the pot
// (one whose drag is on); else a tap on the stove switch once its box is on; else the spoon
// pressed down into the pot and held there, stirring a little along the rim, until it is taken
// out of the finger (the stirring is done) or the finger has been down a while; else it waits.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "autoplay/scene_player.hpp"
#include "platform/core/engine.hpp"
#include "platform/input/input.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/camera.hpp"
#include "platform/tween/keyed.hpp"

namespace autoplay {
namespace {

constexpr const char* kBottles[] = {"strawberry_color", "orange_color", "lime_color",
                                    "blueberry_color"};
// Game seconds after which the player gives up (a clean run takes about twenty).
constexpr double kGiveUp_s = 180;
// Where the spoon stirs: along the pot's rim line, inside the pot (world units).
constexpr float kRimY = 1.74f;
constexpr float kStirLeftX = -0.3f, kStirRightX = 1.3f;
// How long one hold of the spoon lasts at most before the finger lifts and looks again.
constexpr double kHold_s = 6;

// The object is there and its box takes touches now.
bool box_on(const Player& p, const char* name) {
    const engine::GameObject* o = p.find(name);
    if (!o) return false;
    const auto* box = o->get_component<engine::BoxCollider>();
    return box && box->is_active_and_enabled();
}

// Can be picked up now: its drag is on, its box too, and nothing is moving it.
bool can_pick(const Player& p, const char* name, const char* drag) {
    const engine::GameObject* o = p.find(name);
    return o && p.has_component(name, drag) && box_on(p, name) &&
           !engine::keyed::running(*o, engine::TweenKind::Move);
}

// The bottle to pour: the one the game's random numbers pick among those that can be picked up
// now (so that demos show every flavour), or "".
std::string bottle_to_pour(Player& p) {
    std::vector<const char*> ready;
    for (const char* name : kBottles)
        if (can_pick(p, name, "jellycolordrag")) ready.push_back(name);
    if (ready.empty()) return {};
    return ready[std::size_t(p.engine().random().range(0, int(ready.size())))];
}

// Where a finger is for a world point, in screen pixels.
std::optional<Vec2> to_px(const Player& p, Vec2 world) {
    engine::Camera* cam = engine::Camera::main(p.engine());
    if (!cam) return std::nullopt;
    return cam->world_to_screen({world.x, world.y, 0}).xy();
}

// Presses the spoon down into the pot and stirs to and fro along the rim until the pot takes
// the spoon out of the finger (its drag goes: the stirring is done) or kHold_s have passed;
// then lifts.
Routine stir(Player& p) {
    if (p.clear_overlays_first && p.overlay_open()) co_await p.clear_overlays();
    const std::optional<Vec2> grab = p.touch_point("spoon");
    const std::optional<Vec2> down = grab ? to_px(p, *grab) : std::nullopt;
    if (!down) {
        // No finger place for the spoon (no camera): look again next frame, never spin.
        co_await engine::next_frame();
        co_return;
    }
    engine::Input& input = p.engine().subsystem<engine::Input>();
    input.pointer_down(*down);
    co_await engine::next_frame();
    const Vec2 in{0.5f, kRimY - 0.9f};
    const double until_s = p.engine().time().time_s + kHold_s;
    for (int i = 1; p.has_component("spoon", "jugdrag") && p.engine().time().time_s < until_s;
         ++i) {
        Vec2 at = *grab + (in - *grab) * std::min(1.0f, float(i) / 12);
        if (i > 12) {
            // Slowly to and fro; the drag keeps the spoon on the rim line.
            const float phase = float((i - 12) % 60) / 60;
            const float k = phase < 0.5f ? phase * 2 : 2 - phase * 2;
            at = {kStirLeftX + (kStirRightX - kStirLeftX) * k, in.y};
        }
        if (const std::optional<Vec2> px = to_px(p, at)) input.pointer_move(*px);
        co_await engine::wait(1.0 / 30);
    }
    input.pointer_up();
    co_await engine::next_frame();
}

Routine play_jelly_making(Player& p) {
    const std::string scene = p.scene();
    const double started = p.engine().time().time_s;
    // One flavour, as a child picks one: the bottles stay offered while it pours.
    bool poured = false;
    while (p.scene() == scene) {
        if (p.too_long(started, kGiveUp_s)) co_return;
        if (can_pick(p, "water_pouring", "jugdrag")) {
            co_await p.drag("water_pouring", "pot", 0.6);
            co_await p.until([&] { return !p.has_component("water_pouring", "jugdrag"); }, 0.5);
            continue;
        }
        if (const std::string bottle = poured ? std::string() : bottle_to_pour(p);
            !bottle.empty()) {
            co_await p.drag(bottle, "pot", 0.6);
            co_await p.until([&] { return !p.has_component(bottle, "jellycolordrag"); }, 0.5);
            poured = !p.has_component(bottle, "jellycolordrag");
            continue;
        }
        if (box_on(p, "oven_switch_")) {
            co_await p.tap("oven_switch_");
            co_await p.until([&] { return !box_on(p, "oven_switch_"); }, 0.5);
            continue;
        }
        if (can_pick(p, "spoon", "jugdrag")) {
            co_await stir(p);
            continue;
        }
        co_await p.pause(0.1);
    }
}

}  // namespace

AUTOPLAY_SCENE("jellycakemaking", play_jelly_making);

}  // namespace autoplay
