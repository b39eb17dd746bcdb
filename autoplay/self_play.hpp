#pragma once
// Running the game by itself without a window: the whole cake (`--autoplay`) and the monkey's
// check (`--monkey`). The app and the tests call the same functions.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "autoplay/scene_exits.hpp"
#include "platform/backend/common/automation.hpp"

namespace autoplay {

struct SelfPlayResult {
    bool finished = false;            // the cake was eaten and home reached
    double game_s = 0;                // game time it took
    std::vector<std::string> scenes;  // the scenes played, in order
    std::string last_scene;           // where it ended
    int error_lines = 0;              // error lines logged meanwhile
};

// Plays `cake` from the current scene until it is eaten and the menu is back, or `max_s` of game
// time have passed (or the interrupt flag is set).
// `each_frame`, when given, runs after every frame (e.g. to take pictures of the run).
SelfPlayResult autoplay_cake(engine::Automation& a, const std::string& cake, double max_s = 3600,
                             const std::atomic<bool>* interrupt = nullptr,
                             const std::function<void()>& each_frame = {});

// What the cake selection writes for that cake, for runs that start past it.
void choose_cake(const std::string& cake);

// ---- the monkey's check ----
//
// The monkey hammers the current scene; at every checkpoint of the hammering (and at its end) the
// scene's scripted player must finish the scene from exactly the state reached there, into the
// scene's own next scene (scene_exits.hpp), with no error and no warning that is not expected.
// A checkpoint is played in a copy of the run (run_copy.hpp) while the original hammers on, so
// one run of the monkey gives many end states. The copy at t seconds is exactly the run a monkey
// of t seconds makes with the same seed from the same start, so `cakegame --headless --monkey t
// --monkey-every 0 --seed N --scene S` plays a checkpoint of the command line's check again.
//
// When the hammering itself leaves the scene, that is held against the scene's ways out too: its
// own end (the monkey finished it) or a legitimate way out (a back button) is counted, any other
// scene is a fault; the scene is loaded afresh and the hammering goes on from there.

// A warning that a run may log without failing the check, and why it is no fault.
struct ExpectedWarning {
    std::string text;  // a part of the line
    std::string why;
};

struct MonkeyCheckOptions {
    double monkey_s = 120;   // game seconds of hammering
    double every_s = 10;     // a checkpoint after every that many seconds of it (0: the end only)
    double finish_s = 600;   // game seconds the player has to finish from a checkpoint
    std::uint64_t seed = 1;  // the game's random numbers start from it
    // The cake being made (the selection's card the player presses); "" = the doll cake, whose
    // choices GameManager is given when it holds none.
    std::string cake;
    // Warnings of this run that are no fault (the game itself logs none in a monkey's run; a
    // test's surroundings may, such as a sound bank holding only the opened scene's sounds).
    std::vector<ExpectedWarning> expected_warnings;
    // The scene's ways out; empty: the game's scene table.
    std::vector<SceneExit> exits;
    const std::atomic<bool>* interrupt = nullptr;
};

enum class Outcome {
    Finished,    // into the scene's own next scene
    LeftByExit,  // by a way out that is not the scene's end (counted; no fault)
    WrongScene,  // into a scene the scene does not lead to
    Stuck,       // still in the scene when the player's time was up
    NoPlayer,    // the scene has no scripted player
    Lost,        // the copy of the run crashed or could not be made, or the scene not reloaded
};
const char* describe(Outcome o);

struct MonkeyCheckpoint {
    double at_s = 0;  // game seconds of hammering before the player took over
    int touches = 0;  // the monkey's touches by then
    Outcome outcome = Outcome::Stuck;
    SceneReached reached;               // where the player's run ended
    double finish_s = 0;                // game seconds the player took
    std::vector<std::string> errors;    // error lines logged while it played
    std::vector<std::string> warnings;  // warnings logged while it played that are not expected
    std::string note;                   // why it was lost
    bool passed() const;
};

struct MonkeyLeave {
    double at_s = 0;  // game seconds into the hammering
    SceneReached to;
    Outcome outcome = Outcome::WrongScene;  // Finished, LeftByExit or WrongScene
};

// A line the run logged, `at_s` game seconds into the hammering.
struct LoggedLine {
    double at_s = 0;
    std::string text;
};

struct MonkeyReport {
    std::string scene;
    std::uint64_t seed = 0;
    double monkey_s = 0;
    double every_s = 0;
    int touches = 0;
    std::vector<MonkeyLeave> leaves;   // the scene changes the hammering made
    std::vector<LoggedLine> errors;    // error lines logged while hammering
    std::vector<LoggedLine> warnings;  // warnings logged while hammering that are not expected
    std::vector<MonkeyCheckpoint> checkpoints;  // in order; the last one is the end
    bool interrupted = false;

    int count(Outcome o) const;
    // Every checkpoint finished (or left by a legitimate way out), every leave of the hammering
    // legitimate, no error, no unexpected warning, and the run was not cut short.
    bool passed() const;
    // One line per fault, each with the scene, the seed and the time.
    std::string faults() const;
    // A line or two: touches, what the checkpoints came to, the faults.
    std::string summary() const;
    // One line per checkpoint.
    std::string details() const;
};

MonkeyReport check_monkey(engine::Automation& a, const MonkeyCheckOptions& options);

}  // namespace autoplay
