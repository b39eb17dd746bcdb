/*
 * Exposes the tin's three pictures as fields and registers the class, whose contact handling comes
 * from OvenContact.
 */
#include "steps/baking/strawberyoevenwork.hpp"

void strawberyoevenwork::describe(engine::Schema<strawberyoevenwork>& s) {
    describe_common(s);
    s.field("mould", &strawberyoevenwork::mould)
        .field("mixture", &strawberyoevenwork::mixture)
        .field("mouldfront", &strawberyoevenwork::mouldfront);
}

ENGINE_REGISTER(strawberyoevenwork);
