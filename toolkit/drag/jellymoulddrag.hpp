#pragma once
#include "toolkit/drag/drag_mechanism.hpp"

// The filled jelly mould, carried into the oven or the freezer.
class jellymoulddrag : public toolkit::DragMechanism {
public:
    // The oven or freezer whose collider is switched on when the mould is picked up.
    engine::Ref<engine::GameObject> oven;

    jellymoulddrag() : DragMechanism(toolkit::jellymoulddrag_rules) {}

    static void describe(engine::Schema<jellymoulddrag>& s) {
        describe_common(s);
        s.field("oven", &jellymoulddrag::oven);
    }

protected:
    void picked() override;
};
