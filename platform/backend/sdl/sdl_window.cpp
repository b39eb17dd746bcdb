#include "platform/backend/sdl/sdl_window.hpp"

#include <GLES2/gl2.h>

#include <cstdlib>
#include <cstring>

#include "platform/core/log.hpp"

namespace engine {
namespace {

bool env_set(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

// Left to itself, SDL on Linux falls back to its invisible "offscreen" driver when there is no
// window system, and the game would play where nobody sees it. Unless SDL_VIDEODRIVER says
// otherwise, only the drivers that can show something are tried: X11 or Wayland when their
// variables are set, and the console (KMSDRM). Returns what was chosen, for the failure message.
std::string choose_video_drivers() {
#if defined(__linux__) && !defined(__ANDROID__)
    if (env_set("SDL_VIDEODRIVER")) return "";
    std::string list;
    if (env_set("DISPLAY")) list += "x11,";
    if (env_set("WAYLAND_DISPLAY")) list += "wayland,";
    list += "KMSDRM";
    SDL_SetHint(SDL_HINT_VIDEODRIVER, list.c_str());
    if (!env_set("DISPLAY") && !env_set("WAYLAND_DISPLAY"))
        return "DISPLAY and WAYLAND_DISPLAY are not set; ";
#endif
    return "";
}

// A driver that draws where nobody sees, unless someone asked for it by name.
bool invisible_driver(const char* driver) {
    if (!driver || env_set("SDL_VIDEODRIVER")) return false;
    return std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
           std::strcmp(driver, "evdev") == 0;
}

std::string gl_string(GLenum name) {
    const GLubyte* s = glGetString(name);
    return s ? reinterpret_cast<const char*>(s) : "";
}

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::open(const WindowSetup& setup, std::string* why,
                                           Failure* failure) {
    std::string dummy_why;
    Failure dummy_failure;
    if (!why) why = &dummy_why;
    if (!failure) failure = &dummy_failure;
    *failure = Failure::None;

    // Touches are fingers and the mouse is the mouse: SDL must not make up touches for it.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // The phone's back key comes as SDLK_AC_BACK instead of closing the app.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    // Whether the screen may sleep is the game's to say (set_keep_awake), not SDL's default.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
#ifdef SDL_HINT_APP_NAME
    SDL_SetHint(SDL_HINT_APP_NAME, setup.title.c_str());
#endif

    const std::string context = choose_video_drivers();
    std::unique_ptr<SdlWindow> w(new SdlWindow());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        *why = context + "SDL: " + SDL_GetError();
        *failure = Failure::NoDisplay;
        return nullptr;
    }
    w->started_video_ = true;
    if (const char* driver = SDL_GetCurrentVideoDriver(); invisible_driver(driver)) {
        *why = context + "SDL could only start its '" + driver + "' video driver";
        *failure = Failure::NoDisplay;
        return nullptr;
    }

    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);  // the sprite masks draw into it
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);   // opaque sprites hide what is under them
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    int width = setup.width, height = setup.height;
    if (setup.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        // Made at the screen's own size: a window made at another and then stretched over the
        // screen kept a drawing surface of the first size on some drivers (a 1024 x 768 screen
        // showed a 1280 x 720 picture, its top 48 rows black).
        SDL_DisplayMode desktop{};
        if (SDL_GetDesktopDisplayMode(0, &desktop) == 0 && desktop.w > 0 && desktop.h > 0) {
            width = desktop.w;
            height = desktop.h;
        }
    }
    w->window_ = SDL_CreateWindow(setup.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                  SDL_WINDOWPOS_CENTERED, width, height, flags);
    w->context_ = w->window_ ? SDL_GL_CreateContext(w->window_) : nullptr;
    if (!w->context_) {
        // Without a depth buffer the frames only shade more; the rest draws the same.
        log::warn("window: no window or context with a depth buffer (", SDL_GetError(),
                  "); trying without");
        if (w->window_) SDL_DestroyWindow(w->window_);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
        w->window_ = SDL_CreateWindow(setup.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                      SDL_WINDOWPOS_CENTERED, width, height, flags);
    }
    if (!w->window_) {
        *why = SDL_GetError();
        *failure = Failure::NoDisplay;
        return nullptr;
    }
    if (!w->context_) w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        *why = SDL_GetError();
        *failure = Failure::NoContext;
        return nullptr;
    }
    if (SDL_GL_MakeCurrent(w->window_, w->context_) != 0) {
        *why = SDL_GetError();
        *failure = Failure::NoContext;
        return nullptr;
    }
    int stencil = 0;
    SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &stencil);
    if (stencil < 8)
        log::warn("window: the GL context has ", stencil,
                  " stencil bits (8 asked for); sprite masks may not show");

    // Swaps wait for the display when the driver lets them.
    if (SDL_GL_SetSwapInterval(1) == 0) {
        SDL_DisplayMode mode{};
        int display = SDL_GetWindowDisplayIndex(w->window_);
        if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
            w->vsync_hz_ = mode.refresh_rate;
        else
            w->vsync_hz_ = 60;
    } else {
        SDL_GL_SetSwapInterval(0);
    }
    w->renderer_name_ = gl_string(GL_RENDERER) + " / " + gl_string(GL_VERSION);
    return w;
}

SdlWindow::~SdlWindow() {
    if (context_) {
        SDL_GL_MakeCurrent(window_, nullptr);
        SDL_GL_DeleteContext(context_);
    }
    if (window_) SDL_DestroyWindow(window_);
    if (keep_awake_ == 1) SDL_EnableScreenSaver();
    if (started_video_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlWindow::window_size(int& w, int& h) const {
    SDL_GetWindowSize(window_, &w, &h);
}

void SdlWindow::drawable_size(int& w_px, int& h_px) const {
    SDL_GL_GetDrawableSize(window_, &w_px, &h_px);
}

bool SdlWindow::make_current() {
    return SDL_GL_MakeCurrent(window_, context_) == 0;
}

void SdlWindow::swap() {
    SDL_GL_SwapWindow(window_);
}

void SdlWindow::set_keep_awake(bool on) {
    if (keep_awake_ == int(on)) return;
    keep_awake_ = int(on);
    if (on)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}

}  // namespace engine
