// cakegame: parses the command line, sets up the engine (data, settings, seed, first scene) and
// hands it to a backend: headless (scripts, replays, fast-forward) or the window.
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
#include "autoplay/Autoplayer.hpp"
#include "autoplay/self_play.hpp"
#include "platform/assets/pack.hpp"
#include "platform/assets/scene_index.hpp"
#include "platform/assets/scene_loader.hpp"
#include "platform/audio/audio_mixer.hpp"
#include "platform/backend/common/data_folders.hpp"
#include "platform/backend/common/input_tape.hpp"
#include "platform/backend/headless/headless_run.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/render/image_file.hpp"
#include "platform/render/offscreen_gl.hpp"
#include "platform/render/renderer.hpp"
#include "platform/services/os.hpp"
#include "platform/services/settings_store.hpp"
#include "platform/tween/tween_system.hpp"
#include "shell/scene_flow.hpp"

// The window backend (platform/backend/sdl) is linked when the build has SDL.
#if defined(CAKE_HAVE_SDL) && __has_include("platform/backend/sdl/sdl_backend.hpp")
#include "platform/backend/sdl/sdl_backend.hpp"
#define CAKE_WINDOW_BACKEND 1
#endif

namespace fs = std::filesystem;

namespace {

std::atomic<bool> g_interrupted{false};

void on_signal(int) {
    g_interrupted.store(true);
}

std::uint64_t clock_seed() {
    std::random_device device;
    auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    return (std::uint64_t(device()) << 32) ^ std::uint64_t(device()) ^ std::uint64_t(now);
}

// A private folder for the settings of a replay, removed when the run ends.
class ReplaySettingsFolder {
public:
    ReplaySettingsFolder() {
        std::error_code ec;
        std::string pattern = (fs::temp_directory_path(ec) / "cakegame-replay-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~ReplaySettingsFolder() {
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    ReplaySettingsFolder(const ReplaySettingsFolder&) = delete;
    ReplaySettingsFolder& operator=(const ReplaySettingsFolder&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// When main began, for the time to the first drawn frame.
const auto g_started = std::chrono::steady_clock::now();

// Draws the current frame off screen at the engine's screen size and saves it as a PNG.
bool take_screenshot(engine::Engine& engine, const fs::path& file) {
    using namespace engine;
    const Screen& screen = engine.screen();
    std::string why;
    std::unique_ptr<OffscreenGl> gl = OffscreenGl::create(screen.width_px, screen.height_px, &why);
    if (!gl) {
        log::error("--screenshot: no off-screen drawing here (", why, ")");
        return false;
    }
    Renderer& renderer = engine.subsystem<Renderer>();
    renderer.draw_frame(screen.width_px, screen.height_px);
    RgbaImage pixels = gl->read_pixels();  // waits for the drawing to finish
    static bool first = true;
    if (std::exchange(first, false))
        log::info("screenshot: frame drawn ",
                  std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now() - g_started)
                      .count(),
                  " ms after the start");
    bool ok = write_png(file, pixels);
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
    if (cl.monkey_s) {
        autoplay::MonkeyCheckOptions o;
        o.monkey_s = *cl.monkey_s;
        o.every_s = cl.monkey_every_s.value_or(o.every_s);
        o.seed = seed;
        o.interrupt = &g_interrupted;
        const autoplay::MonkeyReport r = autoplay::check_monkey(a, o);
        std::cout << r.details() << r.summary();
        const double wall_s =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
        std::cout << "game time " << engine.time().time_s << " s, " << a.frame()
                  << " frames, wall time " << wall_s << " s\n";
        if (!cl.screenshot.empty() && !take_screenshot(engine, cl.screenshot)) return 1;
        return r.passed() ? 0 : 1;
    }
    // Pictures of the run: every 2 s of game time and whenever a new scene has begun.
    std::function<void()> shoot;
    engine::PictureSeries pictures(cl.shots);
    if (!cl.shots.empty()) {
        std::error_code ec;
        fs::create_directories(cl.shots, ec);
        shoot = [&] {
            if (engine.scene_awaits_start()) return;  // the scene's first picture is next frame's
            if (auto file = pictures.due(engine.time().time_s, engine.active_scene().name))
                take_screenshot(engine, *file);
        };
    }
    const autoplay::SelfPlayResult r =
        autoplay::autoplay_cake(a, cl.autoplay, cl.after_s.value_or(3600), &g_interrupted, shoot);
    std::cout << "autoplay " << cl.autoplay << ": ";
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
    std::optional<cake::CommandLine> parsed = cake::parse_command_line(argc, argv, error);
    if (!parsed) {
        std::cerr << "cakegame: " << error << " (cakegame --help lists the options)" << std::endl;
        return 2;
    }
    const cake::CommandLine& cl = *parsed;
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
        if ((cl.seed && *cl.seed != tape->seed) || (cl.fps_given && cl.fps != tape->fps) ||
            (!cl.scene.empty() && cl.scene != tape->start_scene))
            log::warn(
                "replay: the tape's seed, frame rate and first scene are used, not the "
                "command line's");
    }
    const std::uint64_t seed = tape ? tape->seed : cl.seed.value_or(clock_seed());
    const double fps = tape ? tape->fps : cl.fps;

    // ---- data: the runtime pack and the scenes ----
    // The pack outlives the engine: the atlas and the sound bank keep what they read from it.
    const fs::path binary = running_binary(argc > 0 ? argv[0] : nullptr);
    const fs::path pack_dir = AssetPack::find_pack(argc > 0 ? argv[0] : nullptr, cl.assets);
    // Without a scene index there is nothing to play.
    std::optional<fs::path> scene_root = cl.scenes;
    if (!scene_root) scene_root = find_scene_root(binary, pack_dir);
    if (!scene_root) {
        std::cerr << "cakegame: no scene index found: neither the pack '" << pack_dir.string()
                  << "' nor an assets/ folder beside the program or above it holds "
                     "scenes/index.json (--scenes DIR names the folder that does)"
                  << std::endl;
        return 2;
    }
    const fs::path index_file = *scene_root / "scenes" / "index.json";
    SceneIndex index;
    if (std::string why; !index.load_file(index_file, &why)) {
        std::cerr << "cakegame: no usable scene index at '" << index_file.string() << "': " << why;
        std::error_code ec;
        if (cl.scenes && fs::is_regular_file(*cl.scenes / "index.json", ec)) {
            std::string above = (*cl.scenes / "..").lexically_normal().string();
            if (above.size() > 1 && above.back() == '/') above.pop_back();
            std::cerr << " (--scenes names the folder above scenes/: '" << above << "')";
        } else {
            std::cerr << " (--scenes DIR names the folder that holds scenes/index.json)";
        }
        std::cerr << std::endl;
        return 2;
    }
    AssetPack pack;
    // A replay keeps its settings in a private folder, which outlives the engine's last save.
    std::unique_ptr<ReplaySettingsFolder> replay_folder;
    if (tape) {
        replay_folder = std::make_unique<ReplaySettingsFolder>();
        if (replay_folder->path().empty()) {
            std::cerr << "cakegame: cannot make a temporary folder for the replay's settings"
                      << std::endl;
            return 2;
        }
    }
    Engine engine(seed);
    // The headless door draws its pictures at this size; the window opens at it and then follows
    // its drawable size.
    if (cl.size) engine.screen() = Screen{cl.size->first, cl.size->second};
    std::error_code ec;
    bool have_pack = false;
    if (cl.headless && !cl.assets && !fs::exists(pack_dir, ec))
        log::info("no runtime pack at ", pack_dir.string(),
                  "; pictures and sounds are not checked");
    else
        have_pack = pack.open(pack_dir);
    if (cl.assets && !have_pack) {
        std::cerr << "cakegame: --assets: '" << cl.assets->string()
                  << "' is not a runtime pack (the lines above say what is wrong with it)"
                  << std::endl;
        return 2;
    }
    SceneLoader* loader = nullptr;  // the engine's scene provider
    {
        SceneLoaderOptions options;
        if (have_pack) {
            options.picture_exists = [&pack](std::string_view n) {
                return pack.picture(n) != nullptr;
            };
            options.sound_exists = [&pack](std::string_view n) { return pack.sound(n) != nullptr; };
        }
        // A scene's named paths are what keyed tweens follow.
        options.on_path = [&engine](std::string name, std::vector<Vec3> points) {
            engine.subsystem<TweenSystem>().set_path(std::move(name), std::move(points));
        };
        auto owned =
            std::make_unique<SceneLoader>(*scene_root, std::move(index), std::move(options));
        loader = owned.get();
        engine.set_scene_provider(std::move(owned));
    }
    // The game's start-up: the fallback scene, the build settings.
    shell::install(engine, binary, pack_dir);
    if (have_pack) {
        engine.subsystem<Renderer>().atlas().load_pack(pack);
        engine.subsystem<AudioMixer>().bank().set_pack(&pack);
    }
    if (cl.mute) engine.subsystem<AudioMixer>().set_muted(true);

    // ---- stored settings: the player's own, or a private copy for a replay ----
    SettingsStore& settings = engine.subsystem<SettingsStore>();
    if (tape) {
        Settings& s = settings.open(replay_folder->path() / "settings.txt");
        for (const auto& [key, value] : tape->settings) {
            if (const int* i = std::get_if<int>(&value))
                s.set_int(key, *i);
            else
                s.set_string(key, std::get<std::string>(value));
        }
    } else {
        settings.open(Settings::default_path("cakegame"));
    }

    // What the run starts from, for a recording's header: the settings as they are before the
    // first scene's objects wake up.
    InputTape start;
    start.seed = seed;
    start.fps = fps;
    start.settings = settings.get().values();

    // ---- the first scene ----
    std::string first = tape ? tape->start_scene : cl.scene;
    if (!tape && first.empty()) {
        if (auto name = loader->name_at(0)) first = *name;
    }
    if (first.empty()) {
        log::info(
            "the scene index has no first scene (its build order is empty); the game starts "
            "empty");
    } else if (!loader->resolve(first)) {
        std::string names;
        for (const std::string& name : loader->index().scene_names())
            names += (names.empty() ? "" : ", ") + name;
        if (tape)
            std::cerr << "cakegame: --replay: the tape starts in the scene '" << first
                      << "', which the scene index '" << index_file.string() << "' does not name";
        else
            std::cerr << "cakegame: --scene: no scene named '" << first << "' in the scene index '"
                      << index_file.string() << "'";
        std::cerr << " (its scenes: " << (names.empty() ? "none" : names) << ")" << std::endl;
        return 2;
    } else {
        engine.load_scene_now(first);
    }

    start.start_scene = first;

    // The game cannot play a cake by itself that this build cannot make to the last bite.
    if (!cl.autoplay.empty() && cl.autoplay != "ads") {
        if (std::optional<std::string> missing = shell::missing_cake_scene(engine, cl.autoplay)) {
            std::cerr << "cakegame: the " << cl.autoplay
                      << " cake is not in this build yet (there is no scene '" << *missing
                      << "'); --autoplay can play: ";
            const char* sep = "";
            for (std::string_view cake : shell::kCakes)
                if (!shell::missing_cake_scene(engine, cake)) {
                    std::cerr << sep << cake;
                    sep = ", ";
                }
            std::cerr << std::endl;
            return 2;
        }
    }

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
        int status = 0;
        run.shot = [&engine](const std::string& file) { return take_screenshot(engine, file); };
        if (!cl.screenshot.empty())
            run.at_end = [&](Automation&) {
                if (!take_screenshot(engine, cl.screenshot)) status = 1;
            };
        int ran = run_headless(engine, run, std::cin, std::cout, std::cerr);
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
