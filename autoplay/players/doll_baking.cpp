// The scripted player of the doll cake's oven: it looks at what the scene offers now and makes
// that move — the next button once it shows; else a tap on the closed door whose box is on; else
// the mould that can be picked up (it carries its drag component, its box is on and it stands
// still) dragged into the oven; else a tap on the open door whose box is on; else it waits.
#include <string>

#include "autoplay/scene_player.hpp"
#include "platform/core/log.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/tween/keyed.hpp"

namespace autoplay {
namespace {

constexpr const char* kMoulds[] = {"mould1", "mould2", "mould3", "mould4"};
// Game seconds after which the player gives up (three bakes take under a minute).
constexpr double kGiveUp_s = 240;

// The object is there and its box takes touches now.
bool box_on(const Player& p, const char* name) {
    const engine::GameObject* o = p.find(name);
    if (!o) return false;
    const auto* box = o->get_component<engine::BoxCollider>();
    return box && box->is_active_and_enabled();
}

// The mould a finger can carry into the oven now, or "".
std::string mould_to_carry(const Player& p) {
    for (const char* name : kMoulds) {
        const engine::GameObject* m = p.find(name);
        if (m && p.has_component(name, "dollmoulddrag") && box_on(p, name) &&
            !engine::keyed::running(*m, engine::TweenKind::Move))
            return name;
    }
    return {};
}

Routine play_doll_baking(Player& p) {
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
        if (const std::string mould = mould_to_carry(p); !mould.empty()) {
            co_await p.drag(mould, "oven", 0.6);
            // The oven takes it (its drag component goes), or it is back where it was.
            co_await p.until([&] { return !p.has_component(mould, "dollmoulddrag"); }, 0.5);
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

AUTOPLAY_SCENE("dollbaking", play_doll_baking);

}  // namespace autoplay
