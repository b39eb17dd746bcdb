#pragma once
#include "steps/shaping/mould_pour.hpp"

// The doll's first mould, the dome of the skirt: its batter grows in; then mould2 comes.
class mouldonedroppaste : public shaping::MouldPour {
public:
    mouldonedroppaste() : MouldPour(shaping::mouldonedroppaste_rules) {}

    static void describe(engine::Schema<mouldonedroppaste>& s) {
        describe_pour(s, shaping::mouldonedroppaste_rules);
    }
};
