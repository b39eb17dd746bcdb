// The scripted player of the tree-cake decoration: a jar of cream poured onto the tree, a shape,
// a bottle of sprinkles, then the next button, twenty bites on the cake, and home.
//
// Each turn it looks at what the scene shows now (which stage's panel is open, whether the tree
// has its cream, a shape and sprinkles, which jar carries its drag member, which button can be
// pressed), makes that one move and waits for the scene to answer, so it finishes from whatever
// a monkey left behind.
#include <iterator>
#include <string>

#include "autoplay/players/eating.hpp"
#include "autoplay/scene_player.hpp"
#include "platform/core/log.hpp"
#include "platform/render/sprite_renderer.hpp"

namespace autoplay {
namespace {

constexpr const char* kScene = "treetoping";
// Game seconds after which the player gives up (the whole scene takes about forty).
constexpr double kGiveUp_s = 300;
// How long a pour or a landing may take before the player looks again.
constexpr double kJarPour_s = 8;
constexpr double kSprinklePour_s = 6;
constexpr double kLanding_s = 2;
// The jar it pours (the pink one) and the shape and bottle it takes.
constexpr const char* kJars[] = {"jar2", "jar1", "jar3", "jar4"};
constexpr const char* kShapeButton = "shapebutton1";
constexpr const char* kBottleButton = "sprinklebutton1";
// Where on the tree the bites go: rows across the cone (world units), each as wide as the tree
// is there.
constexpr float kTreeX = -0.3f, kTreeBaseY = -3.6f, kTipY = 0.6f, kBaseHalfWidth = 2.0f;
constexpr int kRows = 6, kPerRow = 5;

const engine::SpriteRenderer* sprite(const Player& p, const char* name) {
    const engine::GameObject* o = p.find(name);
    return o ? o->get_component<engine::SpriteRenderer>() : nullptr;
}

// The tree has the cream of a finished pour.
bool creamed(const Player& p) {
    const engine::GameObject* top = p.find("cakecream");
    const engine::SpriteRenderer* s = sprite(p, "cakecream");
    return top && s && s->color.a >= 1 && top->transform().local_scale().x >= 1;
}

// The tree shows a shape.
bool shaped(const Player& p) {
    const engine::SpriteRenderer* s = sprite(p, "shapetree");
    return s && s->color.a >= 1;
}

bool eating(const Player& p) {
    return p.find("eatwork") != nullptr;
}

// The jars' stage: pour one until the tree has its cream, then on to the shapes.
Routine jars(Player& p) {
    if (creamed(p) && p.pressable("jarsnext")) {
        co_await p.press("jarsnext");
        co_await p.until([&] { return p.find("shapespanel") != nullptr; }, 1);
        co_return;
    }
    for (const char* jar : kJars) {
        if (!p.has_component(jar, "treebowldrag")) continue;
        co_await p.drag(jar, "treecake");
        co_await p.until([&] { return creamed(p) && p.pressable("jarsnext"); }, kJarPour_s);
        co_return;
    }
    // A pour runs (the jars are locked): look again.
    co_await p.pause(0.1);
}

Routine shapes(Player& p) {
    if (shaped(p) && p.pressable("shapesnext")) {
        co_await p.press("shapesnext");
        co_await p.until([&] { return p.find("sprinklespanel") != nullptr; }, 1);
        co_return;
    }
    if (p.pressable(kShapeButton)) {
        co_await p.press(kShapeButton);
        co_await p.until([&] { return shaped(p); }, kLanding_s);
        co_return;
    }
    co_await p.pause(0.1);
}

Routine sprinkles(Player& p) {
    if (p.pressable("next3button") && p.pressable(kBottleButton)) {
        co_await p.press("next3button");
        co_await p.until([&] { return eating(p); }, 1);
        co_return;
    }
    if (p.pressable(kBottleButton)) {
        co_await p.press(kBottleButton);
        co_await p.until([&] { return p.pressable("next3button") && p.pressable(kBottleButton); },
                         kSprinklePour_s);
        co_return;
    }
    // A pour runs (the buttons are off): look again.
    co_await p.pause(0.1);
}

// Where bite `turn` goes.
Vec2 bite_at(int turn) {
    const int row = (turn / kPerRow) % kRows, column = turn % kPerRow;
    const float y = kTreeBaseY + (kTipY - kTreeBaseY) * float(row) / float(kRows - 1);
    const float half = kBaseHalfWidth * (kTipY + 0.4f - y) / (kTipY + 0.4f - kTreeBaseY);
    return Vec2{kTreeX - half + 2 * half * float(column) / float(kPerRow - 1), y};
}

Routine play_tree_toping(Player& p) {
    const double started = p.engine().time().time_s;
    int turn = 0;
    while (p.scene() == kScene) {
        if (p.too_long(started, kGiveUp_s)) co_return;
        if (eating(p))
            co_await eat(p, turn, bite_at);
        else if (p.find("sprinklespanel"))
            co_await sprinkles(p);
        else if (p.find("shapespanel"))
            co_await shapes(p);
        else
            co_await jars(p);
    }
}

}  // namespace

AUTOPLAY_SCENE("treetoping", play_tree_toping);

}  // namespace autoplay
