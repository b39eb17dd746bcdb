/*
 * Sends the player to the cake selection on the first touch.
 */
#include "shell/playgame.hpp"

#include "platform/core/engine.hpp"
#include "shell/scene_flow.hpp"

void playgame::on_touch_begin() {
    engine::Engine::current().load_scene(shell::kSelectionScene);
}

ENGINE_REGISTER(playgame);
