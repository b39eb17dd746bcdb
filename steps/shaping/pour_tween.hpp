#pragma once
// The keyed tweens of the mould pours (the doll's and the one-mould cakes'): in-expo, with the
// completion (if any) called by name on the pour's own object.
//
//   engine::keyed::rotate_to(bowl, pour_tween({0, 0, 60}, {.time_s = 1}, "drop", game_object()));
#include "platform/core/game_object.hpp"
#include "platform/core/math.hpp"
#include "platform/tween/keyed.hpp"
#include "steps/shaping/mould_pour_rules.hpp"

namespace shaping {

// A keyed tween to `to` on the pour's timing; `then` (nullptr = nothing) is called on `owner`.
inline engine::KeyedArgs pour_tween(engine::Vec3 to, Timing t, const char* then,
                                    engine::GameObject& owner) {
    return {.to = to,
            .time = t.time_s,
            .delay = t.delay_s,
            .ease = engine::Ease::InExpo,
            .on_complete = then ? then : "",
            .on_complete_target = engine::Ref<engine::GameObject>(owner)};
}

}  // namespace shaping
