#pragma once
#include "toolkit/drag/drag_mechanism.hpp"

// A cream jar of the tree cake.
class treebowldrag : public toolkit::DragMechanism {
public:
    // Number of the jar; read by the jar step, which also sets it on a new component.
    int index = 0;
    // World position at each touch begin; the jar step puts the jar back there after use.
    engine::Vec3 jarposition{};
    // An upper picture made clear (white, alpha 0) when the jar is picked up.
    engine::Ref<engine::GameObject> upersprite;

    treebowldrag() : DragMechanism(toolkit::treebowldrag_rules) {}

    static void describe(engine::Schema<treebowldrag>& s) {
        describe_common(s);
        s.field("index", &treebowldrag::index)
            .field("jarposition", &treebowldrag::jarposition)
            .field("upersprite", &treebowldrag::upersprite);
    }

protected:
    void picked() override;
};
