// The scripted player of the tree cake's oven: it looks at what the scene offers now and
// makes that move — the next button once it shows; else a tap on the closed door whose box is on;
// else the fir-tree tin dragged into the oven when it can be picked up (it carries its drag
// component, its box is on and it stands still); else a tap on the open door whose box is on; else
// it waits.
#include <string>

#include "autoplay/scene_player.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/tween/keyed.hpp"

namespace autoplay {
namespace {

// Game seconds after which the player gives up (one bake takes under fifteen).
constexpr double kGiveUp_s = 120;

// The object is there and its box takes touches now.
bool box_on(const Player& p, const char* name) {
    const engine::GameObject* o = p.find(name);
    if (!o) return false;
    const auto* box = o->get_component<engine::BoxCollider>();
    return box && box->is_active_and_enabled();
}

// The tin can be carried into the oven now.
bool tin_offered(const Player& p) {
    const engine::GameObject* m = p.find("mould");
    return m && p.has_component("mould", "jellymoulddrag") && box_on(p, "mould") &&
           !engine::keyed::running(*m, engine::TweenKind::Move);
}

Routine play_tree_baking(Player& p) {
    const std::string scene = p.scene();
    const double started = p.engine().time().time_s;
    while (p.scene() == scene) {
        if (p.too_long(started, kGiveUp_s)) co_return;
        if (p.pressable("nextbutton")) {
            co_await p.leave_by("nextbutton");
            continue;
        }
        if (box_on(p, "ovendoor")) {
            co_await p.tap("ovendoor");
            co_await p.until([&] { return !box_on(p, "ovendoor"); }, 0.5);
            continue;
        }
        if (tin_offered(p)) {
            co_await p.drag("mould", "oven", 0.6);
            // The oven takes it (its drag component goes), or it is back where it was.
            co_await p.until([&] { return !p.has_component("mould", "jellymoulddrag"); }, 0.5);
            continue;
        }
        if (box_on(p, "ovendooropen")) {
            co_await p.tap("ovendooropen");
            co_await p.until([&] { return !box_on(p, "ovendooropen"); }, 0.5);
            continue;
        }
        co_await p.pause(0.1);
    }
}

}  // namespace

AUTOPLAY_SCENE("treebaking", play_tree_baking);

}  // namespace autoplay
