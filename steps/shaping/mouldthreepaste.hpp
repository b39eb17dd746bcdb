#pragma once
#include "steps/shaping/mould_pour.hpp"

// The doll's third mould, a layer tin: its batter fades in; then the next button.
class mouldthreepaste : public shaping::MouldPour {
public:
    mouldthreepaste() : MouldPour(shaping::mouldthreepaste_rules) {}

    static void describe(engine::Schema<mouldthreepaste>& s) {
        describe_pour(s, shaping::mouldthreepaste_rules);
    }
};
