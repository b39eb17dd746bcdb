#pragma once
// Reveals a group of buttons (called by an animation or a button).
#include "platform/core/component.hpp"

class Activatebtns : public engine::Component {
public:
    // The group of buttons to reveal.
    engine::Ref<engine::GameObject> Btns;

    // Shows Btns.
    void EnableBtnz();

    static void describe(engine::Schema<Activatebtns>& s) {
        s.field("Btns", &Activatebtns::Btns);
        s.method("EnableBtnz", &Activatebtns::EnableBtnz);
    }
};
