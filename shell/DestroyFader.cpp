/*
 * Offers a by-name method that destroys the whole object, not just this component.
 */
#include "shell/DestroyFader.hpp"

#include "platform/core/engine.hpp"

void DestroyFader::DestroyFadingObj() {
    engine::Engine::current().destroy(game_object());
}

ENGINE_REGISTER(DestroyFader);
