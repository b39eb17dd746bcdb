// The scripted player of the strawberry-cake decoration: a cream jar poured onto the cake, the
// sprinkles panel opened, one shaker of sprinkles poured, the next button, twenty bites on the
// cake, and home.
//
// Each turn it looks at what the scene offers now (the eating layer, the next button, a sprinkle
// button that can be pressed, the button that opens the sprinkles, a jar that carries its drag
// member with its box on), makes that one move and waits for the scene to answer, so it finishes
// from whatever a monkey left behind.
#include <iterator>
#include <string>

#include "autoplay/players/eating.hpp"
#include "autoplay/scene_player.hpp"
#include "platform/physics/box_collider.hpp"

namespace autoplay {
namespace {

constexpr const char* kScene = "strawberytopping";
// Game seconds after which the player gives up (the whole scene takes about twenty).
constexpr double kGiveUp_s = 300;
// A jar pour (tip, 2 s of cream, the way back) and a sprinkle pour (1 s flight, 3 s of rain)
// take under four seconds; the player looks again after these at the latest.
constexpr double kJarPour_s = 5;
constexpr double kSprinklePour_s = 6;
constexpr const char* kJars[] = {"jar1", "jar2", "jar3", "jar4"};
constexpr const char* kSprinkleButtons[] = {"sprinklebutton1", "sprinklebutton2", "sprinklebutton3",
                                            "sprinklebutton4"};
// An empty spot of the scene (on the controller's touch area only): a tap there is a touch step.
constexpr Vec2 kEmptySpot{-3.5f, 3.6f};
// Where the bites go: a loose grid over the cake (world units).
constexpr float kBiteXs[] = {-1.8f, -0.9f, 0.0f, 0.9f, 1.8f};
constexpr float kBiteYs[] = {-2.4f, -1.5f, -0.6f, 0.3f};

bool eating(const Player& p) {
    return p.find("eatwork") != nullptr;
}

// A jar the player can pick up now (its drag member is there and its box takes touches).
const char* jar_offered(const Player& p) {
    for (const char* jar : kJars) {
        if (!p.has_component(jar, "strawberybowldrag")) continue;
        const auto* box = p.find(jar)->get_component<engine::BoxCollider>();
        if (box && box->is_active_and_enabled()) return jar;
    }
    return nullptr;
}

const char* sprinkle_button(const Player& p, int turn) {
    for (std::size_t i = 0; i < std::size(kSprinkleButtons); ++i) {
        const char* b = kSprinkleButtons[(std::size_t(turn) + i) % std::size(kSprinkleButtons)];
        if (p.pressable(b)) return b;
    }
    return nullptr;
}

// The next move of the decoration (or a short pause when the scene offers none now).
Routine decorate(Player& p, int turn) {
    if (p.pressable("nextbutton")) {
        co_await p.press("nextbutton");
        co_await p.until([&] { return eating(p); }, 1);
        co_return;
    }
    if (p.find("selection2")) {
        if (const char* b = sprinkle_button(p, turn)) {
            co_await p.press(b);
            co_await p.until([&] { return p.pressable("nextbutton"); }, kSprinklePour_s);
            co_return;
        }
        // The buttons are off: a pour runs, or a bottle choice waits for a touch step.
        co_await p.until([&] { return sprinkle_button(p, turn) || p.pressable("nextbutton"); },
                         kSprinklePour_s);
        if (p.timed_out()) co_await p.tap_at(kEmptySpot);
        co_return;
    }
    if (p.pressable("selection2buton")) {
        co_await p.press("selection2buton");
        co_await p.until([&] { return p.find("selection2") != nullptr; }, 0.5);
        co_return;
    }
    if (const char* jar = jar_offered(p)) {
        co_await p.drag(jar, "strawberycake", 0.6);
        co_await p.until([&] { return p.pressable("selection2buton"); }, kJarPour_s);
        co_return;
    }
    co_await p.pause(0.1);
}

// Where bite `turn` goes.
Vec2 bite_at(int turn) {
    const std::size_t k = std::size_t(turn);
    return Vec2{kBiteXs[k % std::size(kBiteXs)],
                kBiteYs[(k / std::size(kBiteXs)) % std::size(kBiteYs)]};
}

Routine play_strawberry_toping(Player& p) {
    const double started = p.engine().time().time_s;
    int turn = 0;
    while (p.scene() == kScene) {
        if (p.too_long(started, kGiveUp_s)) co_return;
        if (eating(p))
            co_await eat(p, turn, bite_at);
        else
            co_await decorate(p, turn++);
    }
}

}  // namespace

AUTOPLAY_SCENE("strawberytopping", play_strawberry_toping);

}  // namespace autoplay
