#pragma once
// The software mixer: a fixed pool of voices summed into interleaved stereo float, with master
// volume, mute, a soft limiter and the listener's on/off switch.
//
// No threads and no locks: the backend pulls frames on the main thread with render() (the SDL
// backend queues them to stay a little ahead of the device). Until something calls render() or
// advance(), the mixer follows the game clock by itself, so that in a bare Engine (tests,
// tools) a one-shot sound still ends after its length of game time.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>

#include "platform/audio/audio_clip.hpp"
#include "platform/audio/sound_bank.hpp"
#include "platform/core/engine.hpp"

namespace engine {

class AudioSource;

// One playing (or paused) clip in the mixer. Empty or stale ids are harmless everywhere.
struct VoiceId {
    int index = -1;
    std::uint32_t generation = 0;
    explicit operator bool() const { return index >= 0; }
};

class AudioMixer : public Subsystem {
public:
    // Enough for the busiest scene; when all are busy the oldest voice is taken.
    static constexpr int kVoiceCount = 32;
    static constexpr int kDefaultRate_hz = 44100;

    explicit AudioMixer(Engine& engine);

    int sample_rate_hz() const { return rate_hz_; }
    // The backend sets the device's rate before anything plays; playing voices are stopped and
    // decoded clips forgotten when it changes.
    void set_sample_rate(int rate_hz);
    SoundBank& bank() { return bank_; }

    // Fills frames of interleaved stereo (2 * frames floats, each in (-1, 1)) and moves every
    // voice on. From the first call on, the game clock no longer moves the voices.
    void render(float* interleaved_stereo, int frames);
    // Moves the voices on by seconds of sound without mixing (a headless backend calls it each
    // frame instead of render). Fractions of a frame are carried over.
    void advance(double seconds);
    // Renders the next seconds into a 32-bit float stereo WAV file (tests, recordings).
    bool render_to_wav(const std::filesystem::path& file, double seconds);

    // Master volume in [0, 1].
    void set_master_volume(float v);
    float master_volume() const { return master_volume_; }
    // Muted output is silent; voices go on as if heard (--mute).
    void set_muted(bool on) { muted_ = on; }
    bool muted() const { return muted_; }
    // A paused mixer (app in the background) outputs silence and holds every voice where it is.
    void set_paused(bool on) { paused_ = on; }
    bool paused() const { return paused_; }
    // False while every AudioListener of the scene is switched off; with no listener at all
    // the sound plays (scenes made by hand may forget one; that is logged once).
    bool listening() const { return listeners_ <= 0 || enabled_listeners_ > 0; }

    // Starts a clip on a free voice (or the oldest one). With an owner, the voice reads the
    // owner's volume and loop flag as it mixes and ends when the owner is gone.
    VoiceId play(std::shared_ptr<const AudioClip> clip, float volume, bool loop,
                 AudioSource* owner = nullptr);
    // Starts a clip of the bank by name, for sounds without a source object.
    VoiceId play(Clip clip, float volume = 1, bool loop = false);
    // True while the voice plays or is paused (a one-shot ends by itself).
    bool is_alive(VoiceId id) const { return voice(id) != nullptr; }
    void stop(VoiceId id);
    void set_voice_paused(VoiceId id, bool paused);
    bool is_voice_paused(VoiceId id) const;
    // Back to the first frame of the clip.
    void rewind(VoiceId id);
    void set_voice_volume(VoiceId id, float volume);
    // Frames of the clip already played (at sample_rate_hz()); 0 for a stale id.
    std::int64_t position_frames(VoiceId id) const;
    int voices_in_use() const;

    // Bookkeeping of AudioListener: awake/destroy and enable/disable.
    void listener_created() { ++listeners_; }
    void listener_destroyed() { --listeners_; }
    void listener_switched(bool on) { enabled_listeners_ += on ? 1 : -1; }

    void run(Phase phase) override;

private:
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        Ref<AudioSource> owner;
        bool owned = false;
        bool active = false;
        bool paused = false;
        bool loop = false;
        float volume = 1;
        std::int64_t position = 0;
        std::uint32_t generation = 0;
        std::uint64_t started = 0;
    };
    Voice* voice(VoiceId id);
    const Voice* voice(VoiceId id) const;
    void release(Voice& v);
    // Reads the owner's settings; false when the voice has ended.
    bool refresh(Voice& v);
    void mix(float* out, int frames, bool audible);

    Engine& engine_;
    SoundBank bank_;
    int rate_hz_ = kDefaultRate_hz;
    Voice voices_[kVoiceCount];
    std::uint64_t started_seq_ = 0;
    float master_volume_ = 1;
    bool muted_ = false;
    bool paused_ = false;
    bool pulled_ = false;  // render/advance has been called: the game clock no longer drives
    double advance_carry_frames_ = 0;
    int listeners_ = 0;
    int enabled_listeners_ = 0;
    bool reported_no_listener_ = false;
};

}  // namespace engine
