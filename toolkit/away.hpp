#pragma once
// Sending things out of view on every screen shape. The steps authored their away points for a
// 16:9 screen ((10, -5) for the mixer, (5, -5.13) for a piping bag); a 20:9 phone, or a 4:3 tablet
// whose view is taller, still showed part of them there. away_point keeps the authored direction
// and goes on until the whole object is past the largest view any landscape screen shows.
#include "platform/core/engine.hpp"
#include "platform/core/math.hpp"

namespace toolkit {

// Half the width and the height of the largest view, around the camera, in world units: a 20:9
// phone with a banner keeping its strip is about 2.5:1 at 10 high (12.7 wide each way), a 4:3
// tablet 13.34 high at 17.78 wide; both with room to spare.
inline constexpr engine::Vec2 kLargestHalfView{13.5f, 7.5f};

// Where to send `o` so that no screen shows any of it: `authored` itself when that is far enough,
// else the point on the line from `from` through `authored` (from the main camera's centre when
// no `from` is given) where the object (its pictures and its children's, turned any way) lies
// wholly past the largest view (or the current one, when that is larger still). z is
// `authored`'s.
engine::Vec3 away_point(const engine::GameObject& o, engine::Vec3 authored);
engine::Vec3 away_point(const engine::GameObject& o, engine::Vec3 authored, engine::Vec3 from);

// How far the object's pictures (and its children's) reach from its position, in world units,
// in any direction; a picture of unknown size counts as a square `fallback` each way around its
// place, and an object that draws nothing reaches `fallback`.
float reach(const engine::GameObject& o, float fallback = 3);

}  // namespace toolkit
