/*
 * Flips a tick mark and the button it guards on each press.
 */
#include "shell/toggleOnOff.hpp"

#include "platform/core/game_object.hpp"

// Each is flipped from its own state, so the scene must start them matching: tick hidden, button
// locked.
void toggleOnOff::ToggleClicked() {
    if (engine::GameObject* tick = myToggle.get()) tick->set_active(!tick->active_self());
    if (engine::Button* b = accepted.get()) b->set_interactable(!b->interactable);
}

void toggleOnOff::describe(engine::Schema<toggleOnOff>& s) {
    s.field("myToggle", &toggleOnOff::myToggle);
    s.field("accepted", &toggleOnOff::accepted);
    s.method("ToggleClicked", &toggleOnOff::ToggleClicked);
}

ENGINE_REGISTER(toggleOnOff);
