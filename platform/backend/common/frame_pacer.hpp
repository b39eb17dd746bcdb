#pragma once
// Paces a real-time frame loop: how much game time each frame steps, and how long to wait
// after drawing so that frames come at the target rate. Knows no window or clock of its own, so
// the browser loop and the tests share it with the SDL backend.
//
//   FramePacer pacer;
//   pacer.set_target_fps(60);
//   for (;;) {
//       double dt = pacer.begin_frame(now_s());
//       engine.step(dt);  // then draw and swap
//       sleep(pacer.wait_s(now_s()));
//   }
#include <algorithm>

namespace engine {

class FramePacer {
public:
    // The most one frame steps: after a stall (a slow load, a debugger) the game goes on from
    // where it was instead of leaping ahead.
    static constexpr double kMaxStep_s = 0.1;

    // Frames per second to cap at (clamped to 1..1000).
    void set_target_fps(double fps) { period_s_ = 1.0 / std::clamp(fps, 1.0, 1000.0); }
    double target_fps() const { return 1.0 / period_s_; }
    double period_s() const { return period_s_; }

    // The display's refresh rate when swaps wait for it (vsync), else 0. A display no faster
    // than the target paces the frames by itself, and waiting as well would only miss swaps;
    // but when frames come much faster than the display (a hidden window whose swaps do not
    // wait), the cap takes over again.
    void set_vsync_hz(double hz) { vsync_hz_ = hz > 0 ? hz : 0; }

    // A frame starts at now_s (seconds of any steady clock): the game time it steps, in
    // (0, kMaxStep_s]. The first frame after construction or reset steps one period.
    double begin_frame(double now_s) {
        double dt = period_s_;
        if (started_) dt = std::clamp(now_s - last_start_s_, 0.0, kMaxStep_s);
        interval_s_ = started_ ? now_s - last_start_s_ : period_s_;
        if (dt <= 0) dt = 1e-4;  // a clock that did not move: still a frame, barely
        // The next frame is due one period after this one was; when the loop fell behind by
        // more than a period it starts counting afresh rather than rushing to catch up, and so
        // it does when frames came early without waiting (vsync pacing, frames run unpaced):
        // else every early frame pushed the deadline a period further ahead, and the first frame
        // that waited again slept for all of them.
        if (started_ && now_s - deadline_s_ < period_s_ && deadline_s_ - now_s < period_s_)
            deadline_s_ += period_s_;
        else
            deadline_s_ = now_s + period_s_;
        last_start_s_ = now_s;
        started_ = true;
        return dt;
    }

    // Seconds to wait at now_s (after drawing) before the next frame may start; 0 when late
    // or when vsync already paces the loop at no more than the target rate.
    double wait_s(double now_s) const {
        if (!started_) return 0;
        if (vsync_hz_ > 0 && vsync_hz_ <= target_fps() * 1.05 && interval_s_ >= 0.5 / vsync_hz_)
            return 0;
        return std::max(0.0, deadline_s_ - now_s);
    }

    // Forgets the last frame (the game was in the background): the next frame steps one period.
    void reset() { started_ = false; }

private:
    double period_s_ = 1.0 / 60.0;
    double vsync_hz_ = 0;
    double last_start_s_ = 0;
    double interval_s_ = 0;  // between the last two frame starts
    double deadline_s_ = 0;
    bool started_ = false;
};

}  // namespace engine
