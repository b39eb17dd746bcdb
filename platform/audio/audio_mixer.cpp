/*
 * Keeps a fixed pool of voices and sums them into stereo blocks. play fills a slot and hands out a
 * VoiceId; calls that take an id go through voice(), which turns down stale ones, so an id may be
 * kept after its sound has ended. render and advance both work through mix, which moves the
 * positions on, but only render has samples written. run feeds the engine clock to advance until
 * someone else has called either of them, which pulled_ records.
 */
#include "platform/audio/audio_mixer.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/audio/audio_source.hpp"
#include "platform/audio/wav_file.hpp"
#include "platform/core/log.hpp"

namespace engine {
namespace {

float clamp_volume(float v) {
    if (!(v > 0)) return 0;  // also NaN
    return v > 1 ? 1 : v;
}

// Unity gain below the knee, then a smooth bend towards the ceiling (same slope at the knee),
// so that loud sums never wrap and ordinary levels pass untouched.
constexpr float kKnee = 0.8f;
constexpr float kCeiling = 0.9999f;
// An input of 1.0 lies 0.2 above the knee and comes out at about 0.952; however large the sum, the
// result stays within the ceiling, and the sign is kept.
float soft_clip(float x) {
    const float a = std::fabs(x);
    if (a <= kKnee) return x;
    const float y = kKnee + (kCeiling - kKnee) * std::tanh((a - kKnee) / (kCeiling - kKnee));
    return x < 0 ? -y : y;
}

}  // namespace

AudioMixer::AudioMixer(Engine& engine) : engine_(engine), bank_(kDefaultRate_hz) {
    engine_.add_phase_handler(Phase::EndOfFrame, this);
}

void AudioMixer::set_sample_rate(int rate_hz) {
    if (rate_hz < kMinSampleRate_hz || rate_hz > kMaxSampleRate_hz) {
        log::error("audio: sample rate ", rate_hz, " Hz is not usable; staying at ", rate_hz_,
                   " Hz");
        return;
    }
    if (rate_hz == rate_hz_) return;
    if (voices_in_use() > 0)
        log::info("audio: the sample rate changes to ", rate_hz, " Hz; ", voices_in_use(),
                  " playing sounds stop");
    // Positions and the carried fraction count frames at the old rate, so they mean nothing after
    // the change; both are dropped before the new rate reaches the bank.
    for (Voice& v : voices_)
        if (v.active) release(v);
    rate_hz_ = rate_hz;
    advance_carry_frames_ = 0;
    bank_.set_rate(rate_hz);
}

void AudioMixer::set_master_volume(float v) {
    master_volume_ = clamp_volume(v);
}

// ---- voices ----

AudioMixer::Voice* AudioMixer::voice(VoiceId id) {
    return const_cast<Voice*>(static_cast<const AudioMixer*>(this)->voice(id));
}

const AudioMixer::Voice* AudioMixer::voice(VoiceId id) const {
    if (id.index < 0 || id.index >= kVoiceCount) return nullptr;
    const Voice& v = voices_[id.index];
    // The generation tells the sound an id was given for from a later one in the same slot.
    if (!v.active || v.generation != id.generation) return nullptr;
    // A voice whose source is gone counts as ended at once, even before its slot has been
    // released.
    if (v.owned && !v.owner) return nullptr;
    return &v;
}

// The generation stays as it is: old ids fail on the active flag now, and on the number once
// play() reuses the slot.
void AudioMixer::release(Voice& v) {
    v.active = false;
    v.paused = false;
    v.clip.reset();
    v.owner.reset();
    v.owned = false;
}

VoiceId AudioMixer::play(std::shared_ptr<const AudioClip> clip, float volume, bool loop,
                         AudioSource* owner) {
    // An empty clip must not get a voice: looping it, mix() would take zero frames at a time and
    // never finish. More than two channels would be read as stereo there.
    if (!clip || clip->frames() == 0 || clip->channels < 1 || clip->channels > 2) return {};
    int index = -1;
    for (int i = 0; i < kVoiceCount; ++i) {
        Voice& v = voices_[i];
        if (v.active && v.owned && !v.owner) release(v);  // its source is gone
        if (!v.active) {
            index = i;
            break;
        }
    }
    if (index < 0) {
        // Take the oldest one-shot; when every voice loops, the oldest loop.
        for (bool want_loop : {false, true}) {
            // Only reached with all slots active, so a voice is always found by the second pass.
            // Paused voices can be taken as well.
            for (int i = 0; i < kVoiceCount; ++i)
                if (voices_[i].loop == want_loop &&
                    (index < 0 || voices_[i].started < voices_[index].started))
                    index = i;
            if (index >= 0) break;
        }
        // Logged before the release, which drops the clip whose name is printed.
        log::warn("audio: all ", kVoiceCount, " voices are busy; '", clip->name,
                  "' takes the voice of '", voices_[index].clip->name, "'");
        release(voices_[index]);
    }
    Voice& v = voices_[index];
    v.clip = std::move(clip);
    v.owner.reset(owner);
    // Remembers that there was an owner, so that an empty reference can be told from a voice that
    // never had one.
    v.owned = owner != nullptr;
    v.active = true;
    v.paused = false;
    v.loop = loop;
    v.volume = clamp_volume(volume);
    v.position = 0;
    // A running count rather than a time, so two sounds started in the same frame still have an
    // order.
    v.started = ++started_seq_;
    ++v.generation;
    return VoiceId{index, v.generation};
}

VoiceId AudioMixer::play(Clip clip, float volume, bool loop) {
    return play(bank_.get(clip), volume, loop);
}

void AudioMixer::stop(VoiceId id) {
    if (Voice* v = voice(id)) release(*v);
}

void AudioMixer::set_voice_paused(VoiceId id, bool paused) {
    if (Voice* v = voice(id)) v->paused = paused;
}

bool AudioMixer::is_voice_paused(VoiceId id) const {
    const Voice* v = voice(id);
    return v && v->paused;
}

void AudioMixer::rewind(VoiceId id) {
    if (Voice* v = voice(id)) v->position = 0;
}

void AudioMixer::set_voice_volume(VoiceId id, float volume) {
    if (Voice* v = voice(id)) v->volume = clamp_volume(volume);
}

std::int64_t AudioMixer::position_frames(VoiceId id) const {
    const Voice* v = voice(id);
    return v ? v->position : 0;
}

int AudioMixer::voices_in_use() const {
    int n = 0;
    for (const Voice& v : voices_)
        if (v.active && !(v.owned && !v.owner)) ++n;
    return n;
}

// ---- mixing ----

bool AudioMixer::refresh(Voice& v) {
    if (!v.owned) return true;
    const AudioSource* o = v.owner.get();
    if (!o) {
        release(v);
        return false;
    }
    // The owner's settings win on each mix, so a volume given to an owned voice through
    // set_voice_volume() lasts only until then.
    v.volume = clamp_volume(o->volume);
    v.loop = o->loop;
    return true;
}

void AudioMixer::mix(float* out, int frames, bool audible) {
    if (frames <= 0) return;
    if (listeners_ <= 0 && !reported_no_listener_ && voices_in_use() > 0) {
        reported_no_listener_ = true;
        log::info("audio: the scene has no AudioListener; sounds play anyway");
    }
    for (Voice& v : voices_) {
        // Paused voices are skipped before refresh(), so one that lost its owner keeps its slot
        // until play() comes across it.
        if (!v.active || v.paused || !refresh(v)) continue;
        const AudioClip& clip = *v.clip;
        const std::int64_t n = clip.frames();
        const float* s = clip.samples.data();
        const float gain = v.volume * master_volume_;
        // Unheard voices skip the summing but still move on below, which keeps them in step when
        // the sound returns.
        const bool heard = out && audible && gain > 0;
        int done = 0;
        while (done < frames) {
            // A block may cross the end of a loop: with 100 frames, position 90 and 30 wanted,
            // this takes 10, wraps to 0, then takes 20.
            const int take = int(std::min<std::int64_t>(frames - done, n - v.position));
            if (heard) {
                float* o = out + 2 * done;
                const float* in = s + v.position * clip.channels;
                if (clip.channels == 1) {
                    for (int i = 0; i < take; ++i) {
                        const float x = in[i] * gain;
                        o[2 * i] += x;
                        o[2 * i + 1] += x;
                    }
                } else {
                    for (int i = 0; i < 2 * take; ++i) o[i] += in[i] * gain;
                }
            }
            done += take;
            v.position += take;
            if (v.position >= n) {
                if (!v.loop) {
                    release(v);
                    break;
                }
                v.position = 0;
            }
        }
    }
    // Limited once on the finished sum, since single voices within range can still add up beyond
    // it.
    if (out)
        for (int i = 0; i < 2 * frames; ++i) out[i] = soft_clip(out[i]);
}

void AudioMixer::render(float* out, int frames) {
    pulled_ = true;
    if (frames <= 0 || !out) return;
    // mix() adds to what the buffer holds, so it has to start at zero; a paused mixer leaves it as
    // silence.
    std::fill(out, out + 2 * std::size_t(frames), 0.0f);
    if (paused_) return;
    mix(out, frames, !muted_ && listening());
}

void AudioMixer::advance(double seconds) {
    pulled_ = true;
    if (paused_ || !(seconds > 0)) return;
    double total = seconds * rate_hz_ + advance_carry_frames_;
    // Long stretches are cut into pieces that an int holds.
    constexpr double kPiece = 1 << 20;
    while (total >= kPiece) {
        mix(nullptr, int(kPiece), false);
        total -= kPiece;
    }
    // Whole frames, not losing one to rounding (1/60 s is 735 frames, not 734.99...).
    const int whole = int(total + 1e-6);
    // At 44100 Hz, 1/144 s is 306.25 frames: 306 are played and 0.25 is kept, so every fourth call
    // plays 307. The lower bound covers a total that was rounded up.
    advance_carry_frames_ = std::max(0.0, total - whole);
    mix(nullptr, whole, false);
}

bool AudioMixer::render_to_wav(const std::filesystem::path& file, double seconds) {
    const auto frames = std::int64_t(std::llround(std::max(0.0, seconds) * rate_hz_));
    std::vector<float> all(std::size_t(frames) * 2);
    constexpr int kBlock = 4096;
    // Goes through render(), so the voices really move on, and pause, mute and the listeners
    // affect the file as they do live output.
    for (std::int64_t at = 0; at < frames; at += kBlock)
        render(all.data() + at * 2, int(std::min<std::int64_t>(kBlock, frames - at)));
    return write_wav(file, all, 2, rate_hz_);
}

void AudioMixer::run(Phase phase) {
    // Nobody pulls sound yet: the voices follow the game clock (real time, not time-scaled).
    if (phase != Phase::EndOfFrame || pulled_) return;
    const double dt = engine_.time().unscaled_delta_s;
    advance(dt);
    // advance() has just set the flag; without clearing it the clock would drive the voices for
    // one frame only.
    pulled_ = false;
}

}  // namespace engine
