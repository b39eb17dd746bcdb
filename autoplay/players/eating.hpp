#pragma once
// The eating layer every decoration ends in, as the players of the decorations play it: a bite
// where the cake is, until the end buttons show; once past twice the bites that bring them, eat
// again (so that is played too); then home.
//
//   co_await eat(p, turn, [](int turn) { return Vec2{...}; });  // where bite `turn` goes
#include <functional>

#include "autoplay/scene_player.hpp"

namespace autoplay {

// The bites on the cake so far (the children of the eating layer's "Container").
int bites(const Player& p);

// One move of eating: leaves by "home" when it shows, presses "eateagian" once the cake has had
// enough bites, else bites at `where(turn)` (world units) and waits a moment for the bite to
// show. `turn` counts the bites tried.
Routine eat(Player& p, int& turn, std::function<Vec2(int)> where);

}  // namespace autoplay
