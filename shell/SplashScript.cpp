/*
 * Starts the timer by method name; Scenenumber is read only when it fires.
 */
#include "shell/SplashScript.hpp"

#include "platform/core/engine.hpp"

void SplashScript::start() {
    invoke("Splash_loadFun", 17.0);
}

void SplashScript::Splash_loadFun() {
    engine::Engine::current().load_scene(Scenenumber);
}

ENGINE_REGISTER(SplashScript);
