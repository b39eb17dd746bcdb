#pragma once
// Running the game by itself without a window: the whole cake (`--autoplay`) and the monkey
// (`--monkey`). The app and the tests call the same functions.
#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "platform/backend/headless/automation.hpp"

namespace autoplay {

struct SelfPlayResult {
    bool finished = false;            // the cake was eaten and home reached / the scene was left
    double game_s = 0;                // game time it took
    std::vector<std::string> scenes;  // the scenes played, in order
    std::string last_scene;           // where it ended
    int error_lines = 0;              // error lines logged meanwhile
    int touches = 0;                  // the monkey's touches
};

// Plays `cake` from the current scene until it is eaten and the menu is back, or `max_s` of game
// time have passed (or the interrupt flag is set).
// `each_frame`, when given, runs after every frame (e.g. to take pictures of the run).
SelfPlayResult autoplay_cake(engine::Automation& a, const std::string& cake, double max_s = 3600,
                             const std::atomic<bool>* interrupt = nullptr,
                             const std::function<void()>& each_frame = {});

// Hammers the current scene for `monkey_s` of game time, then lets its scripted player finish it
// (within `finish_s`). The game's choices are those of a doll cake (as the selection writes
// them) unless a cake was chosen already.
SelfPlayResult monkey_then_finish(engine::Automation& a, double monkey_s, double finish_s = 600,
                                  const std::atomic<bool>* interrupt = nullptr);

// What the cake selection writes for that cake, for runs that start past it.
void choose_cake(const std::string& cake);

}  // namespace autoplay
