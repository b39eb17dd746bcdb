/*
 * Resets the shared mould counter before the common starter runs, so a revisit begins at mould
 * one.
 */
#include "steps/baking/dollbaking.hpp"

#include "steps/baking/ovencloser.hpp"

void dollbaking::start() {
    ovencloser::moudlcounter = 1;
    OvenStarter::start();
}

void dollbaking::describe(engine::Schema<dollbaking>& s) {
    describe_common(s, baking::doll_oven);
    s.field("mould1", &dollbaking::mould1);
}

ENGINE_REGISTER(dollbaking);
