/*
 * Starts the timer with LoadMain given as text, which must match the name in describe.
 */
#include "shell/SplashBrenlo.hpp"

#include "platform/core/engine.hpp"
#include "shell/scene_flow.hpp"

void SplashBrenlo::start() {
    invoke("LoadMain", 3.0);
}

void SplashBrenlo::LoadMain() {
    engine::Engine::current().load_scene(shell::kMainMenuScene);
}

ENGINE_REGISTER(SplashBrenlo);
