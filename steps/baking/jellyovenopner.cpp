/*
 * Registers the freezer door's opener and its mould field.
 */
#include "steps/baking/jellyovenopner.hpp"

void jellyovenopner::describe(engine::Schema<jellyovenopner>& s) {
    describe_common(s);
    s.field("mould", &jellyovenopner::mould);
}

ENGINE_REGISTER(jellyovenopner);
