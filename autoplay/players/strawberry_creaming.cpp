// The scripted player of the strawberry-cake creaming: whichever bowl stands ready beside the
// cake (it carries its drag component and has stopped moving) goes onto the cake; the pours run
// by themselves, and once the next button shows, it is pressed.
#include <string>

#include "autoplay/scene_player.hpp"
#include "platform/tween/keyed.hpp"

namespace autoplay {
namespace {

// The cream bowl, then the grain bowl.
constexpr const char* kBowls[] = {"bowl0", "bowl2"};
// Game seconds after which the player gives up (the scene takes about twenty).
constexpr double kGiveUp_s = 180;

bool bowl_ready(const Player& p, const char* name) {
    const engine::GameObject* b = p.find(name);
    return b && p.has_component(name, "dollbowldrag") &&
           !engine::keyed::running(*b, engine::TweenKind::Move);
}

Routine play_strawberry_creaming(Player& p) {
    const std::string scene = p.scene();
    const double started = p.engine().time().time_s;
    while (p.scene() == scene) {
        if (p.too_long(started, kGiveUp_s)) co_return;
        if (p.pressable("nextbutton")) {
            co_await p.leave_by("nextbutton");
            continue;
        }
        const char* ready = nullptr;
        for (const char* b : kBowls)
            if (bowl_ready(p, b)) ready = b;
        if (!ready) {
            // Sliding in, tipping or pouring: the scene answers by itself.
            co_await p.pause(0.1);
            continue;
        }
        co_await p.drag(ready, "cakeonplate", 0.6);
        // The cake takes the bowl (its drag component goes), or the bowl is back at its place.
        co_await p.until([&] { return !p.has_component(ready, "dollbowldrag"); }, 0.5);
    }
}

}  // namespace

AUTOPLAY_SCENE("strawberycreaming", play_strawberry_creaming);

}  // namespace autoplay
