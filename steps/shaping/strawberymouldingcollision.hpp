#pragma once
#include "steps/shaping/cake_pour.hpp"

// The strawberry cake's mould, for a bowl dragged with dollbowldrag: the same pour, slower.
class strawberymouldingcollision : public shaping::CakePour {
public:
    strawberymouldingcollision() : CakePour(shaping::strawberymouldingcollision_rules) {}

    static void describe(engine::Schema<strawberymouldingcollision>& s) { describe_pour(s); }
};
