/*
 * Keeps an SDL audio queue filled from the mixer, with the queue's length as the measure of how
 * much to render. With a device the mixer advances by what is rendered; without one it advances by
 * the frame's time. A device that fails or is unplugged sets device_ back to 0, which switches
 * feed to the second way.
 */
#include "platform/backend/sdl/sdl_audio.hpp"

#include <cmath>

#include "platform/audio/audio_mixer.hpp"
#include "platform/core/log.hpp"

namespace engine {
namespace {

// One frame is a left and a right float: 8 bytes.
constexpr int kBytesPerFrame = 2 * int(sizeof(float));

}  // namespace

SdlAudio::~SdlAudio() {
    if (device_) SDL_CloseAudioDevice(device_);
    if (started_subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::open(AudioMixer& mixer, std::string* why) {
    if (device_) return true;
    // The flag outlives a closed device, so reopening does not start the subsystem twice and the
    // destructor's one quit matches.
    if (!started_subsystem_) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            if (why) *why = SDL_GetError();
            return false;
        }
        started_subsystem_ = true;
    }
    SDL_AudioSpec want{};
    want.freq = kRate_hz;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = nullptr;  // queued from the main thread
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the hardware wants.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device_) {
        if (why) *why = SDL_GetError();
        return false;
    }
    mixer.set_sample_rate(kRate_hz);
    // SDL opens a device paused, so it must be started here; one reopened in the background stays
    // paused.
    SDL_PauseAudioDevice(device_, paused_ ? 1 : 0);
    return true;
}

double SdlAudio::queued_s() const {
    if (!device_) return 0;
    return double(SDL_GetQueuedAudioSize(device_)) / kBytesPerFrame / kRate_hz;
}

void SdlAudio::feed(AudioMixer& mixer, double dt_s) {
    if (paused_) return;
    if (!device_) {
        mixer.advance(dt_s);
        return;
    }
    const int queued = int(SDL_GetQueuedAudioSize(device_) / kBytesPerFrame);
    // 0.06 s at 44100 Hz is 2646 frames. With 2000 still queued, 646 are rendered, which is 1292
    // floats or 5168 bytes.
    const int want = int(std::lround(kLead_s * kRate_hz));
    if (queued >= want) return;
    const int frames = want - queued;
    buffer_.resize(std::size_t(frames) * 2);
    mixer.render(buffer_.data(), frames);
    if (SDL_QueueAudio(device_, buffer_.data(), Uint32(frames * kBytesPerFrame)) != 0) {
        // The device went away (unplugged headphones with no fallback): carry on silently.
        log::warn("sound: the device stopped taking sound (", SDL_GetError(),
                  "); the game goes on without it");
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
}

void SdlAudio::on_device_removed(AudioMixer& mixer, SDL_AudioDeviceID id) {
    if (!device_ || id != device_) return;
    SDL_CloseAudioDevice(device_);
    // Must be cleared before open, which returns at once while device_ is set.
    device_ = 0;
    std::string why;
    if (open(mixer, &why))
        log::info("sound: the output device went away; now playing on the default one");
    else
        log::warn("sound: the output device went away and no other could be opened (", why,
                  "); the game goes on without sound");
}

// The state is kept even without a device, so that a later open starts in it.
void SdlAudio::set_paused(AudioMixer& mixer, bool paused) {
    paused_ = paused;
    mixer.set_paused(paused);
    if (device_) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

}  // namespace engine
