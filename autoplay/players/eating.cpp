#include "autoplay/players/eating.hpp"

#include <utility>

namespace autoplay {
namespace {

// Bites after which the end buttons show; past twice that, the player eats again.
constexpr int kEndButtonsAt = 20;
// How long a bite may take to show before the player looks again.
constexpr double kBiteShows_s = 0.2;

}  // namespace

int bites(const Player& p) {
    const engine::GameObject* c = p.find("Container");
    return c ? c->transform().child_count() : 0;
}

Routine eat(Player& p, int& turn, std::function<Vec2(int)> where) {
    if (p.pressable("home")) {
        co_await p.leave_by("home");
        co_return;
    }
    if (bites(p) > 2 * kEndButtonsAt && p.pressable("eateagian")) {
        co_await p.press("eateagian");
        co_return;
    }
    const int before = bites(p);
    const Vec2 at = where(turn++);
    co_await p.tap_at(at);
    co_await p.until([&] { return bites(p) != before; }, kBiteShows_s);
}

}  // namespace autoplay
