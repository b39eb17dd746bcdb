/*
 * Exposes the tin and the next button's handler, which lets go_next work from the tree oven's
 * data.
 */
#include "steps/baking/treebaking.hpp"

void treebaking::nextlevele() {
    baking::go_next(baking::tree_oven);
}

void treebaking::describe(engine::Schema<treebaking>& s) {
    describe_common(s, baking::tree_oven);
    s.field("mould", &treebaking::mould);
    s.method("nextlevele", &treebaking::nextlevele);
}

ENGINE_REGISTER(treebaking);
