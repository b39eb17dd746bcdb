// The scripted player of the doll-cake decoration: one of each kind in the order the panels
// unlock (bottom cake, dress, hair, a poured colour, a decoration, a doll top), then the next
// button, twenty bites on the cake, and home.
//
// Each turn it looks at the doll to see what is still missing (a part still hidden, a dress
// without its colour) and what the scene offers (a bottle waiting with its drag member, a
// button that can be pressed), makes that one move and waits for the scene to answer, so it
// finishes from whatever a monkey left behind.
#include <iterator>
#include <string>

#include "autoplay/players/eating.hpp"
#include "autoplay/scene_player.hpp"
#include "platform/core/log.hpp"
#include "platform/render/sprite_renderer.hpp"

namespace autoplay {
namespace {

constexpr const char* kScene = "dolltoping";
// Game seconds after which the player gives up (the whole scene takes about forty).
constexpr double kGiveUp_s = 300;
// How long a landing or a pour may take before the player looks again.
constexpr double kLanding_s = 2;
constexpr double kPour_s = 8;
// Where on the cake the bites go: a loose grid over the cake (world units), the wide cake below
// and the doll's narrow top above y 1.5.
constexpr float kBiteXs[] = {-2.0f, -1.0f, 0.0f, 1.0f, 2.0f};
constexpr float kBiteYs[] = {-3.2f, -2.0f, -0.8f, 0.4f, 1.6f, 2.8f, 3.8f};
constexpr float kNarrowAboveY = 1.5f, kNarrowHalfWidth = 0.8f;

// A part of the doll, and the picture button (and its panel's selection button) that dresses it.
struct Step {
    const char* part;
    const char* selection_button;
    const char* picture_button;
};
constexpr Step kBottom{"bottomcake", "selection1button", "bottombutton2"};
constexpr Step kDress{"dress", "selection2button", "dressbutton3"};
constexpr Step kHair{"hair", "selection3button", "hairbutton2"};
constexpr Step kBottle{"bottledrop", "selection4button", "bottlebutton1"};
constexpr Step kDeco{"dolldecoration", "selection5button", "decobutton2"};
constexpr Step kTop{"dolltop", "selection7button", "topbutton1"};

const engine::SpriteRenderer* sprite(const Player& p, const char* name) {
    const engine::GameObject* o = p.find(name);
    return o ? o->get_component<engine::SpriteRenderer>() : nullptr;
}

// The part shows its chosen picture.
bool dressed(const Player& p, const Step& s) {
    const engine::GameObject* o = p.find(s.part);
    const engine::SpriteRenderer* r = sprite(p, s.part);
    if (!o || !r) return false;
    if (&s == &kBottom) return r->color.a >= 1;
    return o->transform().local_scale().x > 0;
}

// The dress has its colour: the filling is shown and has grown.
bool coloured(const Player& p) {
    const engine::SpriteRenderer* fill = sprite(p, "fillingimage");
    return fill && fill->color.a >= 1 && fill->size.y > 0;
}

bool eating(const Player& p) {
    return p.find("eatworkon") != nullptr;
}

// Opens the step's panel when it is hidden, then presses its picture; waits for the landing.
Routine choose(Player& p, const Step& s) {
    if (!p.find(s.picture_button)) {
        co_await p.press(s.selection_button);
        co_await p.until([&] { return p.find(s.picture_button) != nullptr; }, 0.5);
    }
    if (!p.pressable(s.picture_button)) {
        co_await p.pause(0.1);
        co_return;
    }
    co_await p.press(s.picture_button);
    if (&s != &kBottle) co_await p.until([&] { return dressed(p, s); }, kLanding_s);
}

// The next move of the decoration (or a short pause when the scene offers none now).
Routine decorate(Player& p) {
    // A bottle waiting to be poured goes onto the doll, whatever chose it.
    if (p.has_component("bottledrop", "dollbowldrag")) {
        co_await p.drag_to("bottledrop", {1.01f, 1.79f}, 0.6);
        co_await p.until([&] { return coloured(p) && p.pressable("selection5button"); }, kPour_s);
        co_return;
    }
    for (const Step* s : {&kBottom, &kDress, &kHair}) {
        if (dressed(p, *s)) continue;
        if (!p.pressable(s->selection_button) && !p.find(s->picture_button)) break;
        co_await choose(p, *s);
        co_return;
    }
    if (!coloured(p) && dressed(p, kHair)) {
        co_await choose(p, kBottle);
        co_await p.until([&] { return p.has_component("bottledrop", "dollbowldrag"); }, kLanding_s);
        co_return;
    }
    if (coloured(p) && (!dressed(p, kDeco) || !p.find("nextbutton"))) {
        co_await choose(p, kDeco);
        co_return;
    }
    if (coloured(p) && !dressed(p, kTop)) {
        co_await choose(p, kTop);
        co_return;
    }
    if (p.pressable("nextbutton")) {
        co_await p.press("nextbutton");
        co_await p.until([&] { return eating(p); }, 1);
        co_return;
    }
    co_await p.pause(0.1);
}

// Where bite `turn` goes.
Vec2 bite_at(int turn) {
    Vec2 at{kBiteXs[std::size_t(turn) % std::size(kBiteXs)],
            kBiteYs[(std::size_t(turn) / std::size(kBiteXs)) % std::size(kBiteYs)]};
    if (at.y > kNarrowAboveY) at.x *= kNarrowHalfWidth / 2.0f;
    return at;
}

Routine play_doll_toping(Player& p) {
    const double started = p.engine().time().time_s;
    int turn = 0;
    while (p.scene() == kScene) {
        if (p.too_long(started, kGiveUp_s)) co_return;
        if (eating(p))
            co_await eat(p, turn, bite_at);
        else
            co_await decorate(p);
    }
}

}  // namespace

AUTOPLAY_SCENE("dolltoping", play_doll_toping);

}  // namespace autoplay
