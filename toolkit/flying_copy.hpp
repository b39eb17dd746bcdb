#pragma once
// The copy of a chosen decoration that flies from the finger onto the cake: the decoration
// steps (the doll's, the tree's and the jelly's shapes, every sprinkle bottle) make it from their
// template, may dress it further, and send it off.
//
//   GameObject& copy = toolkit::make_flying_copy(*template_obj, touch, picture, 100, who);
//   toolkit::fly_copy(copy, target, /*grows=*/true, [self] { if (auto* me = self.get())
//   me->landed(); });
//
// The copy jumps once (power 1.5) in one second, growing to full size on the way (ease out-back)
// when asked, calls `landed` as it lands, and is gone as it lands.
#include <functional>
#include <string_view>

#include "platform/core/asset_ref.hpp"
#include "platform/core/math.hpp"

namespace engine {
class GameObject;
}

namespace toolkit {

// How long the flight takes, and how high the copy jumps.
inline constexpr double kFlight_s = 1;
inline constexpr float kFlightJumpPower = 1.5f;

// A copy of `original`, switched on, unturned, at `from` (z 0), showing `picture` (when it names
// one; else the template's) at drawing order `order`.
engine::GameObject& make_flying_copy(engine::GameObject& original, engine::Vec3 from,
                                     const engine::Picture& picture, int order,
                                     std::string_view who);
// Sends the copy to `to`; see the top of this file.
void fly_copy(engine::GameObject& copy, engine::Vec3 to, bool grows, std::function<void()> landed);

}  // namespace toolkit
