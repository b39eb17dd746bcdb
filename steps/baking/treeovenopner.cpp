/*
 * Exposes the tin that mould_object hands to the inherited door logic.
 */
#include "steps/baking/treeovenopner.hpp"

void treeovenopner::describe(engine::Schema<treeovenopner>& s) {
    describe_common(s);
    s.field("mould", &treeovenopner::mould);
}

ENGINE_REGISTER(treeovenopner);
