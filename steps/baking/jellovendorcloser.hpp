#pragma once
#include "steps/baking/oven_mechanism.hpp"

// The open freezer door of "jellyfreez": a tap closes it and freezes the jelly (the frost comes
// over the door, the frozen sheen over the jelly); after 3 s the frost goes, the door opens and
// the mould comes out, growing back by half (0.5 → 0.75; its depth stays 0), and each of its two
// tweens shows the next button with the praise when it ends.
class jellovendorcloser : public baking::OvenCloser {
public:
    // The filled mould, and the frozen-jelly picture laid over it (transparent at first).
    engine::Ref<engine::GameObject> mould, moudjellyuper;

    // The growing back on the way out: the local scale multiplied by this, with the move.
    static constexpr engine::Vec3 kGrowBack{1.5f, 1.5f, 0};

    jellovendorcloser() : OvenCloser(baking::jelly_freezer) {}

    // Closes the door and freezes; "hand3" is hidden by its tint (0, 0, 0, 0).
    void on_touch_begin() override;

    static void describe(engine::Schema<jellovendorcloser>& s);

protected:
    // The mould out by the row's exit, growing back on the way.
    void take_out() override;
};
