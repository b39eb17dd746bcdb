#include "app/game_setup.hpp"

#include <cstdlib>
#include <sstream>
#include <string_view>
#include <system_error>
#include <variant>
#include <vector>

#include "platform/assets/scene_files.hpp"
#include "platform/assets/scene_index.hpp"
#include "platform/assets/scene_loader.hpp"
#include "platform/audio/audio_mixer.hpp"
#include "platform/backend/common/data_folders.hpp"
#include "platform/core/log.hpp"
#include "platform/render/renderer.hpp"
#include "platform/services/settings_store.hpp"
#include "platform/tween/tween_system.hpp"
#include "shell/build_settings.hpp"
#include "shell/scene_flow.hpp"

namespace fs = std::filesystem;

namespace cake {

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

Game::Game() = default;
Game::~Game() = default;

std::unique_ptr<Game> set_up_game(const GameSetup& setup, std::string* error) {
    using namespace engine;
    std::ostringstream why_not;
    auto fail = [&]() -> std::unique_ptr<Game> {
        if (error) *error = why_not.str();
        return nullptr;
    };
    const InputTape* tape = setup.replay;
    auto game = std::make_unique<Game>();

    // ---- data: the runtime pack and the scenes ----
    const fs::path binary = running_binary(setup.argv0);
    const fs::path pack_dir = AssetPack::find_pack(setup.argv0, setup.assets);
    // Without a scene index there is nothing to play.
    std::optional<fs::path> scene_root = setup.scenes;
    if (!scene_root) scene_root = find_scene_root(binary, pack_dir);
    if (!scene_root) {
        why_not << "no scene index found: neither the pack '" << pack_dir.string()
                << "' nor an assets/ folder beside the program or above it holds "
                   "scenes/index.json (--scenes DIR names the folder that does)";
        return fail();
    }
    const fs::path index_file = *scene_root / "scenes" / "index.json";
    SceneIndex index;
    if (std::string why; !index.load_file(index_file, &why)) {
        why_not << "no usable scene index at '" << index_file.string() << "': " << why;
        std::error_code ec;
        if (setup.scenes && fs::is_regular_file(*setup.scenes / "index.json", ec)) {
            std::string above = (*setup.scenes / "..").lexically_normal().string();
            if (above.size() > 1 && above.back() == '/') above.pop_back();
            why_not << " (--scenes names the folder above scenes/: '" << above << "')";
        } else {
            why_not << " (--scenes DIR names the folder that holds scenes/index.json)";
        }
        return fail();
    }
    AssetPack& pack = game->pack_;
    // A replay keeps its settings in a private folder, which outlives the engine's last save.
    if (tape) {
        game->replay_folder_ = std::make_unique<ReplaySettingsFolder>();
        if (game->replay_folder_->path().empty()) {
            why_not << "cannot make a temporary folder for the replay's settings";
            return fail();
        }
    }
    game->engine_ = std::make_unique<Engine>(setup.seed);
    Engine& engine = *game->engine_;
    // The headless door draws its pictures at this size; the window opens at it and then follows
    // its drawable size.
    if (setup.size) engine.screen() = Screen{setup.size->first, setup.size->second};
    std::error_code ec;
    bool have_pack = false;
    if (setup.pack_optional && !setup.assets && !fs::exists(pack_dir, ec))
        log::info("no runtime pack at ", pack_dir.string(),
                  "; pictures and sounds are not checked");
    else {
        pack.set_files_come_later(setup.files_come_later);
        have_pack = pack.open(pack_dir);
    }
    if (setup.assets && !have_pack) {
        why_not << "--assets: '" << setup.assets->string()
                << "' is not a runtime pack (the lines above say what is wrong with it)";
        return fail();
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
    if (!setup.house_ads_address.empty()) {
        shell::BuildSettings build = shell::BuildSettings::current();
        build.house_ads_address = setup.house_ads_address;
        shell::BuildSettings::set_current(std::move(build));
        log::info("house ads: the catalogue comes from ", setup.house_ads_address);
    }
    if (have_pack) {
        engine.subsystem<Renderer>().atlas().load_pack(pack);
        engine.subsystem<AudioMixer>().bank().set_pack(&pack);
        // Which pages and sounds each scene uses: the loading scene uploads its destination's
        // pages ahead, and where the data comes while the game runs, no scene opens before
        // its files are here.
        if (fs::exists(pack_dir / "scene-files.json", ec)) {
            SceneFiles& files = engine.subsystem<SceneFiles>();
            files.open(pack_dir / "scene-files.json");
            engine.set_scene_gate(
                [&files](const std::string& scene) { return files.all_here(scene); });
        }
    }
    if (setup.mute) engine.subsystem<AudioMixer>().set_muted(true);

    // ---- stored settings: the player's own, or a private copy for a replay ----
    SettingsStore& settings = engine.subsystem<SettingsStore>();
    if (tape) {
        Settings& s = settings.open(game->replay_folder_->path() / "settings.txt");
        for (const auto& [key, value] : tape->settings) {
            if (const int* i = std::get_if<int>(&value))
                s.set_int(key, *i);
            else
                s.set_string(key, std::get<std::string>(value));
        }
    } else {
        settings.open(setup.settings_file.empty() ? Settings::default_path("cakegame")
                                                  : setup.settings_file);
    }

    // What the run starts from, for a recording's header: the settings as they are before the
    // first scene's objects wake up.
    InputTape& start = game->start_;
    start.seed = setup.seed;
    start.fps = setup.fps;
    start.settings = settings.get().values();

    // ---- the first scene ----
    std::string first = tape ? tape->start_scene : setup.first_scene;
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
            why_not << "--replay: the tape starts in the scene '" << first
                    << "', which the scene index '" << index_file.string() << "' does not name";
        else
            why_not << "--scene: no scene named '" << first << "' in the scene index '"
                    << index_file.string() << "'";
        why_not << " (its scenes: " << (names.empty() ? "none" : names) << ")";
        return fail();
    } else {
        engine.load_scene_now(first);
    }

    start.start_scene = first;

    // The game cannot play a cake by itself that this build cannot make to the last bite.
    if (!setup.autoplay.empty() && setup.autoplay != "ads") {
        if (std::optional<std::string> missing =
                shell::missing_cake_scene(engine, setup.autoplay)) {
            why_not << "the " << setup.autoplay
                    << " cake is not in this build yet (there is no scene '" << *missing
                    << "'); --autoplay can play: ";
            const char* sep = "";
            for (std::string_view cake : shell::kCakes)
                if (!shell::missing_cake_scene(engine, cake)) {
                    why_not << sep << cake;
                    sep = ", ";
                }
            return fail();
        }
    }
    return game;
}

}  // namespace cake
