#pragma once
#include "steps/shaping/cake_pour.hpp"

// The tree cake's mould: a silent pour, the slowest, with no burst at the end.
class treemouldingcollision : public shaping::CakePour {
public:
    treemouldingcollision() : CakePour(shaping::treemouldingcollision_rules) {}

    static void describe(engine::Schema<treemouldingcollision>& s) { describe_pour(s); }
};
