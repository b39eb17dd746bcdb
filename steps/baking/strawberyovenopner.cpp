/*
 * Exposes the tin that mould_object hands to the inherited door logic.
 */
#include "steps/baking/strawberyovenopner.hpp"

void strawberyovenopner::describe(engine::Schema<strawberyovenopner>& s) {
    describe_common(s);
    s.field("mould", &strawberyovenopner::mould);
}

ENGINE_REGISTER(strawberyovenopner);
