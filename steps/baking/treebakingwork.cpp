/*
 * Registers the tree oven's contact class, which adds no fields itself.
 */
#include "steps/baking/treebakingwork.hpp"

void treebakingwork::describe(engine::Schema<treebakingwork>& s) {
    describe_common(s);
}

ENGINE_REGISTER(treebakingwork);
