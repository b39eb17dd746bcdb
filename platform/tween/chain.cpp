/*
 * Builds tween descriptions and hands them to the current engine's TweenSystem. A Chain verb fills
 * in a TweenDesc and passes it through make(), which adds it and wraps the returned id in a
 * ChainTween. Option calls then use that id to find the waiting description and edit it in place,
 * so they have to come before the tween starts. The completion callback is set on the system by id
 * instead, without that lookup.
 */
#include "platform/tween/chain.hpp"

#include <cmath>

#include "platform/core/log.hpp"

namespace engine {
namespace {

constexpr Ease kChainEase = Ease::OutQuad;

TweenDesc position_desc(TweenTarget to, double s) {
    return {.prop = TweenProp::Position,
            .axes = to.axes,
            .value = to.v,
            .time_s = s,
            .ease = kChainEase};
}

// Only the chosen component of the value is filled; the mask keeps the others out. Axis 1 gives 1
// << 1 = 2, the bit for y.
TweenDesc axis_desc(int axis, float value, double s) {
    Vec3 v;
    (axis == 0 ? v.x : axis == 1 ? v.y : v.z) = value;
    return {.prop = TweenProp::Position,
            .axes = std::uint8_t(1 << axis),
            .value = v,
            .time_s = s,
            .ease = kChainEase};
}

}  // namespace

// ---- options ----

TweenDesc* ChainTween::settings(const char* option) const {
    // An empty handle, from a verb that made no tween, lets the options after it do nothing,
    // without a warning.
    if (!sys_) return nullptr;
    TweenDesc* d = sys_->waiting(id_, hint_);
    if (!d) log::warn("chain().", option, "(): the tween has started or ended; ignored");
    return d;
}

ChainTween ChainTween::delay(double s) const {
    if (TweenDesc* d = settings("delay")) {
        // Negative, NaN and infinite times are refused, and the delay set before stays.
        if (s >= 0 && std::isfinite(s))
            d->delay_s = s;
        else
            log::warn("chain().delay(", s, "): not a time; ignored");
    }
    return *this;
}

ChainTween ChainTween::ease(Ease curve) const {
    if (TweenDesc* d = settings("ease")) d->ease = curve;
    return *this;
}

ChainTween ChainTween::loops(int n, Loop kind) const {
    if (TweenDesc* d = settings("loops")) {
        // Any negative count is stored as -1, and 0 as a single run: loops(-5) runs forever,
        // loops(0) once.
        d->cycles = n < 0 ? -1 : (n == 0 ? 1 : n);
        d->loop = kind == Loop::None ? Loop::Restart : kind;
    }
    return *this;
}

ChainTween ChainTween::on_complete(std::function<void()> callback) const {
    if (sys_ && id_) sys_->set_completion(id_, std::move(callback));
    return *this;
}

ChainTween ChainTween::relative() const {
    // Replaces the mode the verb chose, so after rotate() the AngleTo mode is gone.
    if (TweenDesc* d = settings("relative")) d->mode = TweenMode::Add;
    return *this;
}

// ---- verbs ----

ChainTween Chain::make(TweenDesc d, const char* who) const {
    TweenSystem& sys = Engine::current().subsystem<TweenSystem>();
    TweenSystem::Id id = sys.add(*obj_, d, who);
    // Id 0 means no tween was made and becomes the empty handle. The index is read right after
    // add(), before another tween can be added.
    return id ? ChainTween(&sys, id, sys.last_index()) : ChainTween();
}

ChainTween Chain::move(TweenTarget to, double s) const {
    return make(position_desc(to, s), "chain().move");
}
ChainTween Chain::move_x(float x, double s) const {
    return make(axis_desc(0, x, s), "chain().move_x");
}
ChainTween Chain::move_y(float y, double s) const {
    return make(axis_desc(1, y, s), "chain().move_y");
}
ChainTween Chain::move_z(float z, double s) const {
    return make(axis_desc(2, z, s), "chain().move_z");
}
ChainTween Chain::move_local(TweenTarget to, double s) const {
    TweenDesc d = position_desc(to, s);
    d.local = true;
    return make(d, "chain().move_local");
}

ChainTween Chain::scale(TweenTarget to, double s) const {
    // Borrows the axes, value, time and curve of a move, then switches the property.
    TweenDesc d = position_desc(to, s);
    d.prop = TweenProp::Scale;
    return make(d, "chain().scale");
}
ChainTween Chain::scale(float uniform, double s) const {
    return scale(Vec3{uniform, uniform, uniform}, s);
}

ChainTween Chain::rotate(Vec3 euler, double s) const {
    return make({.prop = TweenProp::Rotation,
                 .mode = TweenMode::AngleTo,
                 .value = euler,
                 .time_s = s,
                 .ease = kChainEase},
                "chain().rotate");
}

ChainTween Chain::jump(TweenTarget to, float power, int count, double s) const {
    // A NaN or infinite height becomes 0, which leaves a move without hops; a negative count is
    // likewise cut to 0 below.
    if (!std::isfinite(power)) power = 0;
    return make({.prop = TweenProp::Jump,
                 .axes = to.axes,
                 .value = to.v,
                 .time_s = s,
                 .ease = kChainEase,
                 .jump_power = power,
                 .jump_count = count > 0 ? count : 0},
                "chain().jump");
}

ChainTween Chain::fade(float alpha, double s) const {
    // Alpha travels in the x component, hence the mask of 1.
    return make({.prop = TweenProp::Alpha,
                 .axes = 1,
                 .value = {alpha, 0, 0},
                 .time_s = s,
                 .ease = kChainEase},
                "chain().fade");
}

void chain_kill(GameObject& obj) {
    Engine::current().subsystem<TweenSystem>().stop_chained(obj);
}

}  // namespace engine
