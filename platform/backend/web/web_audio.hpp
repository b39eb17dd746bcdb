#pragma once
// The page's sound: the AudioMixer, run on the main thread as on the desktop, played through one
// Web Audio context. Each frame tops the context's schedule up to kLead_s ahead of what it plays
// with a short buffer of mixed frames, as the desktop tops up SDL's queue.
//
// Browsers start a page's context suspended until the player first touches or clicks (the page
// resumes it then, see resume_on_gesture); until it runs, and without a context at all, the mixer
// is moved on by the frame's time, so sounds end and loops go round exactly as if heard.
#include <vector>

namespace engine {

class AudioMixer;

class WebAudio {
public:
    // Long enough to ride out a frame that comes late (the browser's frame clock is coarser than
    // SDL's), short enough that a tap and its click feel like one.
    static constexpr double kLead_s = 0.1;

    // Makes the context and sets the mixer to its rate; false when the browser has no Web Audio.
    bool open(AudioMixer& mixer);
    bool is_open() const { return open_; }
    // The context plays (it was resumed by a gesture, or the browser needs none).
    bool running() const;

    // Once per shown frame: schedules what the context lacks, or moves the mixer on by dt_s
    // while it does not play. Does nothing while paused.
    void feed(AudioMixer& mixer, double dt_s);
    // The page was hidden (true) or shown again (false): context and mixer hold still.
    void set_paused(AudioMixer& mixer, bool paused);
    bool paused() const { return paused_; }
    // Called inside a touch or click: a suspended context may be resumed only then.
    void resume_on_gesture();
    // Seconds of sound scheduled ahead of what the context plays.
    double queued_s() const;

private:
    bool open_ = false;
    bool paused_ = false;
    int rate_hz_ = 0;
    std::vector<float> buffer_;
};

}  // namespace engine
