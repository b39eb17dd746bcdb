#pragma once
#include "toolkit/drag/drag_mechanism.hpp"

// The batter bowl of the strawberry moulding, dragged over its mould.
class strawberybowldragnew : public toolkit::DragMechanism {
public:
    // The mould whose collider is switched on when the bowl is picked up.
    engine::Ref<engine::GameObject> mould;

    strawberybowldragnew() : DragMechanism(toolkit::strawberybowldragnew_rules) {}

    static void describe(engine::Schema<strawberybowldragnew>& s) {
        describe_common(s);
        s.field("mould", &strawberybowldragnew::mould);
    }

protected:
    void picked() override;
};
