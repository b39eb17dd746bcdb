#pragma once
#include "steps/baking/oven_mechanism.hpp"

// The open oven door of "treebaking": a tap closes it and bakes the tin (the switch goes up, the
// light comes on, the baked cake fades in); after the bake the tin comes out and the next button,
// with its praise, leads through the loading scene to "treetoping".
class treeovenopen : public baking::OvenCloser {
public:
    // The filled tin, and its baked cake (transparent at first).
    engine::Ref<engine::GameObject> mould, mouldbaked;
    // The oven's switch and its light.
    engine::Ref<engine::GameObject> ovenbutton, ovenlight;

    treeovenopen() : OvenCloser(baking::tree_oven) {}

    static void describe(engine::Schema<treeovenopen>& s);
};
