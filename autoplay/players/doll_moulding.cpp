// The scripted player of the doll-cake moulding: whenever the bowl can be dragged and a mould
// stands ready in view, the bowl goes onto that mould; once the next button shows, it is pressed.
#include <string>

#include "autoplay/scene_player.hpp"
#include "platform/core/log.hpp"
#include "platform/tween/keyed.hpp"

namespace autoplay {
namespace {

// The moulds the scene can offer, and how much of the world the narrowest screen shows.
constexpr const char* kMoulds[] = {"mould1", "mould2", "mould3", "mould4"};
constexpr float kViewHalfWidth = 6.5f;
constexpr float kViewHalfHeight = 5;
// Game seconds after which the player gives up (three pours take about twenty).
constexpr double kGiveUp_s = 240;

// A mould in view that stands still: not sliding in, not about to leave (a leaving mould has
// its move waiting or running).
std::string ready_mould(const Player& p) {
    for (const char* name : kMoulds) {
        const engine::GameObject* m = p.find(name);
        if (!m || engine::keyed::running(*m, engine::TweenKind::Move)) continue;
        const Vec3 at = m->transform().position();
        if (at.x > -kViewHalfWidth && at.x < kViewHalfWidth && at.y > -kViewHalfHeight &&
            at.y < kViewHalfHeight)
            return name;
    }
    return {};
}

Routine play_doll_moulding(Player& p) {
    const std::string scene = p.scene();
    const double started = p.engine().time().time_s;
    while (p.scene() == scene) {
        if (p.too_long(started, kGiveUp_s)) co_return;
        if (p.pressable("nextbu")) {
            co_await p.leave_by("nextbu");
            continue;
        }
        const std::string mould = p.has_component("bowl0", "dollbowldrag") ? ready_mould(p) : "";
        if (mould.empty()) {
            co_await p.pause(0.1);
            continue;
        }
        co_await p.drag("bowl0", mould, 0.6);
        // The mould takes the bowl (its drag component goes), or the bowl is back home.
        co_await p.until([&] { return !p.has_component("bowl0", "dollbowldrag"); }, 0.5);
    }
}

}  // namespace

AUTOPLAY_SCENE("DollMoulding", play_doll_moulding);

}  // namespace autoplay
