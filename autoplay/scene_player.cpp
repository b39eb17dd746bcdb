/*
 * Turns a scripted player's moves into pointer input and keeps the table of players by scene name.
 * A gesture works out a screen pixel, from a UI element's rect or through the main camera, and
 * sends pointer down, move and up to engine::Input with frames in between. When
 * clear_overlays_first is set, a gesture closes what lies over the game before it works out where
 * the finger goes down, because the scene runs on meanwhile. Objects needed after a co_await are
 * held as engine::Ref and asked again. Time limits count the engine's game time.
 */
#include "autoplay/scene_player.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "platform/core/log.hpp"
#include "platform/input/input.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/box_collider_2d.hpp"
#include "platform/physics/camera.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/rect_layout.hpp"

namespace autoplay {

using engine::GameObject;

namespace {

// A function-local static, because AUTOPLAY_SCENE registers from static initialisers in other
// source files, whose order against this one is not fixed. std::less<> allows a lookup by
// string_view without building a string.
std::map<std::string, ScenePlay, std::less<>>& players() {
    static std::map<std::string, ScenePlay, std::less<>> table;
    return table;
}

// Guards the pointer against a projection that gives infinity or NaN.
bool finite(Vec2 p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// Where a finger goes for the object, in screen pixels.
std::optional<Vec2> touch_px(engine::Engine& e, const GameObject& obj) {
    // A RectLayout is asked first: its rect is already in screen pixels, so this path needs no
    // camera. An empty rect offers nothing to touch.
    if (auto* layout = obj.get_component<engine::RectLayout>()) {
        engine::UiRect r = layout->screen_rect();
        if (r.empty()) return std::nullopt;
        return r.center();
    }
    // The position is only the last resort. A collider's centre is preferred, and since it is
    // given in the object's own space it has to go through transform_point.
    engine::Vec3 world = obj.transform().position();
    if (auto* c = obj.get_component<engine::BoxCollider>())
        world = obj.transform().transform_point(c->center);
    else if (auto* c2 = obj.get_component<engine::BoxCollider2D>())
        world = obj.transform().transform_point({c2->offset.x, c2->offset.y, 0});
    engine::Camera* cam = engine::Camera::main(e);
    if (!cam) return std::nullopt;
    Vec2 px = cam->world_to_screen(world).xy();
    if (!finite(px)) return std::nullopt;
    return px;
}

// The same projection for a bare point, taken to lie on the plane z = 0. Without a main camera
// there is no answer, and the gestures then skip the point or do nothing.
std::optional<Vec2> world_px(engine::Engine& e, Vec2 world) {
    engine::Camera* cam = engine::Camera::main(e);
    if (!cam) return std::nullopt;
    Vec2 px = cam->world_to_screen({world.x, world.y, 0}).xy();
    if (!finite(px)) return std::nullopt;
    return px;
}

}  // namespace

// A second registration under the same name replaces the first. The result is there so that
// AUTOPLAY_SCENE has a value to initialise its static with.
bool register_scene_player(const char* scene, ScenePlay play) {
    players()[scene] = play;
    return true;
}

ScenePlay scene_player(std::string_view scene) {
    auto it = players().find(scene);
    return it == players().end() ? nullptr : it->second;
}

GameObject* Player::find(std::string_view name) const {
    return engine_.find(name);
}

bool Player::has_component(std::string_view object, std::string_view type) const {
    GameObject* o = find(object);
    if (!o || !o->active_in_hierarchy()) return false;
    const engine::Component* c = o->get_component(type);
    return c && c->is_active_and_enabled();
}

bool Player::pressable(std::string_view button) const {
    GameObject* o = find(button);
    if (!o || !o->active_in_hierarchy()) return false;
    auto* b = o->get_component<engine::Button>();
    if (!b || !b->is_active_and_enabled() || !b->interactable) return false;
    auto* layout = o->get_component<engine::RectLayout>();
    if (!layout) return false;
    engine::UiRect r = layout->screen_rect();
    const engine::Screen& s = engine_.screen();
    // Only the centre has to be on the screen, since that is where a tap lands. A button partly
    // over the edge still counts while its centre is inside.
    Vec2 c = r.center();
    return !r.empty() && c.x >= 0 && c.y >= 0 && c.x <= float(s.width_px) &&
           c.y <= float(s.height_px);
}

// Goes to pixels and back, so that UI elements, whose rect exists in pixels only, and world
// objects both come out as world points that drag_to can use.
std::optional<Vec2> Player::touch_point(std::string_view object) const {
    GameObject* o = find(object);
    if (!o) return std::nullopt;
    std::optional<Vec2> px = touch_px(engine_, *o);
    engine::Camera* cam = engine::Camera::main(engine_);
    if (!px || !cam) return std::nullopt;
    return cam->screen_to_world({px->x, px->y, 0}).xy();
}

const std::string& Player::scene() const {
    return engine_.active_scene().name;
}

// The name is looked up now, before any overlay is cleared. The Ref lets tap_object notice if the
// object is destroyed in the meantime.
Routine Player::tap(std::string name) {
    co_await tap_object(engine::Ref<GameObject>(find(name)));
}

namespace {

// What can lie over the game, and the name of its close control somewhere under it.
struct Overlay {
    const char* root;
    const char* close;
};
// The order matters when several are open: clear_overlays takes the first one here whose close
// control is active.
constexpr Overlay kOverlays[] = {
    {"ParentalGate", "close"},           {"SimulatedInterstitial", "close"},
    {"SimulatedRewardedVideo", "close"}, {"houseinterstitial", "closeinterstitial"},
    {"rateUsDB", "closerate"},
};

// The active descendant of that name (the root included), or nullptr.
GameObject* active_descendant(GameObject& root, std::string_view name) {
    // Depth first with an explicit stack. An inactive object is dropped with all that lies below
    // it, so a close button that is still hidden is not found. Children are popped from the back,
    // so of two matching siblings the later one is returned.
    std::vector<engine::Transform*> open{&root.transform()};
    while (!open.empty()) {
        engine::Transform* t = open.back();
        open.pop_back();
        GameObject& o = t->game_object();
        if (!o.active_in_hierarchy()) continue;
        if (o.name() == name) return &o;
        for (engine::Transform* c : t->children()) open.push_back(c);
    }
    return nullptr;
}

}  // namespace

bool Player::overlay_open() const {
    for (const Overlay& o : kOverlays)
        if (GameObject* root = find(o.root); root && root->active_in_hierarchy()) return true;
    return false;
}

Routine Player::clear_overlays(double max_s) {
    // Taken before the ad tour's tap, whose two waits of 1.5 s therefore use up 3 s of the default
    // 15.
    const double end_s = engine_.time().time_s + max_s;
    // On the ad tour the first house interstitial's picture is tapped: the adult's question comes
    // up before any store page (and is closed below, as a child would).
    if (ad_tour && !house_ad_tapped_) {
        GameObject* panel = find("houseinterstitial");
        GameObject* picture = panel && panel->active_in_hierarchy()
                                  ? active_descendant(*panel, "gamepicture")
                                  : nullptr;
        // With the gate already open the tap is left for a later call, as house_ad_tapped_ stays
        // false.
        if (picture && !gate_open()) {
            // Set before the first wait, so the tap is tried once per Player even if the picture
            // is gone by the time the finger would go down.
            house_ad_tapped_ = true;
            const engine::Ref<GameObject> keep(picture);
            co_await engine::wait(1.5);
            if (GameObject* x = keep.get()) {
                if (std::optional<Vec2> px = touch_px(engine_, *x)) {
                    engine::Input& input = engine_.subsystem<engine::Input>();
                    input.pointer_down(*px);
                    co_await engine::next_frame();
                    input.pointer_up();
                }
            }
            co_await engine::wait(1.5);
        }
    }
    while (overlay_open() && engine_.time().time_s < end_s) {
        // Searched anew on every pass, as closing one overlay may leave another open. A root
        // without an active close control is passed over for the next one; if none has any, the
        // pass only waits a frame.
        engine::Ref<GameObject> close;
        for (const Overlay& o : kOverlays)
            if (GameObject* root = find(o.root); root && root->active_in_hierarchy())
                if (GameObject* x = active_descendant(*root, o.close)) {
                    close = x;
                    break;
                }
        if (close) {
            // Straight to the pointer: this is not a gesture of the scene's own.
            GameObject* x = close.get();
            if (std::optional<Vec2> px = touch_px(engine_, *x)) {
                engine::Input& input = engine_.subsystem<engine::Input>();
                input.pointer_down(*px);
                co_await engine::next_frame();
                input.pointer_up();
            }
        }
        co_await engine::next_frame();  // an ad's close button comes after its countdown
    }
}

bool Player::gate_open() const {
    GameObject* gate = find("ParentalGate");
    return gate && gate->active_in_hierarchy();
}

Routine Player::close_gate() {
    GameObject* gate = find("ParentalGate");
    if (!gate) co_return;
    // The close button sits somewhere under the gate's panel.
    std::vector<engine::Transform*> open{&gate->transform()};
    // The walk ends at the first object named "close". If there is none, the Ref stays empty and
    // tap_object sends no touch for it.
    engine::Ref<GameObject> close;
    while (!open.empty() && !close) {
        engine::Transform* t = open.back();
        open.pop_back();
        if (t->game_object().name() == "close") close = &t->game_object();
        for (engine::Transform* c : t->children()) open.push_back(c);
    }
    co_await tap_object(close);
}

Routine Player::tap_object(engine::Ref<GameObject> object) {
    if (clear_overlays_first && overlay_open()) co_await clear_overlays();
    // Read after the overlays are cleared: that can take many frames, in which the object may move
    // or be destroyed.
    GameObject* o = object.get();
    std::optional<Vec2> px = o ? touch_px(engine_, *o) : std::nullopt;
    if (!px) co_return;
    engine::Input& input = engine_.subsystem<engine::Input>();
    // The frame between down and up lets the scene run once with the finger down. The frame after
    // the up lets it react before the caller looks again.
    input.pointer_down(*px);
    co_await engine::next_frame();
    input.pointer_up();
    co_await engine::next_frame();
}

Routine Player::tap_at(Vec2 world, double hold_s) {
    if (clear_overlays_first && overlay_open()) co_await clear_overlays();
    std::optional<Vec2> px = world_px(engine_, world);
    if (!px) co_return;
    engine::Input& input = engine_.subsystem<engine::Input>();
    input.pointer_down(*px);
    co_await engine::next_frame();
    // Comes on top of the frame above, so a hold of 0 still keeps the finger down for one frame.
    if (hold_s > 0) co_await engine::wait(hold_s);
    input.pointer_up();
    co_await engine::next_frame();
}

Routine Player::press(std::string button) {
    co_await tap(std::move(button));
}

// The target's place is read once, before the finger goes down; a target that moves later is not
// followed. Without a target nothing is pressed.
Routine Player::drag(std::string object, std::string target, double seconds) {
    GameObject* t = find(target);
    std::optional<Vec2> to = t ? touch_point(target) : std::nullopt;
    if (!to) co_return;
    co_await drag_to(std::move(object), *to, seconds);
}

Routine Player::drag_to(std::string object, Vec2 to_world, double seconds) {
    GameObject* o = find(object);
    std::optional<Vec2> from = o ? touch_point(object) : std::nullopt;
    if (!from) co_return;
    // About thirty points a second: the default 0.6 s gives 18 steps of 1/30 s. A duration of 0
    // still gives one step, which goes straight to the target.
    const int steps = std::max(1, int(std::lround(seconds * 30)));
    std::vector<Vec2> points;
    points.reserve(std::size_t(steps));
    // Starts at 1 because drag_path itself puts the finger down on the object; the last point, i
    // == steps, is the target.
    for (int i = 1; i <= steps; ++i)
        points.push_back(*from + (to_world - *from) * (float(i) / float(steps)));
    co_await drag_path(std::move(object), std::move(points), seconds / steps);
}

Routine Player::drag_path(std::string object, std::vector<Vec2> points, double step_s) {
    if (clear_overlays_first && overlay_open()) co_await clear_overlays();
    GameObject* o = find(object);
    std::optional<Vec2> from = o ? touch_px(engine_, *o) : std::nullopt;
    if (!from) co_return;
    // Held as a checked reference from the start: the object may go while the finger is down.
    const engine::Ref<GameObject> held(o);
    engine::Input& input = engine_.subsystem<engine::Input>();
    input.pointer_down(*from);
    co_await engine::next_frame();
    for (Vec2 p : points) {
        if (!held) break;  // the scene took it away (destroyed)
        // Each point is projected when its turn comes, so a camera that moves during the drag is
        // taken into account. A point without a pixel is skipped, but its time still passes.
        if (std::optional<Vec2> px = world_px(engine_, p)) input.pointer_move(*px);
        if (step_s > 0)
            co_await engine::wait(step_s);
        else
            co_await engine::next_frame();
    }
    // Also reached by the break above, so the finger does not stay down when the object goes away.
    input.pointer_up();
    co_await engine::next_frame();
}

Routine Player::swipe(Vec2 from_world, Vec2 to_world, double seconds) {
    if (clear_overlays_first && overlay_open()) co_await clear_overlays();
    // Both ends are projected up front and the line is drawn in pixels, so unlike drag_path a
    // swipe keeps its path on the screen if the camera moves.
    std::optional<Vec2> from = world_px(engine_, from_world);
    std::optional<Vec2> to = world_px(engine_, to_world);
    if (!from || !to) co_return;
    engine::Input& input = engine_.subsystem<engine::Input>();
    input.pointer_down(*from);
    co_await engine::next_frame();
    const int steps = std::max(1, int(std::lround(seconds * 30)));
    for (int i = 1; i <= steps; ++i) {
        input.pointer_move(*from + (*to - *from) * (float(i) / float(steps)));
        co_await engine::wait(seconds / steps);
    }
    input.pointer_up();
    co_await engine::next_frame();
}

Routine Player::leave_by(std::string button) {
    // A copy, because scene() returns a reference to the active scene's name and the comparison
    // below needs the old one. The lambda may refer to it, since this routine's frame outlives the
    // wait.
    const std::string from = scene();
    co_await press(std::move(button));
    co_await until([this, &from] { return scene() != from; }, 2);
}

// Exactly limit_s is still in time. The warning is written on every call past the limit, so a
// player should stop at the first true.
bool Player::too_long(double started_s, double limit_s) const {
    if (engine_.time().time_s - started_s <= limit_s) return false;
    engine::log::warn("autoplay: ", scene(), " was not finished in ", limit_s,
                      " s; the player gives up");
    return true;
}

// The condition is tested before the clock: one that already holds costs no frame, and one that
// comes true in the last frame counts as met. timed_out_ is shared by all waits of this Player,
// leave_by included, so read it before the next one.
Routine Player::until(std::function<bool()> pred, double max_s) {
    timed_out_ = false;
    const double end_s = engine_.time().time_s + max_s;
    while (!pred()) {
        if (engine_.time().time_s > end_s) {
            timed_out_ = true;
            co_return;
        }
        co_await engine::next_frame();
    }
}

Routine Player::pause(double seconds) {
    co_await engine::wait(seconds);
}

}  // namespace autoplay
