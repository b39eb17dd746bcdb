#pragma once
// How the game leaves a scene: directly by name, or through the loading scene with a scene
// number (LoadingScene.SceneNumber), and the home / replay pair that ends every cake.
//
//   shell::load_via_loading_scene(6);   // the doll creaming is done: on to "dolltoping"
//   shell::go_home();                    // end-of-cake house button
//
// Also the shell's start-up (install) and two small things every shell scene uses: the click
// sound and the main camera's aspect.
#include <array>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace engine {
class Engine;
}

namespace shell {

inline constexpr std::string_view kMainMenuScene = "Main MenuE";
inline constexpr std::string_view kLoadingScene = "LoadingScene";
// The spelling of the selection scene used by the loading scene, playgame and nextlevele.
inline constexpr std::string_view kSelectionScene = "Selection";
// The scene numbers of the end-of-cake buttons.
inline constexpr int kHomeNumber = 100;
inline constexpr int kReplayNumber = 101;

// The scene a scene number names in the loading scene's table, or nothing for a number the
// table does not have.
std::optional<std::string_view> scene_for_number(int number);

// The four cakes, by the names the command line, the selection's cards ("<cake>button") and the
// game playing itself use.
inline constexpr std::array<std::string_view, 4> kCakes = {"doll", "strawberry", "tree", "jelly"};

// The scenes a cake (one of kCakes) goes through after the selection, in order (the loading
// scenes between them left out); empty for another name.
std::span<const std::string_view> cake_scenes(std::string_view cake);
// The first scene of the cake's way that this build's scene index does not have, or nothing when
// the cake can be made from the selection to the last bite.
std::optional<std::string> missing_cake_scene(const engine::Engine& engine, std::string_view cake);

// Sets the scene number and loads "LoadingScene" (at the end of this frame).
void load_via_loading_scene(int number);
// The end-of-cake house button: number 100, through the loading scene, to "Main MenuE".
void go_home();
// The end-of-cake replay button: number 101, through the loading scene, to "Selection".
void go_replay();

// Plays the sound object "cliksound" of the scene; nothing when the scene has none.
void play_click();

// Sets the main camera's aspect ratio (width over height).
// NOTE: the engine's Camera takes its aspect from the screen and has no setting of its own yet;
// until it has one the request is only kept (requested_camera_aspect) and logged at debug level.
void set_main_camera_aspect(float width_over_height);
// The last aspect asked for with set_main_camera_aspect (0 before the first request).
float requested_camera_aspect();

// Start-up of the shell, called by main once the engine has its scene provider: unknown scene
// names lead to "Main MenuE", and the build settings are read from config/build-settings.json
// (found next to the pack or above the binary; the defaults stay when there is none).
// The runtime pack the game started with (as given to install; empty before).
const std::filesystem::path& pack_folder();

void install(engine::Engine& engine, const std::filesystem::path& binary,
             const std::filesystem::path& pack);

}  // namespace shell
