// The scripted players of the shop and the mixing bowl: each item that is offered goes where it
// belongs (the cart, the bowl; the flour spoon to the bag first), then the next button.
#include <string>

#include "autoplay/scene_player.hpp"
#include "platform/core/log.hpp"
#include "platform/tween/keyed.hpp"
#include "toolkit/step_counters.hpp"

namespace autoplay {
namespace {

using toolkit::StepCounters;

std::string item(int n) {
    return "item" + std::to_string(n);
}

// The item carries its drag member and stands still (not sliding in, not going back).
bool offered(Player& p, const std::string& name, const char* drag) {
    engine::GameObject* o = p.find(name);
    return o && p.has_component(name, drag) && !engine::keyed::running(*o, engine::TweenKind::Move);
}

Routine play_shop(Player& p) {
    const std::string scene = p.scene();
    while (p.scene() == scene) {
        if (p.pressable("nextbuton")) {
            co_await p.leave_by("nextbuton");
            continue;
        }
        if (p.ad_tour && p.pressable("skipbutton")) {
            // The video plays; closed after its countdown, its reward skips the shopping.
            co_await p.press("skipbutton");
            co_await p.pause(1);
            co_await p.clear_overlays(20);
            co_await p.until([&] { return p.scene() != scene; }, 3);
            continue;
        }
        const int n = StepCounters::shop_itemcounter;
        const std::string now = item(n);
        if (!offered(p, now, "shopdrag")) {
            co_await p.pause(0.1);
            continue;
        }
        co_await p.drag(now, "cartbasket", 0.5);
        co_await p.until([&] { return StepCounters::shop_itemcounter != n; }, 3);
    }
}

Routine play_mixing(Player& p) {
    const std::string scene = p.scene();
    while (p.scene() == scene) {
        if (p.pressable("nextbutton")) {
            co_await p.leave_by("nextbutton");
            continue;
        }
        const int n = StepCounters::mixing_counter;
        const std::string now = item(n);
        if (!offered(p, now, "Dragcakemixing")) {
            co_await p.pause(0.1);
            continue;
        }
        // The flour spoon goes to the bag first whenever it is empty.
        engine::GameObject* flour = p.find("spoonflour");
        const bool empty_spoon =
            n == 1 && flour && flour->transform().local_scale().x <= 0 && p.find("flourbag");
        co_await p.drag(now, empty_spoon ? "flourbag" : "bowl0", 0.6);
        co_await p.until(
            [&] { return StepCounters::mixing_counter != n || !offered(p, now, "Dragcakemixing"); },
            3);
        co_await p.pause(0.1);
    }
}

}  // namespace

AUTOPLAY_SCENE("Shop", play_shop);
AUTOPLAY_SCENE("mixing", play_mixing);

}  // namespace autoplay
