#pragma once
#include "toolkit/drag/drag_mechanism.hpp"

// Bowls poured into moulds, cream bowls, knives and the decoration bottles.
class dollbowldrag : public toolkit::DragMechanism {
public:
    // The pointing hand that shows what to drag; may be empty. When the component comes on
    // without one and the scene has a doll-decoration component ("DollToping"), it takes that
    // component's "hand".
    engine::Ref<engine::GameObject> hand;

    dollbowldrag() : DragMechanism(toolkit::dollbowldrag_rules) {}

    void on_enable() override;

    static void describe(engine::Schema<dollbowldrag>& s) {
        describe_common(s);
        s.field("hand", &dollbowldrag::hand);
    }

protected:
    // Switches the hand off and stops its tweens.
    void picked() override;
};
