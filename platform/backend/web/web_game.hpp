#pragma once
// One game on one page: the WebGL context, the frames the browser calls (engine step, draw,
// sound), the page's events and the page's lifecycle. web::run makes the one instance.
//
// Frames: requestAnimationFrame calls frame(); it steps the engine (capped at the game's target
// frame rate), draws and tops up the sound. The engine's screen is the canvas's CSS size times
// the devicePixelRatio; the page tells when either changes (resize, turn, zoom, another monitor)
// and the next frame reads them again.
//
// Render resolution: the canvas's drawing buffer is the screen times a render scale (a share
// of each side, RenderScale), which the browser stretches over the canvas's CSS box. When the
// frames come late while the game's own work is short (the GPU cannot fill that many pixels)
// the scale goes down a step, and up again when they have come on time for a while. The engine
// keeps the full screen size: the UI and the world are laid out, and taps mapped, as at full
// resolution, and the renderer draws the same view into the smaller buffer. It never goes below
// 540 rows or one row per CSS pixel, whichever is more (54 px per unit of the 10-unit screen:
// the art's 6 px outlines at 128 px per unit stay 2.5 px wide, the smallest button 75 px; with
// 720 rows a 844x390 phone at DPR 3 on a software GPU still missed frames at the floor);
// `scale=1` in the address keeps the full resolution.
//
// Taps that open pages: a browser opens a store or privacy page only inside the event of the
// player's own tap (pop-up blocking). So a finger or mouse release is not left for the next
// animation frame: inside the touchend / mouseup event the engine runs that frame's step at once
// (input, the buttons' press handlers, updates, everything a frame does), and the next animation
// frame only draws it. An os::open_address made by a press handler therefore runs inside the
// DOM event of the tap. Only the release steps early; presses and moves wait for the frame.
//
// Lifecycle: the page hidden (visibilitychange, pagehide) lifts a held pointer, pauses the game
// and its sound and makes the stored settings durable (SettingsStore flush); shown again, it
// goes on. A lost WebGL context stops the drawing (the game goes on); when it is restored every
// GL object is made again and drawing goes on.
#include <emscripten/html5.h>

#include <cstdint>
#include <nlohmann/json.hpp>

#include "platform/backend/common/frame_pacer.hpp"
#include "platform/backend/common/render_scale.hpp"
#include "platform/backend/web/web_audio.hpp"
#include "platform/backend/web/web_backend.hpp"
#include "platform/core/math.hpp"

namespace engine {

class AudioMixer;
class Renderer;
class AppControl;
class Input;

class WebGame {
public:
    WebGame(Engine& engine, web::PageOptions options);
    WebGame(const WebGame&) = delete;
    WebGame& operator=(const WebGame&) = delete;

    // The page's one game (nullptr before web::run).
    static WebGame* instance();

    // Makes the context on #canvas and hooks up the page; false, with the reason, without WebGL.
    bool open(std::string* why);

    // The browser's animation frame.
    void frame();

    // ---- from the page ----
    // The pointer, in CSS pixels from the canvas's top left.
    void pointer_down(double x_css, double y_css);
    void pointer_move(double x_css, double y_css);
    // Lifts the pointer and runs the frame's step at once (see the top of this file).
    void pointer_up(double x_css, double y_css);
    void pointer_cancel();
    // Escape, or the phone's back button (the page's history).
    void back();
    // A touch or click: what a browser allows only inside one (sound, full screen).
    void gesture(bool touch);
    void set_hidden(bool hidden, const char* why);
    void context_lost();
    void context_restored();
    // The canvas's CSS size or the devicePixelRatio may have changed.
    void size_changed() { size_changed_ = true; }

    // ---- for the test door ----
    nlohmann::json state() const;
    // The answer to one of the page options' questions; null for an unknown one.
    nlohmann::json ask(const std::string& question) const;
    // Where a tap on the object lands, in CSS pixels from the page's top left; null when it has
    // no place on the screen.
    nlohmann::json where(const std::string& name) const;
    Engine& engine() { return engine_; }

    // A pointer is held, by a touch (its identifier) or by the mouse.
    enum class Source { None, Mouse, Touch };
    Source held_source() const { return source_; }
    long touch_id() const { return touch_id_; }
    void set_touch_id(long id) { touch_id_ = id; }
    void set_source(Source s) { source_ = s; }

private:
    // Engine steps for one shown frame (speed of them), with the sound moved on.
    void advance(double now_s);
    void draw();
    void follow_canvas_size();
    // Sizes the drawing buffer for the screen and the render scale.
    void size_buffer();
    Vec2 to_px(double x_css, double y_css) const;
    void flush_settings();
    void end();

    Engine& engine_;
    web::PageOptions options_;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_ = 0;
    Renderer* renderer_ = nullptr;
    AudioMixer* mixer_ = nullptr;
    AppControl* control_ = nullptr;
    Input* input_ = nullptr;
    WebAudio audio_;
    FramePacer pacer_;

    int width_px_ = 0, height_px_ = 0;       // the engine's screen: CSS size × devicePixelRatio
    int buffer_w_px_ = 0, buffer_h_px_ = 0;  // the canvas's drawing buffer
    double css_w_ = 1, css_h_ = 1;           // the canvas's CSS size
    bool size_changed_ = true;
    RenderScale scale_;
    Source source_ = Source::None;
    long touch_id_ = -1;

    bool stepped_early_ = false;  // a release stepped the frame the next animation frame draws
    double unheard_s_ = 0;        // game time stepped since the sound was last fed
    bool hidden_ = false;
    bool context_lost_ = false;
    bool ended_ = false;
    bool keep_awake_asked_ = false;
    bool first_frame_shown_ = false;
    bool drawn_since_step_ = false;
    double last_frame_s_ = -1;  // when the last frame was shown (performance.now, seconds)
    double last_cpu_s_ = 0;     // the game's own time in it (with an early step's)

    // Measured over shown frames.
    std::uint64_t frames_ = 0;
    std::uint64_t frames_over_33ms_ = 0;
    double worst_frame_ms_ = 0;
    double fps_ = 0;
    double fps_window_start_s_ = -1;
    int fps_window_frames_ = 0;
    int context_losses_ = 0;
    double first_frame_ms_ = -1;
    double cpu_ms_ = 0;  // mean of the game's own time a frame, over the fps window
    double cpu_window_s_ = 0;
    int scale_changes_ = 0;
};

}  // namespace engine
