#pragma once
// A toddler's hammering: random taps, holds and drags — of the things a finger can pick up and of
// nothing — for a stretch of game time, through the same pointer path as a real finger. Seeded by
// the engine's random numbers, so a run is repeatable. If the hammering leaves the scene (a random
// tap found a button that loads another), the scene is loaded again and the hammering goes on, so
// the whole time is spent on the one scene; each such change is kept for the monkey's check.
//
// Checkpoints: every `checkpoint_every_s` of hammering, between two touches (the finger lifted),
// `at_checkpoint` is called; when it returns true the hammering ends right there, exactly as a
// monkey given only that long would have ended (the monkey's check makes a copy of the run there
// and lets the copy's player finish the scene, see self_play.hpp).
#include <functional>
#include <string>
#include <vector>

#include "autoplay/scene_exits.hpp"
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
    // Game seconds between checkpoints (0: none), and what is done there, given the checkpoint's
    // time (a multiple of checkpoint_every_s).
    double checkpoint_every_s = 0;
    std::function<bool(double at_s)> at_checkpoint;

    // A change of scene that the hammering made, `at_s` game seconds into it.
    struct Leave {
        double at_s = 0;
        SceneReached to;
    };

    // Done hammering.
    bool finished() const { return finished_; }
    // Touches made so far.
    int touches() const { return touches_; }
    // Times the hammering left the scene and it was loaded again.
    int reloads() const { return reloads_; }
    const std::vector<Leave>& leaves() const { return leaves_; }
    // Game seconds hammered so far.
    double hammered_s() const;

    // Puts a persistent monkey into the engine and returns it.
    static Monkey& install(engine::Engine& engine, double seconds, std::string scene = {});

    void start() override;
    void update() override;

private:
    Routine hammer();
    Routine one_touch();

    Player player_{engine::Engine::current()};
    double start_s_ = 0;
    bool started_ = false;
    double end_s_ = 0;
    bool finished_ = false;
    int touches_ = 0;
    int reloads_ = 0;
    int checkpoints_ = 0;
    std::vector<Leave> leaves_;
};

}  // namespace autoplay
