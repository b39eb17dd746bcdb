/*
 * Exposes the tin's parts, the risen cake and the fire as fields and registers the class; the
 * closing and baking come from OvenCloser.
 */
#include "steps/baking/strawberyovenwork.hpp"

#include "platform/core/game_object.hpp"

void strawberyovenwork::describe(engine::Schema<strawberyovenwork>& s) {
    describe_common(s);
    s.field("mould", &strawberyovenwork::mould)
        .field("mixture", &strawberyovenwork::mixture)
        .field("mouldfront", &strawberyovenwork::mouldfront)
        .field("upercake", &strawberyovenwork::upercake)
        .field("fire", &strawberyovenwork::fire);
}

ENGINE_REGISTER(strawberyovenwork);
