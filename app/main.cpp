// cakegame: parses the command line, sets the game up (app/game_setup: data, settings, seed,
// first scene) and hands the engine to a backend: headless (scripts, replays, fast-forward) or the
// window.
#include <atomic>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <system_error>
#include <utility>

#include "app/command_line.hpp"
#include "app/game_setup.hpp"
#include "autoplay/Autoplayer.hpp"
#include "autoplay/self_play.hpp"
#include "platform/backend/common/input_tape.hpp"
#include "platform/backend/headless/headless_run.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/render/image_file.hpp"
#include "platform/render/offscreen_gl.hpp"
#include "platform/render/renderer.hpp"
#include "platform/services/os.hpp"
#include "platform/services/settings.hpp"

// The window backend (platform/backend/sdl) is linked when the build has SDL.
#if defined(CAKE_HAVE_SDL) && __has_include("platform/backend/sdl/sdl_backend.hpp")
#include "platform/backend/sdl/sdl_backend.hpp"
// Defined only when the build flag is set and the header is really there, so main can test this
// one name. Without it the program still builds and runs headless, and a windowed start ends with
// a message and status 1.
#define CAKE_WINDOW_BACKEND 1
#endif

namespace fs = std::filesystem;

namespace {

// The one piece of state shared with the signal handler. Its address goes into the self-play,
// headless and window runs, and nothing here sets it back to false.
std::atomic<bool> g_interrupted{false};

// A handler may interrupt any code, even an allocation or a log call, so it does no more than
// store to the atomic.
void on_signal(int) {
    g_interrupted.store(true);
}

// The first draw fills the high 32 bits; the second, mixed with the clock's tick count, fills the
// low ones. Draws of 1 and 2 with a count of 5 give 4294967296 + (2 xor 5) = 4294967303.
std::uint64_t clock_seed() {
    std::random_device device;
    auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    return (std::uint64_t(device()) << 32) ^ std::uint64_t(device()) ^ std::uint64_t(now);
}

// When main began, for the time to the first drawn frame.
const auto g_started = std::chrono::steady_clock::now();

// Draws the current frame off screen at the engine's screen size and saves it as a PNG.
bool take_screenshot(engine::Engine& engine, const fs::path& file) {
    using namespace engine;
    const Screen& screen = engine.screen();
    std::string why;
    // The renderer needs a GL context to draw into, so this comes before draw_frame. It belongs to
    // this call and goes away on return.
    std::unique_ptr<OffscreenGl> gl = OffscreenGl::create(screen.width_px, screen.height_px, &why);
    if (!gl) {
        log::error("--screenshot: no off-screen drawing here (", why, ")");
        return false;
    }
    Renderer& renderer = engine.subsystem<Renderer>();
    renderer.draw_frame(screen.width_px, screen.height_px);
    RgbaImage pixels = gl->read_pixels();  // waits for the drawing to finish
    static bool first = true;
    // exchange hands back the old value and leaves false behind, so only the first picture of the
    // process reports its time.
    if (std::exchange(first, false))
        log::info("screenshot: frame drawn ",
                  std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now() - g_started)
                      .count(),
                  " ms after the start");
    bool ok = write_png(file, pixels);
    // The renderer lets go of its GL objects while their context still exists; gl is destroyed
    // when the function returns, and the next picture makes a new one.
    renderer.release_gl();
    if (ok) log::info("screenshot: ", file.string());
    return ok;
}

// The game playing itself headless: the whole cake, or the monkey's check of one scene. Prints
// what it did; status 0 when the cake was eaten (or the monkey's check passed) with no error
// logged.
int play_by_itself(engine::Engine& engine, const cake::CommandLine& cl, double fps,
                   std::uint64_t seed) {
    engine::Automation a(engine, fps);
    a.set_interrupt(&g_interrupted);
    const auto wall_start = std::chrono::steady_clock::now();
    // The monkey's check wins when a cake is named as well: this branch returns before
    // autoplay_cake is reached.
    if (cl.monkey_s) {
        autoplay::MonkeyCheckOptions o;
        o.monkey_s = *cl.monkey_s;
        // Without an interval on the command line the check's own default stays.
        o.every_s = cl.monkey_every_s.value_or(o.every_s);
        o.seed = seed;
        o.interrupt = &g_interrupted;
        const autoplay::MonkeyReport r = autoplay::check_monkey(a, o);
        std::cout << r.details() << r.summary();
        const double wall_s =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
        std::cout << "game time " << engine.time().time_s << " s, " << a.frame()
                  << " frames, wall time " << wall_s << " s\n";
        // A final picture that cannot be made turns even a passed check into status 1.
        if (!cl.screenshot.empty() && !take_screenshot(engine, cl.screenshot)) return 1;
        return r.passed() ? 0 : 1;
    }
    // Pictures of the run: every 2 s of game time and whenever a new scene has begun.
    std::function<void()> shoot;
    // Built even without a folder for pictures; shoot then stays an empty function and this object
    // is not asked for anything.
    engine::PictureSeries pictures(cl.shots);
    if (!cl.shots.empty()) {
        std::error_code ec;
        fs::create_directories(cl.shots, ec);
        // Captures by reference, so pictures and engine have to outlive the autoplay_cake call
        // that receives it.
        shoot = [&] {
            if (engine.scene_awaits_start()) return;  // the scene's first picture is next frame's
            if (auto file = pictures.due(engine.time().time_s, engine.active_scene().name))
                take_screenshot(engine, *file);
        };
    }
    const autoplay::SelfPlayResult r =
        autoplay::autoplay_cake(a, cl.autoplay, cl.after_s.value_or(3600), &g_interrupted, shoot);
    std::cout << "autoplay " << cl.autoplay << ": ";
    // The separator goes before every scene but the first: A, B and C print as "A > B > C".
    for (std::size_t i = 0; i < r.scenes.size(); ++i) std::cout << (i ? " > " : "") << r.scenes[i];
    const char* done = cl.autoplay == "ads" ? " (the tour is done)" : " (made and eaten)";
    std::cout << (r.finished ? done : " (not finished)") << "\n";
    const double wall_s =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
    std::cout << "game time " << r.game_s << " s, " << a.frame() << " frames, wall time " << wall_s
              << " s, " << r.error_lines << " error lines\n";
    if (!cl.screenshot.empty() && !take_screenshot(engine, cl.screenshot)) return 1;
    return r.finished && r.error_lines == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace engine;
    std::string error;
    // The same error string later serves the tape reader and the set-up. Failures up to the end of
    // the set-up return 2, which keeps them apart from the 1 of a run that went wrong.
    std::optional<cake::CommandLine> parsed = cake::parse_command_line(argc, argv, error);
    if (!parsed) {
        std::cerr << "cakegame: " << error << " (cakegame --help lists the options)" << std::endl;
        return 2;
    }
    const cake::CommandLine& cl = *parsed;
    // Help and version answer before any tape or game data is read, so they work where the data is
    // missing.
    if (cl.help) {
        std::cout << cake::help_text() << "  this user's settings   "
                  << Settings::default_path("cakegame").string() << "\n";
        return 0;
    }
    if (cl.version) {
        std::cout << "cakegame " << CAKE_VERSION << "\n";
        return 0;
    }

    // A replay starts exactly as the recorded run did.
    std::optional<InputTape> tape;
    if (!cl.replay.empty()) {
        tape = InputTape::read_file(cl.replay, &error);
        if (!tape) {
            std::cerr << "cakegame: --replay: " << error << std::endl;
            return 2;
        }
        if (!tape->complete)
            log::warn("replay: '", cl.replay.string(),
                      "' has no end line (the recorded run was cut off); it plays up to its last "
                      "event");
        // Only options really given are compared. With a tape of seed 42, --seed 43 warns, while
        // --seed 42 or no seed at all does not.
        if ((cl.seed && *cl.seed != tape->seed) || (cl.fps_given && cl.fps != tape->fps) ||
            (!cl.scene.empty() && cl.scene != tape->start_scene))
            log::warn(
                "replay: the tape's seed, frame rate and first scene are used, not the "
                "command line's");
    }
    // The tape's seed comes first, then the command line's, then a fresh one. The result is also
    // what the monkey's check uses.
    const std::uint64_t seed = tape ? tape->seed : cl.seed.value_or(clock_seed());
    const double fps = tape ? tape->fps : cl.fps;

    cake::GameSetup setup;
    setup.argv0 = argc > 0 ? argv[0] : nullptr;
    setup.assets = cl.assets;
    setup.scenes = cl.scenes;
    // A headless run may lack a pack only when --assets is absent; a folder named there must open
    // in either mode.
    setup.pack_optional = cl.headless;
    setup.size = cl.size;
    setup.mute = cl.mute;
    setup.seed = seed;
    setup.fps = fps;
    setup.first_scene = cl.scene;
    // Only a pointer is passed, here and to the headless run below, so tape has to stay in place
    // until both are done.
    setup.replay = tape ? &*tape : nullptr;
    setup.autoplay = cl.autoplay;
    std::unique_ptr<cake::Game> game = cake::set_up_game(setup, &error);
    if (!game) {
        std::cerr << "cakegame: " << error << std::endl;
        return 2;
    }
    Engine& engine = game->engine();
    const InputTape& start = game->start();

    // Installed after the set-up: until here an interrupt has its usual effect, from here on it
    // only raises the flag.
    std::signal(SIGINT, on_signal);
    std::signal(SIGTERM, on_signal);

    if (cl.headless && (!cl.autoplay.empty() || cl.monkey_s))
        return play_by_itself(engine, cl, fps, seed);

    if (cl.headless) {
        HeadlessRun run;
        run.fps = fps;
        run.script = cl.script;
        run.record = cl.record;
        run.replay = tape ? &*tape : nullptr;
        run.after_s = cl.after_s;
        run.start = start;
        run.interrupt = &g_interrupted;
        // Written by at_end through a reference, so it must outlive run_headless.
        int status = 0;
        run.shot = [&engine](const std::string& file) { return take_screenshot(engine, file); };
        if (!cl.screenshot.empty())
            run.at_end = [&](Automation&) {
                if (!take_screenshot(engine, cl.screenshot)) status = 1;
            };
        int ran = run_headless(engine, run, std::cin, std::cout, std::cerr);
        // The run's own failure takes precedence: 2 with a failed picture gives 2, 0 with a failed
        // picture gives 1.
        return ran != 0 ? ran : status;
    }

#ifdef CAKE_WINDOW_BACKEND
    // A player at the window may really leave the game (after the parental gate).
    os::set_open_mode(os::OpenMode::System);
    sdl::WindowOptions window;
    window.fullscreen = cl.fullscreen;
    window.windowed = cl.windowed;
    window.mute = cl.mute;
    if (cl.size) {
        window.width = cl.size->first;
        window.height = cl.size->second;
    }
    // The window keeps its own default rate unless one was given.
    if (cl.fps_given) window.fps = cl.fps;
    window.screenshot = cl.screenshot;
    window.after_s = cl.after_s;
    window.record = cl.record;
    window.start = start;
    window.interrupt = &g_interrupted;
    if (!cl.autoplay.empty()) {
        autoplay::Autoplayer& demo = autoplay::Autoplayer::install(engine, cl.autoplay);
        demo.show_finger = true;
        if (!cl.shots.empty()) {
            // Pictures of the demo; the run ends a little after the demo does.
            std::error_code ec;
            fs::create_directories(cl.shots, ec);
            window.shots = cl.shots;
            const engine::Ref<autoplay::Autoplayer> alive(demo);
            // The lambda is mutable because end_s is kept between calls, with a negative value
            // meaning the demo has not finished yet. A demo seen finished at 30 s of game time
            // sets it to 32, and the calls from then on return true. If the demo object is gone,
            // the answer stays false.
            window.done = [alive, &engine, end_s = -1.0]() mutable {
                if (!alive || !alive->finished()) return false;
                if (end_s < 0) end_s = engine.time().time_s + 2;
                return engine.time().time_s >= end_s;
            };
        }
    }
    return sdl::run(engine, window);
#else
    std::cerr << "cakegame: this build has no window backend; run it with --headless" << std::endl;
    return 1;
#endif
}
