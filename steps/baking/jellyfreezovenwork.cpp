/*
 * Registers the freezer's contact; baking::OvenContact does the work.
 */
#include "steps/baking/jellyfreezovenwork.hpp"

void jellyfreezovenwork::describe(engine::Schema<jellyfreezovenwork>& s) {
    describe_common(s);
}

ENGINE_REGISTER(jellyfreezovenwork);
