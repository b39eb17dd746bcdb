/*
 * Plays one clip for an object through a single mixer voice, remembered by its id. play() chooses
 * between resuming, rewinding and starting anew by asking the mixer what became of that voice, so
 * a one-shot that ended needs no notice here. Disabling and destroying both go through stop().
 */
#include "platform/audio/audio_source.hpp"

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"

namespace engine {

ENGINE_REGISTER(AudioSource);

// The mixer pointer and voice id are not copied, or the copy would control the original's sound.
AudioSource::AudioSource(const AudioSource& o)
    : Component(o), clip(o.clip), volume(o.volume), loop(o.loop), play_on_awake(o.play_on_awake) {}

void AudioSource::awake() {
    mixer_ = &Engine::current().subsystem<AudioMixer>();
    // Decode now, while the scene loads, rather than at the first touch.
    if (clip && mixer_->bank().has_sources()) mixer_->bank().get(clip);
}

void AudioSource::on_enable() {
    if (!mixer_) mixer_ = &Engine::current().subsystem<AudioMixer>();
    if (play_on_awake) play();
}

void AudioSource::on_disable() {
    stop();
}

void AudioSource::on_destroy() {
    stop();
}

void AudioSource::play() {
    if (!is_active_and_enabled()) {
        log::warn("AudioSource on '", json_io::object_path(&game_object()),
                  "' is disabled or its object inactive; it cannot play");
        return;
    }
    if (!mixer_) mixer_ = &Engine::current().subsystem<AudioMixer>();
    // A new clip was set since the voice started: the new one plays from its start.
    if (mixer_->is_alive(voice_) && voice_clip_ != clip) stop();
    // Has to come before the alive test: a paused voice is alive too, and would be rewound while
    // staying paused.
    if (mixer_->is_voice_paused(voice_)) {
        mixer_->set_voice_paused(voice_, false);
        return;
    }
    if (mixer_->is_alive(voice_)) {
        mixer_->rewind(voice_);
        return;
    }
    if (!clip) {
        log::warn("AudioSource on '", json_io::object_path(&game_object()), "' has no clip");
        return;
    }
    // Passing this as owner lets the mixer follow later volume and loop changes. With no playable
    // clip the returned id is empty and the source simply counts as stopped.
    voice_ = mixer_->play(mixer_->bank().get(clip), volume, loop, this);
    voice_clip_ = clip;
}

void AudioSource::stop() {
    if (mixer_) mixer_->stop(voice_);
    voice_ = {};
}

void AudioSource::pause() {
    if (mixer_) mixer_->set_voice_paused(voice_, true);
}

void AudioSource::unpause() {
    if (mixer_ && mixer_->is_voice_paused(voice_)) mixer_->set_voice_paused(voice_, false);
}

bool AudioSource::is_playing() const {
    return mixer_ && mixer_->is_alive(voice_) && !mixer_->is_voice_paused(voice_);
}

bool AudioSource::is_paused() const {
    return mixer_ && mixer_->is_voice_paused(voice_);
}

std::int64_t AudioSource::position_frames() const {
    return mixer_ ? mixer_->position_frames(voice_) : 0;
}

double AudioSource::time_s() const {
    // Frame 22050 at 44100 Hz is 0.5 s.
    return mixer_ ? double(position_frames()) / mixer_->sample_rate_hz() : 0.0;
}

}  // namespace engine
