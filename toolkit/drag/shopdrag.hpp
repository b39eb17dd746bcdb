#pragma once
#include "toolkit/drag/drag_mechanism.hpp"

// An item on the shop's shelves, to be dragged into the cart (the shop gives it the component when
// it is due).
class shopdrag : public toolkit::DragMechanism {
public:
    shopdrag() : DragMechanism(toolkit::shopdrag_rules) {}

    static void describe(engine::Schema<shopdrag>& s) { describe_common(s); }
};
