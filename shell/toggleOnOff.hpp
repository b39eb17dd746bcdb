#pragma once
// A checkbox: its tick mark shows and hides, and the button it guards unlocks and locks with it.
#include "platform/core/component.hpp"
#include "platform/ui/button.hpp"

class toggleOnOff : public engine::Component {
public:
    // The tick mark.
    engine::Ref<engine::GameObject> myToggle;
    // The button that the checkbox unlocks.
    engine::Ref<engine::Button> accepted;

    // Press handler of the checkbox.
    void ToggleClicked();

    static void describe(engine::Schema<toggleOnOff>& s);
};
