// The scripted player of the jelly-cake decoration: a jelly shape, a cream on top, a bottle of
// sprinkles, then the next button, twenty bites on the jelly, and home.
//
// Each turn it looks at what the scene shows now (whether the jelly has its shape, its cream and
// its sprinkles, which panel is open, which button can be pressed), makes that one move and
// waits for the scene to answer, so it finishes from whatever a monkey left behind.
#include <iterator>
#include <string>

#include "autoplay/players/eating.hpp"
#include "autoplay/scene_player.hpp"
#include "platform/render/sprite_renderer.hpp"

namespace autoplay {
namespace {

constexpr const char* kScene = "jellycaketopping";
// Game seconds after which the player gives up (the whole scene takes about thirty).
constexpr double kGiveUp_s = 300;
// A landing takes 1 s, a sprinkle pour 1 s of flight and 3 s of rain.
constexpr double kLanding_s = 2;
constexpr double kSprinklePour_s = 6;
// The shape, cream and bottle it takes (the striped jelly, the pink cream, the star shaker).
constexpr const char* kShapeButton = "shapebutton5";
constexpr const char* kCreamButton = "creambutton2";
constexpr const char* kSprinkleButtons[] = {"sprinklebutton2", "sprinklebutton1", "sprinklebutton3",
                                            "sprinklebutton4"};
constexpr int kSprinklePlaces = 14;
// Where the bites go: a loose grid over the jelly (world units).
constexpr float kBiteXs[] = {-1.2f, -0.6f, 0.0f, 0.6f, 1.2f};
constexpr float kBiteYs[] = {-2.4f, -1.7f, -1.0f, -0.3f};
constexpr float kJellyX = 0.09f;

const engine::SpriteRenderer* sprite(const Player& p, const std::string& name) {
    const engine::GameObject* o = p.find(name);
    return o ? o->get_component<engine::SpriteRenderer>() : nullptr;
}

// The jelly shows a chosen shape.
bool shaped(const Player& p) {
    const engine::SpriteRenderer* s = sprite(p, "shape1origin");
    return s && s->color.a >= 1 && p.find("shape1origin")->transform().local_scale().x >= 1;
}

// The jelly carries a cream.
bool creamed(const Player& p) {
    const engine::GameObject* cream = p.find("shape1originup");
    return cream && cream->transform().local_scale().x >= 1;
}

// Sprinkles show on the jelly.
bool sprinkled(const Player& p) {
    for (int n = 1; n <= kSprinklePlaces; ++n) {
        const engine::SpriteRenderer* s = sprite(p, "sprinkle" + std::to_string(n));
        if (s && s->color.a > 0) return true;
    }
    return false;
}

bool eating(const Player& p) {
    return p.find("eatworkon") != nullptr;
}

const char* sprinkle_button(const Player& p) {
    for (const char* b : kSprinkleButtons)
        if (p.pressable(b)) return b;
    return nullptr;
}

// A pour ends with the panel row and the next button up, and the shakers pressable again.
bool pour_over(const Player& p) {
    return p.pressable("nextbutton") && p.find("selectionpannel") != nullptr;
}

// Opens the panel by its button in the row. When the row is away (the sprinkle panel is open),
// a pour brings it back.
Routine open_panel(Player& p, const char* row_button, const char* panel) {
    if (p.pressable(row_button)) {
        co_await p.press(row_button);
        co_await p.until([&] { return p.find(panel) != nullptr; }, 1);
        co_return;
    }
    if (const char* b = sprinkle_button(p)) {
        co_await p.press(b);
        co_await p.until([&] { return pour_over(p); }, kSprinklePour_s);
        co_return;
    }
    // A pour runs (the shakers are off) or a copy is flying: look again.
    co_await p.pause(0.1);
}

Routine choose(Player& p, const char* button, bool (*done)(const Player&), const char* row_button,
               const char* panel) {
    if (p.pressable(button)) {
        co_await p.press(button);
        co_await p.until([&] { return done(p); }, kLanding_s);
        co_return;
    }
    co_await open_panel(p, row_button, panel);
}

Routine sprinkle(Player& p) {
    if (const char* b = sprinkle_button(p)) {
        co_await p.press(b);
        co_await p.until([&] { return sprinkled(p) && pour_over(p); }, kSprinklePour_s);
        co_return;
    }
    co_await open_panel(p, "selection3button", "selection3");
}

// Where bite `turn` goes.
Vec2 bite_at(int turn) {
    const std::size_t k = std::size_t(turn);
    return Vec2{kJellyX + kBiteXs[k % std::size(kBiteXs)],
                kBiteYs[(k / std::size(kBiteXs)) % std::size(kBiteYs)]};
}

Routine play_jelly_toping(Player& p) {
    const double started = p.engine().time().time_s;
    int turn = 0;
    while (p.scene() == kScene) {
        if (p.too_long(started, kGiveUp_s)) co_return;
        if (eating(p)) {
            co_await eat(p, turn, bite_at);
        } else if (!shaped(p)) {
            co_await choose(p, kShapeButton, shaped, "selection1button", "selection1");
        } else if (!creamed(p)) {
            co_await choose(p, kCreamButton, creamed, "selection2button", "selection2");
        } else if (sprinkled(p) && pour_over(p)) {
            co_await p.press("nextbutton");
            co_await p.until([&] { return eating(p); }, 1);
        } else {
            co_await sprinkle(p);
        }
    }
}

}  // namespace

AUTOPLAY_SCENE("jellycaketopping", play_jelly_toping);

}  // namespace autoplay
