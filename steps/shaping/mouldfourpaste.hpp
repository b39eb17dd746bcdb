#pragma once
#include "steps/shaping/mould_pour.hpp"

// A fourth doll mould, poured only where the scene puts it in reach; its nextscene is the
// next button's press handler and leads to "dollbaking".
class mouldfourpaste : public shaping::MouldPour {
public:
    mouldfourpaste() : MouldPour(shaping::mouldfourpaste_rules) {}

    static void describe(engine::Schema<mouldfourpaste>& s) {
        describe_pour(s, shaping::mouldfourpaste_rules);
    }
};
