#pragma once
// Chained tweens: verb first, options after, a callback at the end:
//
//   chain(shopingcart).move({-1.06f, -3.2f}, 2.0).on_complete([] { Shoping::itemdrag(); });
//   chain(item).move_y(y + 0.5f, 0.5).loops(-1, Loop::Yoyo);
//
// Each verb makes one tween. Chained tweens never replace each other (two moves of one object
// both run; the later-made one writes last each frame); chain_kill() ends them all. The default
// curve is out-quad. Start values are taken when the tween starts (after its delay).
#include <functional>

#include "platform/tween/tween_system.hpp"

namespace engine {

// One chained tween, for its options. Set them right away: options change a tween that has not
// started yet (on_complete works until it ends).
class ChainTween {
public:
    ChainTween() = default;
    // Seconds from creation to the start.
    ChainTween delay(double s) const;
    ChainTween ease(Ease curve) const;
    // n runs through the curve in all (-1 = forever, never completes); Restart or Yoyo.
    ChainTween loops(int n, Loop kind = Loop::Restart) const;
    // Runs once the value is exactly on its end, in the frame it gets there.
    ChainTween on_complete(std::function<void()> callback) const;
    // The target is an offset from the start value.
    ChainTween relative() const;
    // Whether a tween was made (the object was alive).
    explicit operator bool() const { return id_ != 0; }

private:
    friend class Chain;
    ChainTween(TweenSystem* sys, TweenSystem::Id id, std::size_t hint)
        : sys_(sys), id_(id), hint_(hint) {}
    TweenDesc* settings(const char* option) const;

    TweenSystem* sys_ = nullptr;
    TweenSystem::Id id_ = 0;
    std::size_t hint_ = 0;
};

// The verbs, for one object.
class Chain {
public:
    explicit Chain(GameObject& obj) : obj_(&obj) {}
    // Moves to a world position.
    ChainTween move(TweenTarget to, double s) const;
    // Moves the world x (y, z) only.
    ChainTween move_x(float x, double s) const;
    ChainTween move_y(float y, double s) const;
    ChainTween move_z(float z, double s) const;
    // Moves to a position relative to the parent.
    ChainTween move_local(TweenTarget to, double s) const;
    // Scales (local scale) to the value; a float scales all three axes alike.
    ChainTween scale(TweenTarget to, double s) const;
    ChainTween scale(float uniform, double s) const;
    // Turns to world Euler angles (degrees), each axis the short way round.
    ChainTween rotate(Vec3 euler, double s) const;
    // Moves to a world position while hopping `count` times, `power` units high.
    ChainTween jump(TweenTarget to, float power, int count, double s) const;
    // Fades the alpha of the object's picture (its SpriteRenderer, else the first component with
    // a "color" field, such as a UI image). Without either it only waits, then completes.
    ChainTween fade(float alpha, double s) const;

private:
    ChainTween make(TweenDesc d, const char* who) const;
    GameObject* obj_;
};

// Starts a chained tween on the object.
inline Chain chain(GameObject& obj) {
    return Chain(obj);
}
// Ends every chained tween of the object, waiting or running, without their completions.
void chain_kill(GameObject& obj);

}  // namespace engine
