#pragma once
#include "steps/baking/oven_mechanism.hpp"

// The freezer of "jellyfreez": takes the mould (the object named "mould") when it is carried in
// and shrinks it to half its size; once it is inside, the open door takes the tap that closes it
// and "hand3" points at it.
class jellyfreezovenwork : public baking::OvenContact {
public:
    jellyfreezovenwork() : OvenContact(baking::jelly_freezer) {}

    static void describe(engine::Schema<jellyfreezovenwork>& s);
};
