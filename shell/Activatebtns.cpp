/*
 * Makes the referenced object active on a by-name call; with an empty reference the call does
 * nothing.
 */
#include "shell/Activatebtns.hpp"

#include "platform/core/game_object.hpp"

void Activatebtns::EnableBtnz() {
    if (engine::GameObject* b = Btns.get()) b->set_active(true);
}

ENGINE_REGISTER(Activatebtns);
