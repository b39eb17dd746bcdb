#pragma once
// Plays the game by itself: lives on an object that survives scene loads and, whenever a new scene
// is there, starts that scene's scripted player (scene_player.hpp). The demo mode of the window
// (`--autoplay doll`) and the headless end-to-end run both use it.
#include <string>

#include "autoplay/scene_player.hpp"
#include "platform/core/component.hpp"
#include "platform/core/handle.hpp"
#include "platform/core/registry.hpp"

namespace autoplay {

class Autoplayer : public engine::Component {
public:
    static void describe(engine::Schema<Autoplayer>& s);

    // The cake to make ("doll", "strawberry", "tree", "jelly"), or "ads" for the ad tour.
    std::string cake = "doll";
    // Shows the finger (a gloved hand whose fingertip is where the touch is), for the demo in the
    // window, so that an onlooker sees what is touched.
    bool show_finger = false;
    // Plays only the scene it was started in (the object is the scene's own and goes with it).
    bool single_scene = false;

    // The run is over: the cake has been eaten and the menu is back.
    bool finished() const { return finished_; }
    // Scenes played so far, in order (a scene visited twice is listed twice).
    const std::vector<std::string>& played() const { return played_; }

    // Puts a persistent autoplayer for `cake` into the engine and returns it.
    static Autoplayer& install(engine::Engine& engine, const std::string& cake);

    void start() override;
    void update() override;

private:
    void begin_scene();
    void place_finger();

    Player player_{engine::Engine::current()};
    std::string scene_;
    engine::RoutineId routine_{};
    bool running_ = false;
    bool finished_ = false;
    bool eaten_ = false;
    std::vector<std::string> played_;
    engine::Ref<engine::GameObject> finger_;
};

}  // namespace autoplay
