#pragma once
// Where each scene of the game may lead, by the game's scene table: the ways that finish it (its
// own next scene) and the other ways out a child may take that do not (the selection's back
// button, another cake's card). The monkey's check holds every change of scene against it.
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Engine;
}

namespace autoplay {

// A scene as it was reached: its name as the index writes it, and the loading scene's number
// when it is "LoadingScene" (-1 otherwise).
struct SceneReached {
    std::string scene;
    int number = -1;

    bool operator==(const SceneReached&) const = default;
    // "dollbaking", or "LoadingScene [6] (dolltoping)".
    std::string describe() const;
};

struct SceneExit {
    SceneReached to;
    bool finishes = true;  // the scene's own end; false for a way out that is not its end
};

// The ways out of `scene` as the game stands now (the cake chosen in GameManager, the loading
// scene's number). `cake` is the one the scripted player makes: the selection's card it presses.
// Empty for a scene the game does not have.
std::vector<SceneExit> scene_exits(std::string_view scene, std::string_view cake);

// A scene's name as the index writes it ("Selection" is "selection"); the name itself when the
// index does not know it.
std::string scene_name(const engine::Engine& engine, std::string_view name);
// The engine's current scene as reached (its name as the index writes it), with the loading
// scene's number.
SceneReached scene_reached(engine::Engine& engine);
// The way out of `exits` that leads where `reached` is, or nullptr.
const SceneExit* find_exit(const engine::Engine& engine, const std::vector<SceneExit>& exits,
                           const SceneReached& reached);

}  // namespace autoplay
