#pragma once
#include "steps/shaping/cake_pour.hpp"

// The strawberry cake's mould, for a bowl dragged with strawberybowldragnew: the pour of the
// scene "strawberycakemoulding".
class strawberymoiuldingcollidio : public shaping::CakePour {
public:
    strawberymoiuldingcollidio() : CakePour(shaping::strawberymoiuldingcollidio_rules) {}

    static void describe(engine::Schema<strawberymoiuldingcollidio>& s) { describe_pour(s); }
};
