/*
 * Turns calls with named arguments into tween descriptions and hands them to the current engine's
 * TweenSystem. The six to/by functions differ just in the property, mode and kind they pass to
 * make, which folds the target into a value plus an axis mask, adds the tween and then attaches
 * the completion by id. A path move goes the same way but also gives the new tween its own copy of
 * the points. Nothing moves during these calls; objects change when the system runs its Tweens
 * phase.
 */
#include "platform/tween/keyed.hpp"

#include "platform/core/log.hpp"

namespace engine::keyed {
namespace {

TweenSystem& tweens() {
    return Engine::current().subsystem<TweenSystem>();
}

// The new tween's id, or 0 when none was made (the reason is logged).
TweenSystem::Id make(GameObject& obj, const KeyedArgs& a, TweenProp prop, TweenMode mode,
                     TweenKind kind, const char* who) {
    TweenDesc d{.prop = prop,
                .mode = mode,
                .local = a.local,
                .time_s = a.time,
                .speed = a.speed,
                .delay_s = a.delay,
                .ease = a.ease,
                .loop = a.loop,
                .cycles = a.loop == Loop::None ? 1 : -1,
                .kind = kind};
    // A path tween takes its geometry from the points attached afterwards, so it needs no target
    // and skips the check for a missing one.
    if (prop != TweenProp::Path) {
        std::uint8_t axes = 0;
        if (a.to) {
            d.value = a.to.v;
            axes = a.to.axes;
        }
        // Single axes are laid over .to and add their bit to the mask. With .to = {1, 2} and .x =
        // 5 the value is (5, 2, 0) and the mask 3, so z is not driven.
        if (a.x) d.value.x = *a.x, axes |= 1;
        if (a.y) d.value.y = *a.y, axes |= 2;
        if (a.z) d.value.z = *a.z, axes |= 4;
        if (axes == 0) {
            log::warn(who, ": no .to, .x, .y or .z given for '", json_io::object_path(&obj),
                      "'; the tween is dropped");
            return 0;
        }
        d.axes = axes;
    }
    TweenSystem& sys = tweens();
    TweenSystem::Id id = sys.add(obj, d, who);
    // The id is that of the tween just appended, so the system finds it at the end of its list
    // without a search.
    if (id && !a.on_complete.empty())
        sys.set_completion_call(id, a.on_complete, a.on_complete_target, a.on_complete_arg, who);
    return id;
}

}  // namespace

bool move_to(GameObject& obj, const KeyedArgs& args) {
    return 0 != make(obj, args, TweenProp::Position, TweenMode::To, Kind::Move, "keyed::move_to");
}
bool move_by(GameObject& obj, const KeyedArgs& args) {
    return 0 != make(obj, args, TweenProp::Position, TweenMode::Add, Kind::Move, "keyed::move_by");
}
bool rotate_to(GameObject& obj, const KeyedArgs& args) {
    return 0 != make(obj, args, TweenProp::Rotation, TweenMode::AngleTo, Kind::Rotate,
                     "keyed::rotate_to");
}
bool rotate_by(GameObject& obj, const KeyedArgs& args) {
    return 0 !=
           make(obj, args, TweenProp::Rotation, TweenMode::Add, Kind::Rotate, "keyed::rotate_by");
}
bool scale_to(GameObject& obj, const KeyedArgs& args) {
    return 0 != make(obj, args, TweenProp::Scale, TweenMode::To, Kind::Scale, "keyed::scale_to");
}
bool scale_by(GameObject& obj, const KeyedArgs& args) {
    return 0 !=
           make(obj, args, TweenProp::Scale, TweenMode::Multiply, Kind::Scale, "keyed::scale_by");
}

bool move_path(GameObject& obj, std::string_view path, const KeyedArgs& args) {
    TweenSystem& sys = tweens();
    const std::vector<Vec3>* points = sys.find_path(path);
    if (!points) {
        log::warn("keyed::move_path: the scene has no path '", path, "' for '",
                  json_io::object_path(&obj), "'; the tween is dropped");
        return false;
    }
    std::vector<Vec3> copy = *points;  // the scene may replace its paths meanwhile
    TweenSystem::Id id =
        make(obj, args, TweenProp::Path, TweenMode::To, Kind::Move, "keyed::move_path");
    // The points have to be in place before the tween starts, because starting measures the path.
    // That holds here, since a start happens only inside the system's run.
    if (id) sys.set_path_points(id, std::move(copy));
    return id != 0;
}

void stop(GameObject& obj) {
    tweens().stop_keyed(obj);
}
void stop(GameObject& obj, Kind kind) {
    tweens().stop_keyed(obj, kind);
}
bool running(const GameObject& obj, Kind kind) {
    return tweens().count(obj, kind) > 0;
}

}  // namespace engine::keyed
