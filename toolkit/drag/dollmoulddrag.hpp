#pragma once
#include "toolkit/drag/drag_mechanism.hpp"

// A doll mould carried into the oven; also the spoon rules of jelly making.
class dollmoulddrag : public toolkit::DragMechanism {
public:
    dollmoulddrag() : DragMechanism(toolkit::dollmoulddrag_rules) {}

    static void describe(engine::Schema<dollmoulddrag>& s) { describe_common(s); }
};
