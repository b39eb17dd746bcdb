/*
 * Exposes the tin as a schema field and registers the starter.
 */
#include "steps/baking/strawberybaking.hpp"

void strawberybaking::describe(engine::Schema<strawberybaking>& s) {
    describe_common(s, baking::strawberry_oven);
    s.field("mould", &strawberybaking::mould);
}

ENGINE_REGISTER(strawberybaking);
