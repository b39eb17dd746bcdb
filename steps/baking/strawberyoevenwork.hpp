#pragma once
#include "steps/baking/oven_mechanism.hpp"

// The oven of "strawberybaking": takes the tin (the object named "mould") when it is carried in,
// shrinks it to fit and puts its pictures behind the door once it is inside.
class strawberyoevenwork : public baking::OvenContact {
public:
    // The tin's back picture, its batter and its front rim, drawn 21, 22, 23 inside the oven.
    engine::Ref<engine::GameObject> mould, mixture, mouldfront;

    strawberyoevenwork() : OvenContact(baking::strawberry_oven) {}

    static void describe(engine::Schema<strawberyoevenwork>& s);
};
