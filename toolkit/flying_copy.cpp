#include "toolkit/flying_copy.hpp"

#include <utility>

#include "platform/core/engine.hpp"
#include "platform/render/sprite_renderer.hpp"
#include "platform/tween/chain.hpp"
#include "toolkit/scene_lookup.hpp"

namespace toolkit {
namespace {
constexpr double kFlightCleanUp_s = 0.5;
}  // namespace

engine::GameObject& make_flying_copy(engine::GameObject& original, engine::Vec3 from,
                                     const engine::Picture& picture, int order,
                                     std::string_view who) {
    engine::GameObject& copy = engine::Engine::current().instantiate(original);
    copy.set_active(true);
    copy.transform().set_position({from.x, from.y, 0});
    copy.transform().set_euler({0, 0, 0});
    if (auto* s = part_of<engine::SpriteRenderer>(copy, "SpriteRenderer", who)) {
        if (picture) s->picture = picture;
        s->order = order;
    }
    return copy;
}

void fly_copy(engine::GameObject& copy, engine::Vec3 to, bool grows, std::function<void()> landed) {
    if (grows) engine::chain(copy).scale(1.0f, kFlight_s).ease(engine::Ease::OutBack);
    // The copy goes once it has landed, not by a clock of its own: a timed destroy is due a
    // little sooner than a tween's end (the engine's slack is wider), and a frame ending in that
    // gap would take the copy, and the landing with it, away.
    engine::chain(copy)
        .jump(to, kFlightJumpPower, 1, kFlight_s)
        .on_complete([landed = std::move(landed), self = engine::Ref<engine::GameObject>(copy)] {
            if (landed) landed();
            if (engine::GameObject* c = self.get()) engine::Engine::current().destroy(*c);
        });
    // Should the tween be stopped early (its object's tweens killed), the copy still goes.
    engine::Engine::current().destroy(copy, kFlight_s + kFlightCleanUp_s);
}

}  // namespace toolkit
