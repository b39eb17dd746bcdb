#include "platform/backend/web/web_game.hpp"

#include <GLES2/gl2.h>
#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "platform/audio/audio_mixer.hpp"
#include "platform/backend/common/automation.hpp"
#include "platform/core/log.hpp"
#include "platform/input/input.hpp"
#include "platform/render/renderer.hpp"
#include "platform/services/app_control.hpp"
#include "platform/services/settings_store.hpp"

namespace engine {
namespace {

constexpr const char* kCanvas = "#canvas";

WebGame* g_game = nullptr;

double now_s() {
    return emscripten_performance_now() / 1000.0;
}

// ---- the page's side: history, keep-awake, full screen, the loading look ----
// clang-format off
EM_JS(void, cake_page_install, (), {
    const page = Module.cakePage = {awakeWanted: false, lock: null, requesting: false,
                                    quitting: false, fullScreenTried: false, said: {}};
    page.sayOnce = function(key, line) {
        if (page.said[key]) return;
        page.said[key] = true;
        console.log(line);
    };
    // Screen Wake Lock while the game asks to keep the screen on; the browser drops the lock
    // when the page is hidden, so it is asked for again when the page is shown.
    page.syncWakeLock = function() {
        if (!('wakeLock' in navigator)) {
            if (page.awakeWanted) page.sayOnce('wake', '[info] keep-awake: not available on this platform');
            return;
        }
        if (page.awakeWanted && !page.lock && !page.requesting && document.visibilityState === 'visible') {
            page.requesting = true;
            navigator.wakeLock.request('screen').then(function(lock) {
                page.requesting = false;
                page.lock = lock;
                lock.addEventListener('release', function() { if (page.lock === lock) page.lock = null; });
                if (!page.awakeWanted) page.syncWakeLock();
            }).catch(function(e) {
                page.requesting = false;
                page.sayOnce('wake-' + e.name, '[info] keep-awake: the browser refused (' + e.message + ')');
            });
        } else if (!page.awakeWanted && page.lock) {
            const lock = page.lock;
            page.lock = null;
            lock.release().catch(function() {});
        }
    };
    document.addEventListener('visibilitychange', function() {
        if (document.visibilityState === 'visible') page.syncWakeLock();
    });
    // The phone's back button walks back through the page history: one entry of our own stays
    // on top, so that back reaches the game (as its back key) instead of leaving the page.
    try {
        history.replaceState({cake: 'page'}, "");
        history.pushState({cake: 'game'}, "");
    } catch (e) {
        console.log('[info] page: no history entry of our own (' + e.message + ')');
    }
    window.addEventListener('popstate', function() {
        if (page.quitting) return;
        try { history.pushState({cake: 'game'}, ""); } catch (e) {}
        Module['_cake_web_back']();
    });
    window.addEventListener('pagehide', function() { Module['_cake_web_page_hidden'](1); });
    // The canvas's size in CSS pixels and the devicePixelRatio are read only after they change
    // (reading them every frame asks the page for its layout every frame).
    const resized = function() { Module['_cake_web_size_changed'](); };
    window.addEventListener('resize', resized);
    if (window.ResizeObserver) new ResizeObserver(resized).observe(Module.canvas || document.getElementById('canvas'));
    const watchRatio = function() {
        if (!window.matchMedia) return;
        const query = matchMedia('(resolution: ' + window.devicePixelRatio + 'dppx)');
        const changed = function() {
            query.removeEventListener('change', changed);
            resized();
            watchRatio();
        };
        query.addEventListener('change', changed);
    };
    watchRatio();
    window.addEventListener('pageshow', function(e) {
        if (e.persisted) Module['_cake_web_page_hidden'](0);
    });
});

EM_JS(void, cake_page_keep_awake, (int on), {
    Module.cakePage.awakeWanted = !!on;
    Module.cakePage.syncWakeLock();
});

// Full screen, then the landscape lock, asked for once, inside the first touch's own event.
EM_JS(void, cake_page_full_screen, (), {
    const page = Module.cakePage;
    if (page.fullScreenTried) return;
    page.fullScreenTried = true;
    const el = document.documentElement;
    const ask = el.requestFullscreen || el.webkitRequestFullscreen;
    if (!ask || document.fullscreenElement) return;
    let asked;
    try {
        asked = ask.call(el, {navigationUI: 'hide'});
    } catch (e) {
        console.log('[info] page: no full screen (' + e.message + ')');
        return;
    }
    Promise.resolve(asked).then(function() {
        if (screen.orientation && screen.orientation.lock) return screen.orientation.lock('landscape');
    }).catch(function(e) {
        console.log('[info] page: full screen or landscape lock refused (' + (e && e.message) + ')');
    });
});

EM_JS(void, cake_page_first_frame, (double at_ms), {
    const loading = document.getElementById('loading');
    if (loading) loading.remove();
    if (window.cake) window.cake.ready = true;
    window.dispatchEvent(new CustomEvent('cake-ready', {detail: {first_frame_ms: at_ms}}));
});

// The game has ended (its back key on the menu): leave the page the way the player came, as a
// phone's app closes; where there is no way back, a tap starts the game again.
EM_JS(void, cake_page_ended, (), {
    const page = Module.cakePage;
    page.quitting = true;
    const ended = document.getElementById('ended');
    if (ended) {
        ended.hidden = false;
        ended.addEventListener('click', function() { location.reload(); });
    }
    if (history.length > 2) history.go(-2);
});
// clang-format on

// ---- the page's events ----

WebGame& game(void* user) {
    return *static_cast<WebGame*>(user);
}

EM_BOOL on_touch(int type, const EmscriptenTouchEvent* e, void* user) {
    WebGame& g = game(user);
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        const double x = double(t.clientX), y = double(t.clientY);
        switch (type) {
            case EMSCRIPTEN_EVENT_TOUCHSTART:
                // One finger at a time; the mouse is ignored while a finger is down.
                if (g.held_source() == WebGame::Source::None) {
                    g.set_source(WebGame::Source::Touch);
                    g.set_touch_id(t.identifier);
                    g.pointer_down(x, y);
                }
                break;
            case EMSCRIPTEN_EVENT_TOUCHMOVE:
                if (g.held_source() == WebGame::Source::Touch && t.identifier == g.touch_id())
                    g.pointer_move(x, y);
                break;
            case EMSCRIPTEN_EVENT_TOUCHEND:
                if (g.held_source() == WebGame::Source::Touch && t.identifier == g.touch_id())
                    g.pointer_up(x, y);
                break;
            case EMSCRIPTEN_EVENT_TOUCHCANCEL:
                if (g.held_source() == WebGame::Source::Touch && t.identifier == g.touch_id())
                    g.pointer_cancel();
                break;
            default:
                break;
        }
    }
    if (type == EMSCRIPTEN_EVENT_TOUCHEND) g.gesture(true);
    return EM_TRUE;  // no scrolling, zooming or made-up mouse events
}

EM_BOOL on_mouse(int type, const EmscriptenMouseEvent* e, void* user) {
    WebGame& g = game(user);
    const double x = double(e->clientX), y = double(e->clientY);
    switch (type) {
        case EMSCRIPTEN_EVENT_MOUSEDOWN:
            if (e->button != 0 || g.held_source() != WebGame::Source::None) return EM_FALSE;
            g.set_source(WebGame::Source::Mouse);
            g.pointer_down(x, y);
            return EM_TRUE;
        case EMSCRIPTEN_EVENT_MOUSEMOVE:
            if (g.held_source() == WebGame::Source::Mouse) g.pointer_move(x, y);
            return EM_FALSE;
        case EMSCRIPTEN_EVENT_MOUSEUP:
            if (e->button != 0 || g.held_source() != WebGame::Source::Mouse) return EM_FALSE;
            g.pointer_up(x, y);
            g.gesture(false);
            return EM_TRUE;
        default:
            return EM_FALSE;
    }
}

EM_BOOL on_key(int, const EmscriptenKeyboardEvent* e, void* user) {
    if (std::strcmp(e->key, "Escape") != 0) return EM_FALSE;
    if (!e->repeat) game(user).back();
    return EM_TRUE;
}

EM_BOOL on_blur(int, const EmscriptenFocusEvent*, void* user) {
    game(user).pointer_cancel();
    return EM_FALSE;
}

EM_BOOL on_visibility(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
    game(user).set_hidden(e->hidden != 0, e->hidden ? "the page was hidden" : "the page is back");
    return EM_FALSE;
}

EM_BOOL on_context_lost(int, const void*, void* user) {
    game(user).context_lost();
    return EM_TRUE;  // asks the browser to restore the context
}

EM_BOOL on_context_restored(int, const void*, void* user) {
    game(user).context_restored();
    return EM_TRUE;
}

void on_animation_frame() {
    if (g_game) g_game->frame();
}

}  // namespace

// ---- exported to the page's script ----

extern "C" {

EMSCRIPTEN_KEEPALIVE void cake_web_back() {
    if (g_game) g_game->back();
}

EMSCRIPTEN_KEEPALIVE void cake_web_size_changed() {
    if (g_game) g_game->size_changed();
}

EMSCRIPTEN_KEEPALIVE void cake_web_page_hidden(int hidden) {
    if (g_game)
        g_game->set_hidden(hidden != 0, hidden ? "the page is going away" : "the page came back");
}

}  // extern "C"

WebGame::WebGame(Engine& engine, web::PageOptions options)
    : engine_(engine), options_(std::move(options)) {
    options_.speed = std::clamp(options_.speed, 1, 64);
    scale_.set_fixed(options_.full_resolution);
}

WebGame* WebGame::instance() {
    return g_game;
}

bool WebGame::open(std::string* why) {
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.alpha = EM_FALSE;   // the page shows every pixel opaque, as a window does
    attrs.depth = EM_TRUE;    // the renderer's depth pass
    attrs.stencil = EM_TRUE;  // sprite masks
    attrs.antialias = EM_FALSE;
    attrs.premultipliedAlpha = EM_TRUE;
    attrs.preserveDrawingBuffer = EM_FALSE;
    attrs.majorVersion = 1;
    attrs.minorVersion = 0;
    attrs.enableExtensionsByDefault = EM_TRUE;
    context_ = emscripten_webgl_create_context(kCanvas, &attrs);
    if (context_ <= 0) {
        if (why)
            *why =
                "no WebGL 1 context on the page's canvas (code " + std::to_string(context_) + ")";
        return false;
    }
    emscripten_webgl_make_context_current(context_);
    g_game = this;

    renderer_ = &engine_.subsystem<Renderer>();
    mixer_ = &engine_.subsystem<AudioMixer>();
    control_ = &engine_.subsystem<AppControl>();
    input_ = &engine_.subsystem<Input>();
    follow_canvas_size();

    if (options_.mute)
        mixer_->set_muted(true);
    else if (!audio_.open(*mixer_))
        log::warn("sound: no Web Audio here; the game runs silently");

    cake_page_install();
    emscripten_set_touchstart_callback(kCanvas, this, EM_TRUE, on_touch);
    emscripten_set_touchmove_callback(kCanvas, this, EM_TRUE, on_touch);
    emscripten_set_touchend_callback(kCanvas, this, EM_TRUE, on_touch);
    emscripten_set_touchcancel_callback(kCanvas, this, EM_TRUE, on_touch);
    emscripten_set_mousedown_callback(kCanvas, this, EM_TRUE, on_mouse);
    // Moves and the release count wherever the mouse is, as SDL's captured mouse does.
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, on_mouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, on_mouse);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, on_key);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, on_blur);
    emscripten_set_visibilitychange_callback(this, EM_TRUE, on_visibility);
    emscripten_set_webglcontextlost_callback(kCanvas, this, EM_TRUE, on_context_lost);
    emscripten_set_webglcontextrestored_callback(kCanvas, this, EM_TRUE, on_context_restored);

    const char* renderer_name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    GLint depth_bits = 0, stencil_bits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depth_bits);
    glGetIntegerv(GL_STENCIL_BITS, &stencil_bits);
    log::info(
        "page: ", width_px_, "x", height_px_, " px (", css_w_, "x", css_h_, " CSS px at ",
        emscripten_get_device_pixel_ratio(), "), render scale ",
        options_.full_resolution ? "fixed at 1"
                                 : log::concat("from 1 down to ", std::sqrt(scale_.floor())),
        ", WebGL 1 ", renderer_name ? renderer_name : "?", ", depth ", depth_bits, " stencil ",
        stencil_bits, " bits, sound ",
        options_.mute ? "muted" : (audio_.is_open() ? "on at the first touch" : "unavailable"),
        options_.speed > 1 ? log::concat(", ", options_.speed, "x speed") : std::string());
    // A page opened in a background tab starts hidden.
    EmscriptenVisibilityChangeEvent visibility{};
    hidden_ = emscripten_get_visibility_status(&visibility) == EMSCRIPTEN_RESULT_SUCCESS &&
              visibility.hidden != 0;
    if (hidden_) {
        audio_.set_paused(*mixer_, true);
        control_->set_in_background(true);
    }
    emscripten_set_main_loop(on_animation_frame, 0, 0);
    return true;
}

void WebGame::follow_canvas_size() {
    double w = 0, h = 0;
    emscripten_get_element_css_size(kCanvas, &w, &h);
    if (w < 1 || h < 1) return;  // not laid out (yet): keep what there is, and look again
    size_changed_ = false;
    const double dpr = std::max(emscripten_get_device_pixel_ratio(), 0.25);
    const int wpx = std::max(1, int(std::lround(w * dpr)));
    const int hpx = std::max(1, int(std::lround(h * dpr)));
    css_w_ = w;
    css_h_ = h;
    if (wpx != width_px_ || hpx != height_px_) {
        width_px_ = wpx;
        height_px_ = hpx;
        engine_.screen().width_px = wpx;
        engine_.screen().height_px = hpx;
        // At least 540 rows, or one a CSS pixel where that is more (see the header).
        const double rows = std::min(double(hpx), std::max(h, 540.0));
        scale_.set_floor((rows / double(hpx)) * (rows / double(hpx)));
        scale_.restart();
    }
    size_buffer();
}

void WebGame::size_buffer() {
    int bw = width_px_, bh = height_px_;
    const double s = scale_.linear();
    if (s < 1) {
        // Of the heights near the scaled one, the one whose width keeps the screen's shape
        // best: the world's view follows the buffer's shape, taps the screen's.
        const double shape = double(width_px_) / double(height_px_);
        const int around = int(std::lround(double(height_px_) * s));
        double best = 1e9;
        for (int h = std::max(1, around - 2); h <= around + 2; ++h) {
            const int w = std::max(1, int(std::lround(double(h) * shape)));
            const double off = std::abs(double(w) / double(h) - shape);
            if (off < best - 1e-12) {
                best = off;
                bw = std::min(w, width_px_);
                bh = std::min(h, height_px_);
            }
        }
    }
    if (bw == buffer_w_px_ && bh == buffer_h_px_) return;
    buffer_w_px_ = bw;
    buffer_h_px_ = bh;
    emscripten_set_canvas_element_size(kCanvas, bw, bh);
}

Vec2 WebGame::to_px(double x_css, double y_css) const {
    // The middle of the touched CSS pixel; the engine's y grows upwards.
    const double sx = double(width_px_) / css_w_, sy = double(height_px_) / css_h_;
    return {float((x_css + 0.5) * sx), float(double(height_px_) - (y_css + 0.5) * sy)};
}

void WebGame::pointer_down(double x_css, double y_css) {
    input_->pointer_down(to_px(x_css, y_css));
}

void WebGame::pointer_move(double x_css, double y_css) {
    input_->pointer_move(to_px(x_css, y_css));
}

void WebGame::pointer_up(double x_css, double y_css) {
    input_->pointer_move(to_px(x_css, y_css));
    input_->pointer_up();
    source_ = Source::None;
    // The frame that handles the release runs now, inside the DOM event (see the header).
    if (!hidden_ && !ended_ && !stepped_early_) {
        const double start = now_s();
        advance(start);
        last_cpu_s_ += now_s() - start;
        stepped_early_ = true;
    }
}

void WebGame::pointer_cancel() {
    if (source_ == Source::None) return;
    source_ = Source::None;
    input_->pointer_up();
}

void WebGame::back() {
    if (ended_) return;
    input_->back_key();
}

void WebGame::gesture(bool touch) {
    audio_.resume_on_gesture();
    if (touch) cake_page_full_screen();
}

void WebGame::set_hidden(bool hidden, const char* why) {
    if (hidden == hidden_ || ended_) {
        if (hidden) flush_settings();  // pagehide after visibilitychange: once more is cheap
        return;
    }
    hidden_ = hidden;
    if (hidden) {
        pointer_cancel();
        audio_.set_paused(*mixer_, true);
        control_->set_in_background(true);
        flush_settings();
        log::info("app: ", why, "; the game and its sound are paused");
    } else {
        audio_.set_paused(*mixer_, false);
        control_->set_in_background(false);
        pacer_.reset();  // the time away is not game time
        last_frame_s_ = -1;
        scale_.restart();
        keep_awake_asked_ = !control_->keep_awake();  // asks for the lock again
        log::info("app: ", why, "; the game goes on");
    }
}

void WebGame::context_lost() {
    if (context_lost_) return;
    context_lost_ = true;
    ++context_losses_;
    // Calls on a lost context do nothing; this only forgets the objects, to be made again.
    renderer_->release_gl();
    log::warn("page: the WebGL context was lost; drawing stops until the browser restores it");
}

void WebGame::context_restored() {
    emscripten_webgl_make_context_current(context_);
    // The lost context's last error code, and any from deleting its objects, are not ours.
    while (glGetError() != GL_NO_ERROR) {
    }
    context_lost_ = false;
    width_px_ = height_px_ = 0;  // sets the screen and the drawing buffer's size again
    buffer_w_px_ = buffer_h_px_ = 0;
    follow_canvas_size();
    log::info("page: the WebGL context is back; every picture is uploaded again");
}

void WebGame::advance(double now) {
    const double dt = pacer_.begin_frame(now);
    for (int i = 0; i < options_.speed && !control_->quit_requested(); ++i) {
        engine_.step(dt);
        unheard_s_ += dt;
    }
    drawn_since_step_ = false;
}

void WebGame::draw() {
    if (context_lost_ || buffer_w_px_ <= 0 || buffer_h_px_ <= 0) return;
    // A scene that has just come is drawn once its starts have run (next frame).
    if (engine_.scene_awaits_start()) return;
    emscripten_webgl_make_context_current(context_);
    // The same view as the full screen's, in the buffer's pixels.
    renderer_->draw_frame(buffer_w_px_, buffer_h_px_);
    drawn_since_step_ = true;
    if (!first_frame_shown_) {
        first_frame_shown_ = true;
        first_frame_ms_ = emscripten_performance_now();
        log::info("page: first frame drawn ", std::lround(first_frame_ms_),
                  " ms after the navigation started");
        cake_page_first_frame(first_frame_ms_);
    }
}

void WebGame::frame() {
    if (ended_ || hidden_) return;
    const double now = now_s();
    // Displays faster than the game's rate show it at its rate.
    const double period = 1.0 / double(control_->target_frame_rate());
    if (!stepped_early_ && last_frame_s_ >= 0 && now - last_frame_s_ < period * 0.8) return;

    if (last_frame_s_ >= 0) {
        const double interval_s = now - last_frame_s_;
        worst_frame_ms_ = std::max(worst_frame_ms_, interval_s * 1000.0);
        if (interval_s * 1000.0 > 33.4) ++frames_over_33ms_;
        // The interval holds the last frame's own work; the rest is the browser's and the GPU's.
        if (scale_.frame(now, interval_s, last_cpu_s_, period)) {
            ++scale_changes_;
            size_buffer();
            log::info("page: render scale ", std::lround(scale_.linear() * 1000) / 1000.0, " (",
                      buffer_w_px_, "x", buffer_h_px_, " px)");
        }
    }
    last_frame_s_ = now;
    ++frames_;
    if (fps_window_start_s_ < 0) fps_window_start_s_ = now;
    ++fps_window_frames_;
    cpu_window_s_ += last_cpu_s_;
    if (now - fps_window_start_s_ >= 1.0) {
        fps_ = fps_window_frames_ / (now - fps_window_start_s_);
        cpu_ms_ = cpu_window_s_ * 1000.0 / fps_window_frames_;
        fps_window_start_s_ = now;
        fps_window_frames_ = 0;
        cpu_window_s_ = 0;
    }
    last_cpu_s_ = 0;

    if (size_changed_) follow_canvas_size();
    if (!stepped_early_) advance(now);
    stepped_early_ = false;
    draw();
    audio_.feed(*mixer_, unheard_s_);
    unheard_s_ = 0;

    if (control_->keep_awake() != keep_awake_asked_) {
        keep_awake_asked_ = control_->keep_awake();
        cake_page_keep_awake(keep_awake_asked_ ? 1 : 0);
    }
    if (control_->quit_requested()) end();
    last_cpu_s_ += now_s() - now;
}

void WebGame::flush_settings() {
    SettingsStore* store = engine_.find_subsystem<SettingsStore>();
    if (store && store->is_open() && store->get().dirty()) store->get().flush();
}

void WebGame::end() {
    if (ended_) return;
    ended_ = true;
    pointer_cancel();
    flush_settings();
    audio_.set_paused(*mixer_, true);
    cake_page_keep_awake(0);
    emscripten_cancel_main_loop();
    log::info("app: the game has ended");
    cake_page_ended();
}

nlohmann::json WebGame::state() const {
    nlohmann::json s;
    Engine& e = engine_;
    s["scene"] = e.active_scene().name;
    s["frame"] = e.time().frame;
    s["paused"] = hidden_ || ended_;
    s["hidden"] = hidden_;
    s["ended"] = ended_;
    s["fps"] = fps_;
    s["worst_frame_ms"] = worst_frame_ms_;
    s["frames_over_33ms"] = frames_over_33ms_;
    s["frames"] = frames_;
    std::uint64_t bytes = 0;
    Atlas& atlas = renderer_->atlas();
    for (int p = 0; p < atlas.page_count(); ++p)
        if (atlas.on_gpu(p))
            bytes += std::uint64_t(atlas.page_width(p)) * std::uint64_t(atlas.page_height(p)) * 4;
    s["texture_bytes"] = bytes;
    s["context_losses"] = context_losses_;
    s["context_lost"] = context_lost_;
    s["first_frame_ms"] = first_frame_ms_ >= 0 ? nlohmann::json(first_frame_ms_) : nlohmann::json();
    s["width_px"] = width_px_;
    s["height_px"] = height_px_;
    s["render_scale"] = scale_.linear();
    s["render_scale_fixed"] = scale_.fixed();
    s["render_scale_changes"] = scale_changes_;
    s["buffer_width_px"] = buffer_w_px_;
    s["buffer_height_px"] = buffer_h_px_;
    s["cpu_ms"] = cpu_ms_;
    s["sound"] = options_.mute
                     ? "muted"
                     : (audio_.running() ? "running" : (audio_.is_open() ? "waiting" : "none"));
    s["autoplay"] = options_.autoplay_state ? options_.autoplay_state() : nlohmann::json();
    s["error_lines"] = log::errors_written();
    return s;
}

nlohmann::json WebGame::ask(const std::string& question) const {
    auto it = options_.questions.find(question);
    return it != options_.questions.end() && it->second ? it->second() : nlohmann::json();
}

nlohmann::json WebGame::where(const std::string& name) const {
    Automation a(engine_);
    Vec2 px;
    if (!a.where_px(name, px)) return nullptr;
    const double sx = css_w_ / double(std::max(width_px_, 1));
    const double sy = css_h_ / double(std::max(height_px_, 1));
    return {{"x", double(px.x) * sx}, {"y", (double(height_px_) - double(px.y)) * sy}};
}

namespace web {

bool run(Engine& engine, PageOptions options, std::string* why) {
    static std::unique_ptr<WebGame> the_game;
    auto game = std::make_unique<WebGame>(engine, std::move(options));
    if (!game->open(why)) return false;
    the_game = std::move(game);
    return true;
}

}  // namespace web

}  // namespace engine
