// The scripted players of the shell's scenes: the splash and the loading scene, which go on by
// themselves once nothing lies over them; the main menu's play button; the cake selection.
#include <string>

#include "autoplay/scene_player.hpp"
#include "platform/core/log.hpp"

namespace autoplay {
namespace {

// Game seconds after which the splash or loading player gives up (each goes on after 3 or 5 s).
constexpr double kWaitingGiveUp_s = 60;

// The splash and the loading scene move on by their own timers; the player closes whatever a
// touch may have opened over them (the adult's question, an ad) and waits.
Routine wait_for_the_next_scene(Player& p) {
    const std::string scene = p.scene();
    const double started = p.engine().time().time_s;
    while (p.scene() == scene) {
        if (p.too_long(started, kWaitingGiveUp_s)) co_return;
        if (p.overlay_open()) {
            co_await p.clear_overlays();
            continue;
        }
        co_await p.pause(0.1);
    }
}

Routine play_main_menu(Player& p) {
    const std::string scene = p.scene();
    while (p.scene() == scene) {
        if (p.gate_open()) {
            co_await p.close_gate();
            co_await p.pause(0.2);
            continue;
        }
        // The play button bounces in last; it takes touches as soon as it is there.
        co_await p.until([&] { return p.find("playbutton") != nullptr; }, 10);
        if (p.ad_tour) {
            // The house ads come in from the catalogue: a splash picture or two, the banner.
            co_await p.until([&] { return p.find("splashad") != nullptr; }, 10);
            co_await p.pause(6);
        }
        co_await p.pause(0.5);
        co_await p.tap("playbutton");
        co_await p.until([&] { return p.scene() != scene; }, 3);
    }
}

Routine play_selection(Player& p) {
    const std::string scene = p.scene();
    const std::string button = p.cake + "button";
    while (p.scene() == scene) {
        co_await p.until([&] { return p.pressable(button); }, 10);
        if (p.timed_out()) {
            engine::log::warn("autoplay: the selection offers no '", button, "'");
            co_return;
        }
        co_await p.press(button);
        co_await p.until([&] { return p.scene() != scene; }, 3);
    }
}

}  // namespace

AUTOPLAY_SCENE("splash", wait_for_the_next_scene);
AUTOPLAY_SCENE("LoadingScene", wait_for_the_next_scene);
AUTOPLAY_SCENE("Main MenuE", play_main_menu);
AUTOPLAY_SCENE("selection", play_selection);

}  // namespace autoplay
