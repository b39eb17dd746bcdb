// The scripted player of the jelly moulding: once the mould stands still in view and the bowl can
// be dragged (its jellymouldboweldrag is on and its box takes touches), the bowl goes onto the
// mould; once the next button shows, it is pressed. Between those the scene answers by itself
// (the slides, the pour).
#include <string>

#include "autoplay/scene_player.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/tween/keyed.hpp"

namespace autoplay {
namespace {

constexpr const char* kBowl = "jellybowl";
constexpr const char* kDrag = "jellymouldboweldrag";
// How much of the world the narrowest screen shows (4:3).
constexpr float kViewHalfWidth = 6.5f;
constexpr float kViewHalfHeight = 5;
// Game seconds after which the player gives up (the pour itself takes about eight).
constexpr double kGiveUp_s = 120;

bool standing_in_view(const engine::GameObject* o) {
    if (!o || engine::keyed::running(*o, engine::TweenKind::Move)) return false;
    const Vec3 at = o->transform().position();
    return at.x > -kViewHalfWidth && at.x < kViewHalfWidth && at.y > -kViewHalfHeight &&
           at.y < kViewHalfHeight;
}

// The bowl can be picked up and carried now.
bool bowl_offered(const Player& p) {
    const engine::GameObject* b = p.find(kBowl);
    if (!b || !p.has_component(kBowl, kDrag) || !standing_in_view(b)) return false;
    const auto* box = b->get_component<engine::BoxCollider>();
    return box && box->is_active_and_enabled();
}

Routine play_jelly_moulding(Player& p) {
    const std::string scene = p.scene();
    const double started = p.engine().time().time_s;
    while (p.scene() == scene) {
        if (p.too_long(started, kGiveUp_s)) co_return;
        if (p.pressable("necxtbut")) {
            co_await p.leave_by("necxtbut");
            continue;
        }
        if (!bowl_offered(p) || !standing_in_view(p.find("mould"))) {
            co_await p.pause(0.1);
            continue;
        }
        co_await p.drag(kBowl, "mould", 0.6);
        // The mould takes the bowl (its drag component goes), or the bowl is back above it.
        co_await p.until([&] { return !p.has_component(kBowl, kDrag); }, 0.5);
    }
}

}  // namespace

AUTOPLAY_SCENE("jellycakemoulding", play_jelly_moulding);

}  // namespace autoplay
