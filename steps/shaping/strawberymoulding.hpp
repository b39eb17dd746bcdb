#pragma once
#include "steps/shaping/one_mould_scene.hpp"

// The controller of the scene "strawberycakemoulding": the bowl slides in with its own drag
// component (strawberybowldragnew, from the scene data), then the mould; on to "strawberybaking".
//
// NOTE: in the scene the bowl "bowl0" stands on an object of its own ("bowlstand"), and that stand
// is what `dollbowl` slides in. strawberybowldragnew remembers the bowl's local position once,
// before the first frame, and puts it back there after a miss: a bowl that slid in by itself
// would be sent back off the screen, out of reach for good; on the stand it goes back onto the
// stand, wherever the stand has got to.
class strawberymoulding : public shaping::OneMouldScene {
public:
    strawberymoulding() : OneMouldScene(shaping::strawberymoulding_rules) {}

    static void describe(engine::Schema<strawberymoulding>& s) { describe_scene(s); }
};
