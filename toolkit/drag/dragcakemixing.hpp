#pragma once
#include "toolkit/drag/drag_mechanism.hpp"

// An ingredient of the mixing scene, to be dragged into the bowl (or the flour spoon to the bag).
class Dragcakemixing : public toolkit::DragMechanism {
public:
    // The start position has been remembered (at the first touch).
    bool isPosSet = false;

    Dragcakemixing() : DragMechanism(toolkit::Dragcakemixing_rules) {}

    static void describe(engine::Schema<Dragcakemixing>& s) {
        describe_common(s);
        s.field("isPosSet", &Dragcakemixing::isPosSet);
    }

protected:
    bool* first_touch_flag() override { return &isPosSet; }
};
