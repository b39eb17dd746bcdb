/*
 * Scene changes by number go through a shared static: load_via_loading_scene stores the number in
 * LoadingScene::SceneNumber, then asks the engine for the loading scene, and scene_for_number
 * turns a number into a scene name. The cake tables serve a separate purpose: missing_cake_scene
 * walks them to find out whether a cake can be finished with the scenes the engine's provider has.
 * install records the pack folder, sets the fallback scene, adds the upright-screen watch and
 * replaces the default build settings when a file loads.
 */
#include "shell/scene_flow.hpp"

#include <array>
#include <utility>

#include "platform/audio/audio_source.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/physics/camera.hpp"
#include "shell/LoadingScene.hpp"
#include "shell/TurnMe.hpp"
#include "shell/build_settings.hpp"

namespace shell {
namespace {

// The loading scene's table of scene numbers.
constexpr std::array<std::pair<int, std::string_view>, 12> kSceneNumbers{{
    {0, "Shop"},
    {1, "jellycakemaking"},
    {2, "DollMoulding"},
    {3, "strawberycakemoulding"},
    {4, "treecakemoulding"},
    {5, "jellycakemoulding"},
    {6, "dolltoping"},
    {7, "jellycaketopping"},
    {8, "strawberytopping"},
    {9, "treetoping"},
    {kHomeNumber, kMainMenuScene},
    {kReplayNumber, kSelectionScene},
}};

// The way of each cake from the selection to its last bite.
constexpr std::string_view kDollScenes[] = {"Shop",       "mixing",           "DollMoulding",
                                            "dollbaking", "dollcakecreaming", "dolltoping"};
constexpr std::string_view kStrawberryScenes[] = {"Shop",
                                                  "mixing",
                                                  "strawberycakemoulding",
                                                  "strawberybaking",
                                                  "strawberycakecutting",
                                                  "strawberycreaming",
                                                  "strawberytopping"};
constexpr std::string_view kTreeScenes[] = {"Shop", "mixing", "treecakemoulding", "treebaking",
                                            "treetoping"};
// The jelly way has neither shop nor mixing: the selection sends it to number 1, the other cakes
// to number 0, "Shop".
constexpr std::string_view kJellyScenes[] = {"jellycakemaking", "jellyselection",
                                             "jellycakemoulding", "jellyfreez", "jellycaketopping"};

float g_requested_aspect = 0;

// Sets the camera's own aspect when the engine's Camera has one.
template <class C>
bool set_aspect(C& camera, float aspect) {
    // The test depends on the template parameter, so a Camera without an aspect member still
    // compiles: the assignment is then discarded and the caller gets false.
    if constexpr (requires(C & c) { c.aspect = 1.0f; }) {
        camera.aspect = aspect;
        return true;
    } else {
        return false;
    }
}

}  // namespace

// A linear search by the stored number, not by array index, because the numbers jump from 9 to
// 100. For example, 6 gives "dolltoping" and 10 gives nothing.
std::optional<std::string_view> scene_for_number(int number) {
    for (auto& [n, scene] : kSceneNumbers)
        if (n == number) return scene;
    return std::nullopt;
}

// The spans view constant arrays that live as long as the program, so callers may keep them.
std::span<const std::string_view> cake_scenes(std::string_view cake) {
    if (cake == "doll") return kDollScenes;
    if (cake == "strawberry") return kStrawberryScenes;
    if (cake == "tree") return kTreeScenes;
    if (cake == "jelly") return kJellyScenes;
    return {};
}

// Without a scene provider the cake's first scene counts as missing, and the short circuit keeps
// the null pointer from being used. An unknown cake has no scenes to check, so it returns nothing,
// just like a complete one.
std::optional<std::string> missing_cake_scene(const engine::Engine& engine, std::string_view cake) {
    const engine::SceneProvider* scenes = engine.scene_provider();
    for (std::string_view scene : cake_scenes(cake))
        if (std::optional<std::string> canonical = scenes ? scenes->resolve(scene) : std::nullopt;
            !canonical || !scenes->available(*canonical))
            return std::string(scene);
    return std::nullopt;
}

// The number is not checked against the table here.
void load_via_loading_scene(int number) {
    LoadingScene::SceneNumber = number;
    engine::Engine::current().load_scene(kLoadingScene);
}

void go_home() {
    load_via_loading_scene(kHomeNumber);
}

void go_replay() {
    load_via_loading_scene(kReplayNumber);
}

void play_click() {
    engine::GameObject* click = engine::find_object("cliksound");
    if (!click) {
        engine::log::debug("no \"cliksound\" object in this scene; no click");
        return;
    }
    if (auto* sound = click->get_component<engine::AudioSource>())
        sound->play();
    else
        engine::log::debug("\"cliksound\" has no sound");
}

void set_main_camera_aspect(float width_over_height) {
    // Kept before the camera lookup, so the request is remembered even in a scene without a main
    // camera.
    g_requested_aspect = width_over_height;
    engine::Camera* camera = engine::Camera::main();
    if (!camera) {
        engine::log::debug("set_main_camera_aspect: no main camera");
        return;
    }
    if (!set_aspect(*camera, width_over_height))
        engine::log::debug("set_main_camera_aspect(", width_over_height,
                           "): the camera follows the screen's aspect");
}

float requested_camera_aspect() {
    return g_requested_aspect;
}

namespace {
// A function-local static is built on first use, so pack_folder can be called before install and
// gives an empty path.
std::filesystem::path& started_pack() {
    static std::filesystem::path p;
    return p;
}
}  // namespace

const std::filesystem::path& pack_folder() {
    return started_pack();
}

void install(engine::Engine& engine, const std::filesystem::path& binary,
             const std::filesystem::path& pack) {
    started_pack() = pack;
    engine.set_fallback_scene(std::string(kMainMenuScene));
    // A device held upright waits, under a "turn me" picture, until it is turned.
    TurnMe::install(engine);
    if (std::optional<std::filesystem::path> file = BuildSettings::find_file(binary, pack)) {
        // A file that is found but fails to load leaves the current settings untouched; load_file
        // has already logged the reason.
        if (std::optional<BuildSettings> s = BuildSettings::load_file(*file)) {
            BuildSettings::set_current(std::move(*s));
            engine::log::info("build settings: ", file->string());
        }
    } else {
        engine::log::warn(
            "build settings: no config/build-settings.json found; no outside address opens");
    }
}

}  // namespace shell
