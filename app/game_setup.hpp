#pragma once
// The game's start-up, the same for every entry (the desktop program, headless or windowed, and
// the browser page): finds the data (the runtime pack and the scene index), builds the engine with
// the game installed, opens the stored settings and loads the first scene. The entry then hands
// the engine to its backend.
//
//   cake::GameSetup setup;
//   setup.seed = 42;
//   std::string error;
//   std::unique_ptr<cake::Game> game = cake::set_up_game(setup, &error);
//   if (!game) { std::cerr << "cakegame: " << error << "\n"; return 2; }
//   run(game->engine());
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/assets/pack.hpp"
#include "platform/backend/common/input_tape.hpp"
#include "platform/core/engine.hpp"

namespace cake {

struct GameSetup {
    const char* argv0 = nullptr;  // where the program runs from (the data is searched near it)
    std::optional<std::filesystem::path> assets;  // the runtime pack folder; empty: search
    std::optional<std::filesystem::path> scenes;  // the folder holding scenes/index.json
    // A missing runtime pack is only noted (a headless run plays without pictures and sounds);
    // otherwise the pack is opened and what is wrong with it is logged.
    bool pack_optional = false;
    // The pack's page and sound files arrive while the game runs (the browser's fetches): one
    // missing at the start is not broken (engine::SceneFiles keeps scenes from opening early).
    bool files_come_later = false;
    std::optional<std::pair<int, int>> size;  // the screen in points; empty: the engine's own
    bool mute = false;
    std::uint64_t seed = 0;
    double fps = 60;          // for the recording's header only
    std::string first_scene;  // empty: the scene index's first
    // The settings file; empty: this user's (Settings::default_path).
    std::filesystem::path settings_file;
    // A replay starts as its tape did: the tape's first scene and, in a private folder that is
    // removed with the game, the tape's settings.
    const engine::InputTape* replay = nullptr;
    // The house-ad catalogue's address in place of the build's own (house_ads_address of
    // config/build-settings.json); empty: the build's.
    std::string house_ads_address;
    // The cake the game will play by itself ("ads": the house-ad tour); the set-up fails when
    // this build cannot make it to the last bite.
    std::string autoplay;
};

class ReplaySettingsFolder;

// The engine with the game installed, and what must outlive it.
class Game {
public:
    Game();
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    engine::Engine& engine() { return *engine_; }
    // The runtime pack the atlas and the sound bank read.
    const engine::AssetPack& pack() const { return pack_; }
    // What the run started from (seed, frame rate, first scene, the settings as they were before
    // the first scene's objects woke up): a recording's header.
    const engine::InputTape& start() const { return start_; }

private:
    friend std::unique_ptr<Game> set_up_game(const GameSetup&, std::string*);
    // In this order: the engine goes first, then the replay's folder (after the engine's last
    // save), then the pack (the atlas and the sound bank keep what they read from it).
    engine::AssetPack pack_;
    std::unique_ptr<ReplaySettingsFolder> replay_folder_;
    std::unique_ptr<engine::Engine> engine_;
    engine::InputTape start_;
};

// The game ready to run; nothing (and in `error` why, one line for the player) when the data
// cannot be found or read, or the first scene or the cake to play is not in this build.
std::unique_ptr<Game> set_up_game(const GameSetup& setup, std::string* error);

}  // namespace cake
