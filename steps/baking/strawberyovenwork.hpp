#pragma once
#include "steps/baking/oven_mechanism.hpp"

// The open oven door of "strawberybaking": a tap closes it and bakes the tin (the fire and the
// risen cake fade in); after the bake the tin comes out in front and the next button, with its
// praise, leads straight on to "strawberycakecutting".
class strawberyovenwork : public baking::OvenCloser {
public:
    // The tin's back picture, its batter and its front rim (drawn 26, 27, 28 once out).
    engine::Ref<engine::GameObject> mould, mixture, mouldfront;
    // The risen cake over the batter and the oven's fire, both transparent at first.
    engine::Ref<engine::GameObject> upercake, fire;

    strawberyovenwork() : OvenCloser(baking::strawberry_oven) {}

    static void describe(engine::Schema<strawberyovenwork>& s);
};
