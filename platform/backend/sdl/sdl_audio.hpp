#pragma once
// The sound device: float stereo at 44100 Hz, fed from the main thread with SDL_QueueAudio so
// that no callback thread ever touches the mixer. Each frame tops the device's queue up to
// kLead_s ahead of what it is playing.
//
// Without a device (none found, or --mute) the mixer is still moved on by the frame's time, so
// sounds end and loops go round exactly as if heard.
#include <SDL.h>

#include <string>
#include <vector>

namespace engine {

class AudioMixer;

class SdlAudio {
public:
    static constexpr int kRate_hz = 44100;
    // How far ahead of the device the queue is kept: long enough to ride out a slow frame,
    // short enough that a tap and its click feel like one.
    static constexpr double kLead_s = 0.06;

    SdlAudio() = default;
    ~SdlAudio();
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // Opens the default output device (starting SDL's audio part); false, with the reason in
    // `why`, when there is none. The mixer is set to the device's rate.
    bool open(AudioMixer& mixer, std::string* why);
    bool is_open() const { return device_ != 0; }

    // Once per frame: queues what the device lacks, or moves the mixer on by dt_s without a
    // device. Does nothing while paused.
    void feed(AudioMixer& mixer, double dt_s);
    // The app went to the background (true) or came back (false): device and mixer hold still.
    void set_paused(AudioMixer& mixer, bool paused);
    bool paused() const { return paused_; }

    // SDL said a device went away: when it was ours, the default one (if any) takes over.
    void on_device_removed(AudioMixer& mixer, SDL_AudioDeviceID id);

    // Seconds of sound waiting in the device's queue.
    double queued_s() const;

private:
    SDL_AudioDeviceID device_ = 0;
    bool started_subsystem_ = false;
    bool paused_ = false;
    std::vector<float> buffer_;
};

}  // namespace engine
