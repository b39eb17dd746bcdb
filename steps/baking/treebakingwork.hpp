#pragma once
#include "steps/baking/oven_mechanism.hpp"

// The oven of "treebaking": takes the tin (the object named "mould") when it is carried in and
// shrinks it to fit; once it is inside, "itemrotatesound" plays and "hand3" points at the door.
class treebakingwork : public baking::OvenContact {
public:
    treebakingwork() : OvenContact(baking::tree_oven) {}

    static void describe(engine::Schema<treebakingwork>& s);
};
