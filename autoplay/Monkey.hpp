#pragma once
// A toddler's hammering: random taps, holds and drags — of the things a finger can pick up and of
// nothing — for a stretch of game time, through the same pointer path as a real finger. Seeded by
// the engine's random numbers, so a run is repeatable. If the hammering leaves the scene (a random
// tap found a button that loads another), the scene is loaded again and the hammering goes on, so
// the whole time is spent on the one scene.
#include <string>

#include "autoplay/scene_player.hpp"
#include "platform/core/component.hpp"
#include "platform/core/registry.hpp"

namespace autoplay {

class Monkey : public engine::Component {
public:
    static void describe(engine::Schema<Monkey>& s);

    // How long to hammer, in game seconds.
    double seconds = 120;
    // The scene to stay in ("" = the one it starts in).
    std::string scene;

    // Done hammering.
    bool finished() const { return finished_; }
    // Touches made so far.
    int touches() const { return touches_; }
    // Times the hammering left the scene and it was loaded again.
    int reloads() const { return reloads_; }

    // Puts a persistent monkey into the engine and returns it.
    static Monkey& install(engine::Engine& engine, double seconds, std::string scene = {});

    void start() override;
    void update() override;

private:
    Routine hammer();
    Routine one_touch();

    Player player_{engine::Engine::current()};
    double end_s_ = 0;
    bool finished_ = false;
    int touches_ = 0;
    int reloads_ = 0;
};

}  // namespace autoplay
