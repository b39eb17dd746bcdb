/*
 * Passes a button press on to the shared way home and keeps no state.
 */
#include "shell/Escapeexit.hpp"

#include "shell/scene_flow.hpp"

void Escapeexit::LoadMain() {
    shell::go_home();
}

ENGINE_REGISTER(Escapeexit);
