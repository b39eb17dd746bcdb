/*
 * Ties window, sound, input and engine into one loop. SDL events are turned into pointer events or
 * lifecycle changes, collected in a list and delivered just before the engine steps, after which
 * the frame is drawn, captured if asked, swapped and given its sound. With a recording, input and
 * steps go through an Automation instead of straight to the engine, so that the tape sees them
 * all. Ending is a flag with a status: whatever asks for it, the loop stops at its next check, and
 * the destructor then closes the tape, saves the settings and frees the GL objects.
 */
#include "platform/backend/sdl/sdl_game.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>

#if defined(__linux__)
#include <unistd.h>
#endif

#include "platform/audio/audio_mixer.hpp"
#include "platform/core/log.hpp"
#include "platform/input/input.hpp"
#include "platform/render/image_file.hpp"
#include "platform/render/renderer.hpp"
#include "platform/services/app_control.hpp"
#include "platform/services/settings_store.hpp"

namespace engine {
namespace {

// Phones start on the full screen; desktops in a window.
#if defined(__ANDROID__) || defined(__IPHONEOS__)
constexpr bool kFullscreenByDefault = true;
#else
constexpr bool kFullscreenByDefault = false;
#endif

// SDL's reasons may hold line breaks; the message stays one line.
std::string one_line(std::string s) {
    // Trailing blanks go after the replacement, so "no display\n" becomes "no display" and a text
    // of line breaks alone counts as no reason.
    for (char& c : s)
        if (c == '\n' || c == '\r') c = ' ';
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s.empty() ? "no reason given" : s;
}

// Milliseconds since this process started (Linux: from /proc, to 10 ms), or -1 elsewhere. The
// start-up benchmark reads it from the first-frame log line.
double process_age_ms() {
#if defined(__linux__)
    std::FILE* f = std::fopen("/proc/self/stat", "r");
    if (!f) return -1;
    char buf[1024];
    std::size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    // The read left one byte free for this terminator, which the string searches below rely on.
    buf[n] = 0;
    // Field 22 is the start time in clock ticks since boot; the name (field 2) may hold spaces.
    const char* p = std::strrchr(buf, ')');
    if (!p) return -1;
    // Counting starts at the last ')', the end of field 2, so each space after it opens the next
    // field: the first one makes 3. A text that ends too early leaves the count below 22 and gives
    // -1.
    int field = 2;
    unsigned long long start_ticks = 0;
    for (++p; *p && field < 22; ++p) {
        if (*p == ' ') {
            ++field;
            if (field == 22) start_ticks = std::strtoull(p + 1, nullptr, 10);
        }
    }
    timespec now{};
    // CLOCK_BOOTTIME counts from boot and includes time spent suspended, which makes it comparable
    // with the start ticks.
    if (field != 22 || clock_gettime(CLOCK_BOOTTIME, &now) != 0) return -1;
    const double ticks_per_s = double(sysconf(_SC_CLK_TCK));
    // With 100 ticks a second, a start at tick 12345 is 123.45 s after boot; read at 123.95 s, the
    // age is 500 ms.
    return (double(now.tv_sec) + double(now.tv_nsec) * 1e-9 - double(start_ticks) / ticks_per_s) *
           1000.0;
#else
    return -1;
#endif
}

constexpr const char* kWithoutDisplay =
    "run with --headless (tests, --script, --screenshot) or under xvfb-run";

}  // namespace

SdlGame::SdlGame(Engine& engine, const sdl::WindowOptions& options)
    : engine_(engine), options_(options) {}

std::unique_ptr<SdlGame> SdlGame::open(Engine& engine, const sdl::WindowOptions& options,
                                       std::string* message) {
    std::string dummy;
    if (!message) message = &dummy;
    // The constructor is private, which std::make_unique could not call.
    std::unique_ptr<SdlGame> game(new SdlGame(engine, options));

    WindowSetup setup;
    setup.width = options.width;
    setup.height = options.height;
    // An explicit fullscreen wins over windowed; windowed only overrides the platform's default.
    setup.fullscreen = options.fullscreen || (kFullscreenByDefault && !options.windowed);
    std::string why;
    SdlWindow::Failure failure = SdlWindow::Failure::None;
    game->window_ = SdlWindow::open(setup, &why, &failure);
    if (!game->window_) {
        if (failure == SdlWindow::Failure::NoContext)
            *message = "cakegame: no OpenGL ES 2 context could be made (" + one_line(why) + "); " +
                       kWithoutDisplay;
        else
            *message = "cakegame: no display found (" + one_line(why) + "); " + kWithoutDisplay;
        return nullptr;
    }

    game->control_ = &engine.subsystem<AppControl>();
    // Rounded to a whole rate, so 59.94 becomes 60. The pacer reads it back from AppControl, which
    // stays the one place that holds the cap.
    if (options.fps) game->control_->set_target_frame_rate(int(std::lround(*options.fps)));
    game->pacer_.set_target_fps(game->control_->target_frame_rate());
    game->pacer_.set_vsync_hz(game->window_->vsync_hz());
    game->mixer_ = &engine.subsystem<AudioMixer>();
    game->renderer_ = &engine.subsystem<Renderer>();
    game->update_size();

    // Muted, no device is opened at all. A device that fails to open only costs a warning, unlike
    // a missing window, and in both cases feed still moves the mixer on.
    if (options.mute) {
        game->mixer_->set_muted(true);
    } else if (!game->audio_.open(*game->mixer_, &why)) {
        log::warn("sound: no output device (", one_line(why), "); the game runs silently");
    }
    // Asked for explicitly, so a tape that cannot be written stops the start; the half-built game
    // is cleaned up by its destructor.
    if (!options.record.empty() && !game->start_recording(&why)) {
        *message = "cakegame: " + why;
        return nullptr;
    }

    int w = 0, h = 0;
    game->window_->drawable_size(w, h);
    log::info("window: ", w, "x", h, " px, ", game->window_->renderer_name(), ", ",
              game->window_->vsync_hz() > 0
                  ? log::concat("vsync at ", game->window_->vsync_hz(), " Hz")
                  : std::string("no vsync"),
              ", sound ", options.mute ? "muted" : (game->audio_.is_open() ? "on" : "unavailable"));
    // The engine's clock may already have moved, so --after is counted from this point.
    game->start_time_s_ = engine.time().unscaled_time_s;
    return game;
}

// Also runs for a game whose open failed part way, hence the null checks. The body runs before the
// members are destroyed, so the window's context still exists and can be made current for
// release_gl.
SdlGame::~SdlGame() {
    if (automation_) automation_->stop_recording();
    flush_settings();
    if (renderer_ && window_ && window_->make_current()) renderer_->release_gl();
}

bool SdlGame::start_recording(std::string* why) {
    tape_file_.open(options_.record, std::ios::out | std::ios::trunc);
    if (!tape_file_) {
        *why = "cannot write the input tape '" + options_.record.string() + "'";
        return false;
    }
    automation_ = std::make_unique<Automation>(engine_, options_.fps.value_or(60));
    tape_ = options_.start;
    automation_->record(tape_, &tape_file_);
    return true;
}

double SdlGame::now_s() const {
    // Fixed while the system runs, so it is asked for once.
    static const double frequency = double(SDL_GetPerformanceFrequency());
    return double(SDL_GetPerformanceCounter()) / frequency;
}

int SdlGame::run() {
    while (frame()) {
    }
    return status_;
}

bool SdlGame::frame() {
    return turn(true);
}

bool SdlGame::frame_unpaced() {
    return turn(false);
}

// Events come first so that this frame's step sees them, and the end is checked before stepping so
// that a closed window runs no further frame. Later requests to end, from the game, --after or
// `done`, let the current frame finish and only skip the wait.
bool SdlGame::turn(bool paced) {
    if (ended_) return false;
    SDL_Event event;
    // In the background nothing is drawn: sleep until something happens.
    if (background_ && SDL_WaitEventTimeout(&event, 250)) handle(event);
    while (SDL_PollEvent(&event)) handle(event);
    // Done even when the turn ends in the background, so the lift queued on the way there reaches
    // the game's input.
    deliver(events_);
    events_.clear();
    // Passing status_ back keeps what is already set: after a failed screenshot has set 1, a quit
    // in the same frame does not turn it into 0.
    if (options_.interrupt && options_.interrupt->load()) end(status_);
    if (ended_) return false;
    if (background_) return true;

    // Called while recording too, although the step then has its own fixed length and dt is not
    // used.
    const double dt = pacer_.begin_frame(now_s());
    if (automation_)
        automation_->step();
    else
        engine_.step(dt);
    // Read again after the step, because the game may have changed the cap or the keep-awake wish
    // during it.
    pacer_.set_target_fps(control_->target_frame_rate());
    window_->set_keep_awake(control_->keep_awake());

    int w = 0, h = 0;
    window_->drawable_size(w, h);
    // A window shrunk to nothing has nothing to draw; a scene that has just come is drawn once
    // its starts have run (next frame), the window showing the old scene's last picture till then.
    const bool drawable = w > 0 && h > 0 && !engine_.scene_awaits_start();
    if (drawable) renderer_->draw_frame(w, h);
    const double played_s = engine_.time().unscaled_time_s - start_time_s_;
    // The small margin absorbs rounding: many steps of 1/60 s can add up to a hair less than a
    // whole second, which would cost one more frame.
    const bool due = options_.after_s && played_s + 1e-9 >= *options_.after_s;
    // Pictures are taken between draw and swap, since the back buffer's contents are undefined
    // after a swap. When nothing is drawable the screenshot waits: `due` is worked out again on
    // the next frame.
    if (due && drawable && !options_.screenshot.empty()) take_screenshot();
    if (drawable && !options_.shots.empty()) take_shot();
    if (drawable) window_->swap();
    if (drawable && !first_frame_shown_) {
        first_frame_shown_ = true;
        if (double age = process_age_ms(); age >= 0)
            log::info("window: first frame drawn ", std::lround(age), " ms after the start");
    }
    // Sound moves on by the same time as the game did: the fixed step when recording, the measured
    // one otherwise.
    audio_.feed(*mixer_, automation_ ? 1.0 / automation_->fps() : dt);

    if (due && options_.screenshot.empty()) end(status_);  // --after alone: play that long
    if (control_->quit_requested()) end(status_);
    if (options_.done && options_.done()) end(status_);
    if (paced && !ended_) {
        const double wait = pacer_.wait_s(now_s());
        // Cut down to whole milliseconds, so a wait of 0.0125 s asks for 12 ms; anything under 1
        // ms is not slept at all.
        if (wait >= 0.001) SDL_Delay(Uint32(wait * 1000.0));
    }
    return !ended_;
}

void SdlGame::handle(const SDL_Event& event) {
    // True also for pointer events that were dropped as copies, so those never reach the switch.
    if (pointer_.translate(event, events_)) return;
    switch (event.type) {
        case SDL_QUIT:
            end(status_);
            break;
        case SDL_APP_TERMINATING:
            // Saved at once rather than left to the destructor, as a phone may kill the process
            // before the loop unwinds.
            flush_settings();
            end(status_);
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            enter_background("the app went to the background");
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            leave_background("the app came back");
            break;
        case SDL_APP_LOWMEMORY:
            log::warn("app: the system is low on memory");
            break;
        case SDL_AUDIODEVICEREMOVED:
            if (!event.adevice.iscapture) audio_.on_device_removed(*mixer_, event.adevice.which);
            break;
        case SDL_WINDOWEVENT:
            if (event.window.windowID != window_->id()) break;
            switch (event.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    update_size();
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    enter_background("the window was minimised");
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    // Shown and maximised also arrive for a window that was never away;
                    // leave_background ignores them then.
                    leave_background("the window is back");
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // The release may go to another window and never arrive here. The game itself
                    // keeps running without focus.
                    pointer_.cancel(events_);
                    break;
                default:
                    break;
            }
            break;
        default:
            break;
    }
}

void SdlGame::deliver(const std::vector<PointerEvent>& events) {
    if (events.empty()) return;
    // Without a recording the events go straight to Input; with one, each becomes an Automation
    // call, so what the player does is also what the tape holds.
    if (!automation_) {
        feed_input(engine_.subsystem<Input>(), events);
        return;
    }
    for (const PointerEvent& e : events) {
        switch (e.kind) {
            case PointerEvent::Kind::Down:
                automation_->down_px(e.px);
                break;
            case PointerEvent::Kind::Move:
                automation_->move_px(e.px);
                break;
            case PointerEvent::Kind::Up:
                automation_->up();
                break;
            case PointerEvent::Kind::Back:
                automation_->back();
                break;
        }
    }
}

void SdlGame::update_size() {
    int ww = 0, wh = 0, dw = 0, dh = 0;
    window_->window_size(ww, wh);
    window_->drawable_size(dw, dh);
    pointer_.set_sizes(ww, wh, dw, dh);
    // A window shrunk to nothing leaves the engine its last real size, so game code does not meet
    // a zero width or height from here.
    if (dw > 0 && dh > 0) {
        engine_.screen().width_px = dw;
        engine_.screen().height_px = dh;
    }
}

void SdlGame::enter_background(const char* why) {
    // Minimised and hidden can both arrive for one departure; only the first pauses and saves.
    if (background_) return;
    background_ = true;
    // Only queues the lift in events_; turn delivers it once the pending events are handled.
    pointer_.cancel(events_);
    audio_.set_paused(*mixer_, true);
    control_->set_in_background(true);
    flush_settings();
    log::info("app: ", why, "; the game and its sound are paused");
}

void SdlGame::leave_background(const char* why) {
    if (!background_) return;
    background_ = false;
    audio_.set_paused(*mixer_, false);
    control_->set_in_background(false);
    pacer_.reset();  // the time away is not game time
    // The size may have changed while the window was away.
    update_size();
    log::info("app: ", why, "; the game goes on");
}

// Called on each way out (background, termination, destruction); a missing or closed store, or one
// with nothing changed, makes it do nothing.
void SdlGame::flush_settings() {
    SettingsStore* store = engine_.find_subsystem<SettingsStore>();
    if (store && store->is_open() && store->get().dirty()) store->get().flush();
}

void SdlGame::end(int status) {
    ended_ = true;
    status_ = status;
}

// Reads what was just drawn, so it has to be called after draw_frame and before the swap.
RgbaImage SdlGame::window_pixels() {
    int w = 0, h = 0;
    window_->drawable_size(w, h);
    RgbaImage image = read_framebuffer(w, h);
    // The window shows every pixel opaque, whatever alpha the drawing left behind.
    for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    return image;
}

void SdlGame::take_shot() {
    // Made at the first drawn frame and kept, since the series has to remember between frames
    // which pictures it has taken. It gets the scene's name each time so that a change of scene
    // can call for one.
    if (!pictures_) pictures_.emplace(options_.shots, options_.shots_every_s);
    if (auto file = pictures_->due(engine_.time().time_s, engine_.active_scene().name))
        write_png(*file, window_pixels());  // a failure is logged there
}

void SdlGame::take_screenshot() {
    RgbaImage image = window_pixels();
    const int w = image.width, h = image.height;
    if (write_png(options_.screenshot, image)) {
        log::info("screenshot: ", options_.screenshot.string(), " (", w, "x", h, " px)");
        end(status_);
    } else {
        // A failed write ends the run as well, but with status 1, instead of trying again on each
        // following frame.
        end(1);
    }
}

}  // namespace engine
