#pragma once
// Keyed tweens: one animation of one kind (move, rotate or scale) with named arguments and a
// completion call by method name, read at the call site:
//
//   keyed::move_to(item, {.to = {0.6f, 2.84f, 0}, .time = 0.5, .ease = Ease::InExpo,
//                         .on_complete = "dropitemmatrerial", .on_complete_target = bowl});
//   keyed::move_to(item, {.x = 2.01f, .time = 0.5, .ease = Ease::Linear});  // y and z stay
//   keyed::scale_to(item, {.to = {0.8f, 0.8f}, .time = 0.5, .loop = Loop::PingPong});  // z stays
//   keyed::rotate_by(wheel, {.z = 720, .speed = 700, .loop = Loop::Restart});
//
// When a keyed tween starts (after its delay) it ends the running keyed tween of the same kind
// on the same object, without that one's completion; a different kind runs on beside it.
// Start values are taken when it starts. Looping tweens never complete.
#include <optional>
#include <string>
#include <string_view>

#include "platform/tween/tween_system.hpp"

namespace engine {

struct KeyedArgs {
    // The target (…_to) or the amount (…_by): {x, y, z}, or {x, y} leaving z alone.
    TweenTarget to;
    // One axis each, over `to`; an axis set by neither keeps its own value all along.
    std::optional<float> x, y, z;
    // Seconds from start to end (one leg of a loop).
    double time = 1;
    // Units (degrees for rotations) per second; used instead of time when > 0.
    double speed = 0;
    // Seconds from the call to the start.
    double delay = 0;
    // The keyed style's default curve is out-expo.
    Ease ease = Ease::OutExpo;
    Loop loop = Loop::None;
    // Local position / rotation (relative to the parent) instead of world; scale is always local.
    bool local = false;
    // Operation called by name when the tween ends; empty = none.
    std::string on_complete;
    // Whose components get the call; empty = the tweened object.
    Ref<GameObject> on_complete_target;
    Arg on_complete_arg;
};

namespace keyed {

using Kind = TweenKind;

// Moves to a position (world unless .local). False when no tween was made (logged).
bool move_to(GameObject& obj, const KeyedArgs& args);
// Moves by an offset from where the object is when the tween starts.
bool move_by(GameObject& obj, const KeyedArgs& args);
// Turns to Euler angles (degrees), each axis the short way round.
bool rotate_to(GameObject& obj, const KeyedArgs& args);
// Turns by Euler angles (degrees), as far as they say (720 = two full turns).
bool rotate_by(GameObject& obj, const KeyedArgs& args);
// Scales (local scale) to the value.
bool scale_to(GameObject& obj, const KeyedArgs& args);
// Multiplies the local scale by the value, per axis.
bool scale_by(GameObject& obj, const KeyedArgs& args);
// Follows the scene's named path: from where the object is when it starts, through every point
// of the path, on a Catmull-Rom curve (passing through each point), at an even pace by the
// straight distances between points; lands exactly on the last point. .to / .x / .y / .z are
// not used; .speed is in units of that distance per second.
bool move_path(GameObject& obj, std::string_view path, const KeyedArgs& args);

// Ends every keyed tween of the object (waiting or running), without completions.
void stop(GameObject& obj);
// Ends the object's keyed tweens of one kind.
void stop(GameObject& obj, Kind kind);
// Whether the object has a keyed tween of that kind waiting or running.
bool running(const GameObject& obj, Kind kind);

}  // namespace keyed
}  // namespace engine
