#pragma once
#include "toolkit/drag/drag_mechanism.hpp"

// The water jug and the spoon of jelly making (the spoon slides along the pot's rim once in it).
class jugdrag : public toolkit::DragMechanism {
public:
    jugdrag() : DragMechanism(toolkit::jugdrag_rules) {}

    static void describe(engine::Schema<jugdrag>& s) { describe_common(s); }
};
