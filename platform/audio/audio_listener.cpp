/*
 * Reports the component's lifetime and its on/off switches to the AudioMixer as counter changes;
 * awake looks the mixer up, and the other callbacks do nothing without it.
 */
#include "platform/audio/audio_listener.hpp"

#include "platform/audio/audio_mixer.hpp"
#include "platform/core/engine.hpp"

namespace engine {

ENGINE_REGISTER(AudioListener);

void AudioListener::awake() {
    mixer_ = &Engine::current().subsystem<AudioMixer>();
    mixer_->listener_created();
}

void AudioListener::on_enable() {
    if (mixer_) mixer_->listener_switched(true);
}

void AudioListener::on_disable() {
    if (mixer_) mixer_->listener_switched(false);
}

void AudioListener::on_destroy() {
    if (mixer_) mixer_->listener_destroyed();
}

}  // namespace engine
