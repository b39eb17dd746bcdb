// The scripted player of the ovens and the freezer that take one mould (the strawberry, tree and
// jelly cakes): it looks at what the scene offers now and makes that move — the next button once
// it shows; else a tap on the closed door whose box is on; else the mould dragged in when it can
// be picked up (it carries its drag component, its box is on and it stands still); else a tap on
// the open door whose box is on; else it waits.
#include <string>
#include <string_view>

#include "autoplay/scene_player.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/tween/keyed.hpp"

namespace autoplay {
namespace {

// What differs from scene to scene: the names of the doors and of what the mould goes into.
struct OvenScene {
    std::string_view scene;
    const char* closed_door;
    const char* open_door;
    const char* inside;
};
constexpr OvenScene kScenes[] = {
    {"strawberybaking", "ovendoor", "ovendooropen", "oven"},
    {"treebaking", "ovendoor", "ovendooropen", "oven"},
    {"jellyfreez", "freezerdoor", "freezerdooropen", "freezer"},
};
constexpr const char* kMouldDrag = "jellymoulddrag";
// Game seconds after which the player gives up (one bake takes under fifteen).
constexpr double kGiveUp_s = 120;

// The object is there and its box takes touches now.
bool box_on(const Player& p, const char* name) {
    const engine::GameObject* o = p.find(name);
    if (!o) return false;
    const auto* box = o->get_component<engine::BoxCollider>();
    return box && box->is_active_and_enabled();
}

// The mould can be carried in now.
bool mould_offered(const Player& p) {
    const engine::GameObject* m = p.find("mould");
    return m && p.has_component("mould", kMouldDrag) && box_on(p, "mould") &&
           !engine::keyed::running(*m, engine::TweenKind::Move);
}

Routine play_one_mould_oven(Player& p) {
    const std::string scene = p.scene();
    const OvenScene* row = &kScenes[0];
    for (const OvenScene& s : kScenes)
        if (s.scene == scene) row = &s;
    const double started = p.engine().time().time_s;
    while (p.scene() == scene) {
        if (p.too_long(started, kGiveUp_s)) co_return;
        if (p.pressable("nextbutton")) {
            co_await p.leave_by("nextbutton");
            continue;
        }
        if (box_on(p, row->closed_door)) {
            co_await p.tap(row->closed_door);
            co_await p.until([&] { return !box_on(p, row->closed_door); }, 0.5);
            continue;
        }
        if (mould_offered(p)) {
            co_await p.drag("mould", row->inside, 0.6);
            // It is taken in (its drag component goes), or it is back where it was.
            co_await p.until([&] { return !p.has_component("mould", kMouldDrag); }, 0.5);
            continue;
        }
        if (box_on(p, row->open_door)) {
            co_await p.tap(row->open_door);
            co_await p.until([&] { return !box_on(p, row->open_door); }, 0.5);
            continue;
        }
        co_await p.pause(0.1);
    }
}

}  // namespace

AUTOPLAY_SCENE("strawberybaking", play_one_mould_oven);
AUTOPLAY_SCENE("treebaking", play_one_mould_oven);
AUTOPLAY_SCENE("jellyfreez", play_one_mould_oven);

}  // namespace autoplay
