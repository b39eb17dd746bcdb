#pragma once
// The window and its OpenGL ES 2 context (8-bit stencil for the sprite masks, vsync when the
// driver offers it). Starting SDL's video part is part of opening, so that a machine without a
// display fails here, in one place, with a reason.
#include <SDL.h>

#include <memory>
#include <string>

namespace engine {

// How the window starts.
struct WindowSetup {
    int width = 1280;  // window points; ignored when fullscreen
    int height = 720;
    bool fullscreen = false;  // the desktop's own resolution, no mode change
    std::string title = "cakegame";
};

class SdlWindow {
public:
    // Why open() failed.
    enum class Failure {
        None,
        NoDisplay,  // SDL's video part or the window could not be made
        NoContext,  // a window, but no OpenGL ES 2 context for it
    };

    // Starts SDL video, makes the window and makes its context current. Nothing, with the
    // reason in `why` and the kind in `failure`, when it cannot.
    static std::unique_ptr<SdlWindow> open(const WindowSetup& setup, std::string* why,
                                           Failure* failure);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    SDL_Window* handle() const { return window_; }
    Uint32 id() const { return SDL_GetWindowID(window_); }
    // Size in window points (what mouse coordinates count in).
    void window_size(int& w, int& h) const;
    // Size of the drawing target in pixels (larger than the points on HiDPI screens).
    void drawable_size(int& w_px, int& h_px) const;
    // The display's refresh rate when swaps wait for it, else 0.
    int vsync_hz() const { return vsync_hz_; }
    // "Mesa ... llvmpipe" and the like, for the start-up log line.
    const std::string& renderer_name() const { return renderer_name_; }

    // Makes the context current again (after another context was used on this thread).
    bool make_current();
    // Shows the frame just drawn.
    void swap();
    // True: the screen never dims or sleeps; false: the device's own setting.
    void set_keep_awake(bool on);

private:
    SdlWindow() = default;

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    int vsync_hz_ = 0;
    int keep_awake_ = -1;  // unknown until first set
    bool started_video_ = false;
    std::string renderer_name_;
};

}  // namespace engine
