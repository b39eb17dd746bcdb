#pragma once
#include "steps/shaping/mould_pour.hpp"

// The doll's second mould, a layer tin: its batter fades in at 0.8 of full size; then mould3.
class mouldtwopastedrop : public shaping::MouldPour {
public:
    mouldtwopastedrop() : MouldPour(shaping::mouldtwopastedrop_rules) {}

    static void describe(engine::Schema<mouldtwopastedrop>& s) {
        describe_pour(s, shaping::mouldtwopastedrop_rules);
    }
};
