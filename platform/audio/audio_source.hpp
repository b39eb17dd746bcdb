#pragma once
// A sound on an object: its clip, volume and loop flag, played through the AudioMixer.
//
// play() starts the clip from its beginning, except on a paused source, where it goes on from
// where it was paused (as unpause() does). stop() ends and rewinds. A one-shot ends by itself;
// a loop plays until told. Disabling the source or its object stops it; enabling it again plays
// from the start when play_on_awake is set (every time, not only the first), else it stays
// stopped. Volume and loop changes are heard at once.
#include <cstdint>

#include "platform/audio/audio_mixer.hpp"
#include "platform/core/component.hpp"

namespace engine {

class AudioSource : public Component {
public:
    Clip clip;
    // 0 silent .. 1 full; values outside are clamped when mixed.
    float volume = 1;
    bool loop = false;
    // NOTE: off unless the scene data says so: most sounds are played by the game's code.
    bool play_on_awake = false;

    AudioSource() = default;
    // A copy has the settings of the original and is stopped.
    AudioSource(const AudioSource& o);

    // Starts from the beginning (restarts a playing clip); resumes a paused one.
    void play();
    // Ends playing and rewinds.
    void stop();
    // Holds the clip where it is; play() or unpause() goes on from there.
    void pause();
    // Goes on after pause(); does nothing otherwise.
    void unpause();
    // Playing and not paused.
    bool is_playing() const;
    bool is_paused() const;
    // Where the clip is, in frames of the mixer's rate and in seconds.
    std::int64_t position_frames() const;
    double time_s() const;

    void awake() override;
    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;

    static void describe(Schema<AudioSource>& s) {
        s.field("clip", &AudioSource::clip)
            .field("volume", &AudioSource::volume)
            .field("loop", &AudioSource::loop)
            .field("play_on_awake", &AudioSource::play_on_awake);
        s.method("play", &AudioSource::play)
            .method("stop", &AudioSource::stop)
            .method("pause", &AudioSource::pause)
            .method("unpause", &AudioSource::unpause);
    }

private:
    AudioMixer* mixer_ = nullptr;
    VoiceId voice_;
    Clip voice_clip_;  // the clip the voice was started with
};

}  // namespace engine
