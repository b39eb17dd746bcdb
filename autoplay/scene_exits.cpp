#include "autoplay/scene_exits.hpp"

#include <array>
#include <optional>
#include <utility>

#include "platform/core/engine.hpp"
#include "shell/GameManager.hpp"
#include "shell/LoadingScene.hpp"
#include "shell/scene_flow.hpp"

namespace autoplay {
namespace {

constexpr const char* kLoading = "LoadingScene";

SceneExit direct(std::string scene, bool finishes = true) {
    return {{std::move(scene), -1}, finishes};
}
SceneExit numbered(int number, bool finishes = true) {
    return {{kLoading, number}, finishes};
}

// The scenes that go straight on to one named scene when they are done.
constexpr std::array<std::pair<std::string_view, std::string_view>, 11> kDirect{{
    {"splash", "Main MenuE"},
    {"Main MenuE", "selection"},
    {"Shop", "mixing"},
    {"DollMoulding", "dollbaking"},
    {"strawberycakemoulding", "strawberybaking"},
    {"treecakemoulding", "treebaking"},
    {"dollbaking", "dollcakecreaming"},
    {"strawberybaking", "strawberycakecutting"},
    {"strawberycakecutting", "strawberycreaming"},
    {"jellycakemaking", "jellyselection"},
    {"jellycakemoulding", "jellyfreez"},
}};
// The scenes that go on through the loading scene with a number when they are done.
constexpr std::array<std::pair<std::string_view, int>, 5> kNumbered{{
    {"treebaking", 9},
    {"dollcakecreaming", 6},
    {"strawberycreaming", 8},
    {"jellyselection", 5},
    {"jellyfreez", 7},
}};
// The jelly cake's scenes come in after the selection's number 1, the others after number 0.
constexpr int kBakedCakeNumber = 0;
constexpr int kJellyCakeNumber = 1;
// The mixing bowl's numbers for the three baked cakes (selectedShape 1, 2, 3).
constexpr int kMouldingNumbers[] = {2, 3, 4};

}  // namespace

std::string SceneReached::describe() const {
    if (number < 0) return scene;
    std::string out = scene + " [" + std::to_string(number) + "]";
    if (std::optional<std::string_view> to = shell::scene_for_number(number))
        out += " (" + std::string(*to) + ")";
    return out;
}

std::vector<SceneExit> scene_exits(std::string_view scene, std::string_view cake) {
    for (auto& [from, to] : kDirect)
        if (from == scene) return {direct(std::string(to))};
    for (auto& [from, number] : kNumbered)
        if (from == scene) return {numbered(number)};
    if (scene == "selection") {
        // The card of the cake being made finishes the choice; another card, or the back button
        // to the menu, is a way out a child may take.
        const bool jelly = cake == "jelly";
        return {numbered(jelly ? kJellyCakeNumber : kBakedCakeNumber),
                numbered(jelly ? kBakedCakeNumber : kJellyCakeNumber, false),
                direct(std::string(shell::kMainMenuScene), false)};
    }
    if (scene == kLoading) {
        // The bar fills into the scene its number names.
        std::optional<std::string_view> to = shell::scene_for_number(LoadingScene::SceneNumber);
        if (!to) return {};
        return {direct(std::string(*to))};
    }
    if (scene == "mixing") {
        const int shape = GameManager::Instance().selectedShape;
        if (shape < 1 || shape > 3) return {};
        return {numbered(kMouldingNumbers[shape - 1])};
    }
    // The decorations end with the eaten cake: home, the replay button, and for the strawberry
    // and tree cakes the button straight to the selection.
    if (scene == "dolltoping" || scene == "jellycaketopping")
        return {numbered(shell::kHomeNumber), numbered(shell::kReplayNumber)};
    if (scene == "strawberytopping" || scene == "treetoping")
        return {numbered(shell::kHomeNumber), numbered(shell::kReplayNumber), direct("selection")};
    return {};
}

std::string scene_name(const engine::Engine& engine, std::string_view name) {
    const engine::SceneProvider* scenes = engine.scene_provider();
    std::optional<std::string> canonical = scenes ? scenes->resolve(name) : std::nullopt;
    return canonical ? *canonical : std::string(name);
}

SceneReached scene_reached(engine::Engine& engine) {
    SceneReached r;
    r.scene = scene_name(engine, engine.active_scene().name);
    if (r.scene == kLoading) r.number = LoadingScene::SceneNumber;
    return r;
}

const SceneExit* find_exit(const engine::Engine& engine, const std::vector<SceneExit>& exits,
                           const SceneReached& reached) {
    for (const SceneExit& x : exits)
        if (scene_name(engine, x.to.scene) == reached.scene && x.to.number == reached.number)
            return &x;
    return nullptr;
}

}  // namespace autoplay
