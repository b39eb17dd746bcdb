// The scripted player of the one-mould pours (the strawberry and tree cakes): once the mould
// stands still in view and the bowl can be dragged, the bowl goes onto the mould (the strawberry
// bowl's first touch also opens the mould to it; the tree bowl gets its drag component only once
// the mould comes); once the next button shows, it is pressed. Which drag component the bowl
// carries is the scene author's choice (either strawberry pour takes its own), so the player
// looks at the bowl, not at the scene's name.
#include <string>

#include "autoplay/scene_player.hpp"
#include "platform/tween/keyed.hpp"

namespace autoplay {
namespace {

// The drag components a bowl of batter may carry.
constexpr const char* kBowlDrags[] = {"strawberybowldragnew", "dollbowldrag"};

// How much of the world the narrowest screen shows (4:3).
constexpr float kViewHalfWidth = 6.5f;
constexpr float kViewHalfHeight = 5;
// Game seconds after which the player gives up (the slowest pour itself takes thirteen).
constexpr double kGiveUp_s = 120;

// The mould has slid in: in view and not moving.
bool mould_ready(const Player& p) {
    const engine::GameObject* m = p.find("mould");
    if (!m || engine::keyed::running(*m, engine::TweenKind::Move)) return false;
    const Vec3 at = m->transform().position();
    return at.x > -kViewHalfWidth && at.x < kViewHalfWidth && at.y > -kViewHalfHeight &&
           at.y < kViewHalfHeight;
}

Routine play_one_mould_pour(Player& p) {
    const std::string scene = p.scene();
    const double started = p.engine().time().time_s;
    while (p.scene() == scene) {
        if (p.too_long(started, kGiveUp_s)) co_return;
        if (p.pressable("necxtbut")) {
            co_await p.leave_by("necxtbut");
            continue;
        }
        const char* drag = nullptr;
        for (const char* d : kBowlDrags)
            if (p.has_component("bowl0", d)) drag = d;
        if (!drag || !mould_ready(p)) {
            // Sliding in, or pouring: the scene answers by itself.
            co_await p.pause(0.1);
            continue;
        }
        co_await p.drag("bowl0", "mould", 0.6);
        // The mould takes the bowl (its drag component goes), or the bowl is back home.
        co_await p.until([&] { return !p.has_component("bowl0", drag); }, 0.5);
    }
}

}  // namespace

AUTOPLAY_SCENE("strawberycakemoulding", play_one_mould_pour);
AUTOPLAY_SCENE("treecakemoulding", play_one_mould_pour);

}  // namespace autoplay
