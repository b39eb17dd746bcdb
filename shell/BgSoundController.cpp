/*
 * Keeps one carrier alive across scene loads: the first to awake claims the static reference, and
 * one that finds it taken destroys its own object.
 */
#include "shell/BgSoundController.hpp"

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"

engine::Ref<BgSoundController> BgSoundController::instance;

void BgSoundController::awake() {
    engine::Engine& e = engine::Engine::current();
    // An empty reference, also after an earlier carrier has gone, lets this one take over;
    // comparing with this keeps the holder from destroying itself.
    if (BgSoundController* first = instance.get(); first && first != this) {
        engine::log::debug("BgSoundController: the music already plays; '", game_object().name(),
                           "' goes");
        e.destroy(game_object());
        return;
    }
    instance.reset(this);
    e.dont_destroy_on_load(game_object());
}

ENGINE_REGISTER(BgSoundController);
