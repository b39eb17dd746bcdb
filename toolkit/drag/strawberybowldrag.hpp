#pragma once
#include "toolkit/drag/drag_mechanism.hpp"

// A cream jar of the strawberry-cake decoration.
class strawberybowldrag : public toolkit::DragMechanism {
public:
    // Number of the cream jar; read by the jar step.
    int index = 0;
    // World position at the first touch; the jar step puts the jar back there after use.
    engine::Vec3 jarposition{};
    // The start positions have been remembered (at the first touch).
    bool posSet = false;

    strawberybowldrag() : DragMechanism(toolkit::strawberybowldrag_rules) {}

    static void describe(engine::Schema<strawberybowldrag>& s) {
        describe_common(s);
        s.field("index", &strawberybowldrag::index)
            .field("jarposition", &strawberybowldrag::jarposition)
            .field("posSet", &strawberybowldrag::posSet);
    }

protected:
    void remembered() override { jarposition = transform().position(); }
    bool* first_touch_flag() override { return &posSet; }
};
