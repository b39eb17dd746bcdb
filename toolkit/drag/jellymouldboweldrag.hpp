#pragma once
#include "toolkit/drag/drag_mechanism.hpp"

// The jelly bowl, dragged over the jelly mould (switches on the collider of "mould").
class jellymouldboweldrag : public toolkit::DragMechanism {
public:
    jellymouldboweldrag() : DragMechanism(toolkit::jellymouldboweldrag_rules) {}

    static void describe(engine::Schema<jellymouldboweldrag>& s) { describe_common(s); }
};
