#pragma once
#include "steps/baking/oven_mechanism.hpp"

// The open oven door of "dollbaking": a tap closes it and bakes the mould inside; after each bake
// the mould slides out to the right and the next one comes in. After the third bake the fourth
// mould comes in together with the next button, which leads to "dollcakecreaming".
class ovencloser : public baking::OvenCloser {
public:
    // The four moulds, in the order they are baked.
    engine::Ref<engine::GameObject> mould1, mould2, mould3, mould4;
    // Their baked-cake pictures, transparent until their mould comes out of the oven.
    engine::Ref<engine::GameObject> mould1bakedpaste, moud2bakedpaste, moud3bakedpaste,
        moud4bakedpaste;
    // The number of the mould in the oven now (1 to 4); one more once it has left. Process-wide;
    // 1 whenever the scene "dollbaking" starts (dollbaking sets it).
    static inline int moudlcounter = 1;

    ovencloser() : OvenCloser(baking::doll_oven) {}

    // The next mould has arrived: it can be picked up, and "hand2" points at it.
    void indicatoron();
    // The baked mould has left (it is put away): brings the next mould in (and, with the fourth,
    // shows the next button); then the counter moves on. Called by name when the move ends.
    void nextcome() override;

    static void describe(engine::Schema<ovencloser>& s);

protected:
    // The mould numbered moudlcounter: baked picture fades in, out to the right in two moves.
    void take_out() override;
};
