// The scripted player of the jelly mould choice: it picks one of the three moulds (by the game's
// seeded random numbers, so every run of a seed picks the same) and presses its button once the
// button can be pressed; it looks again until the scene has been left.
#include <iterator>
#include <string>

#include "autoplay/scene_player.hpp"
#include "platform/core/log.hpp"

namespace autoplay {
namespace {

constexpr const char* kButtons[] = {"roundbutton", "heartbutton", "starbutton"};

Routine play_jelly_selection(Player& p) {
    const std::string scene = p.scene();
    const std::string button = kButtons[p.engine().random().range(0, int(std::size(kButtons)))];
    while (p.scene() == scene) {
        co_await p.until([&] { return p.pressable(button); }, 10);
        if (p.timed_out()) {
            engine::log::warn("autoplay: the jelly selection offers no '", button, "'");
            co_return;
        }
        co_await p.press(button);
        co_await p.until([&] { return p.scene() != scene; }, 3);
    }
}

}  // namespace

AUTOPLAY_SCENE("jellyselection", play_jelly_selection);

}  // namespace autoplay
