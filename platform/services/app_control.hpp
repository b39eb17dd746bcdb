#pragma once
// What the game asks of the application around it: a target frame rate, keeping the screen
// awake, quitting. Components set these; the backend that owns the window reads them every
// frame (the headless backend reads quit_requested only).
//
//   engine.subsystem<AppControl>().set_target_frame_rate(60);   // a screen component at start
//   engine.subsystem<AppControl>().request_quit();              // the back key on the menu
//
// Header only, so that every backend and every test can use it without linking anything more.
#include <algorithm>

#include "platform/core/engine.hpp"

namespace engine {

class AppControl : public Subsystem {
public:
    // Frames per second when nothing asked for another rate.
    static constexpr int kDefaultFrameRate = 60;
    // The rates a request is clamped to (a zero or a negative rate would stop the game).
    static constexpr int kMinFrameRate = 10;
    static constexpr int kMaxFrameRate = 240;

    explicit AppControl(Engine&) {}

    // The rate the backend caps the frames at; clamped to [kMinFrameRate, kMaxFrameRate].
    void set_target_frame_rate(int fps) {
        target_frame_rate_ = std::clamp(fps, kMinFrameRate, kMaxFrameRate);
    }
    int target_frame_rate() const { return target_frame_rate_; }

    // True: the screen never dims or sleeps while the game runs; false: the device's own setting.
    void set_keep_awake(bool on) { keep_awake_ = on; }
    bool keep_awake() const { return keep_awake_; }

    // Ends the game after the current frame (the window closes, a headless run stops).
    void request_quit() { quit_requested_ = true; }
    bool quit_requested() const { return quit_requested_; }

    // Whether the game can end itself at all. A page in a browser cannot: the player closes the
    // tab, so the back key on the menu (QuitAPP) does nothing there.
    void set_quit_available(bool on) { quit_available_ = on; }
    bool quit_available() const { return quit_available_; }

    // Set by the backend while the game is minimised or behind another app (sound is paused).
    void set_in_background(bool on) { in_background_ = on; }
    bool in_background() const { return in_background_; }

private:
    int target_frame_rate_ = kDefaultFrameRate;
    bool keep_awake_ = false;
    bool quit_requested_ = false;
#if defined(__EMSCRIPTEN__)
    bool quit_available_ = false;
#else
    bool quit_available_ = true;
#endif
    bool in_background_ = false;
};

}  // namespace engine
