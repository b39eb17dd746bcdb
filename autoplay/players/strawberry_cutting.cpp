// The scripted player of the strawberry-cake cutting: once the knife has slid in and can be
// dragged, it goes onto the cake; the cut then runs by itself, and once the next button shows,
// it is pressed.
#include <string>

#include "autoplay/scene_player.hpp"
#include "platform/tween/keyed.hpp"

namespace autoplay {
namespace {

// Game seconds after which the player gives up (the scene takes about eleven).
constexpr double kGiveUp_s = 120;

// The knife can be picked up: it carries its drag component and has stopped sliding.
bool knife_ready(const Player& p) {
    const engine::GameObject* k = p.find("knife01");
    return k && p.has_component("knife01", "dollbowldrag") &&
           !engine::keyed::running(*k, engine::TweenKind::Move);
}

Routine play_strawberry_cutting(Player& p) {
    const std::string scene = p.scene();
    const double started = p.engine().time().time_s;
    while (p.scene() == scene) {
        if (p.too_long(started, kGiveUp_s)) co_return;
        if (p.pressable("nextbutton")) {
            co_await p.leave_by("nextbutton");
            continue;
        }
        if (!knife_ready(p)) {
            // Sliding in, or cutting: the scene answers by itself.
            co_await p.pause(0.1);
            continue;
        }
        co_await p.drag("knife01", "cakeonplate", 0.6);
        // The cake takes the knife (its drag component goes), or the knife is back at its place.
        co_await p.until([&] { return !p.has_component("knife01", "dollbowldrag"); }, 0.5);
    }
}

}  // namespace

AUTOPLAY_SCENE("strawberycakecutting", play_strawberry_cutting);

}  // namespace autoplay
