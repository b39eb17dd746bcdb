#pragma once
// The headless backend: no window, no sound device, simulated time as fast as the machine
// allows. It runs the game the app has set up, feeding it a script, a replay, or nothing.
//
// Order of a run: the replay (if any) to its end frame, then the script (if any) to its end or
// its quit line, then `after_s` more seconds when given. With neither script nor replay nor
// after_s, the game runs until it quits or the process is interrupted. Once the game asks to
// quit (AppControl::request_quit) no frame runs any more and the run ends.
#include <atomic>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

#include "platform/backend/common/automation.hpp"
#include "platform/backend/common/input_tape.hpp"

namespace engine {

struct HeadlessRun {
    double fps = 60;
    // A script file, "-" for standard input, or empty for none.
    std::string script;
    // Where to write the input tape; empty for no recording.
    std::filesystem::path record;
    // The tape to replay, if any (the app has started the engine as the tape says).
    const InputTape* replay = nullptr;
    // Simulated seconds to run after the script and the replay.
    std::optional<double> after_s;
    // What the run started from (seed, first scene, settings), for the tape's header.
    InputTape start;
    // Set (by a signal handler) to end the run early; the tape still gets its end line.
    const std::atomic<bool>* interrupt = nullptr;
    // Draws the current frame to a PNG file, for the script's `shot FILE`.
    std::function<bool(const std::string&)> shot;
    // Runs at the very end, e.g. to take a screenshot of the last frame.
    std::function<void(Automation&)> at_end;
};

// Runs it; the exit status: 0 done, 1 when script lines or replayed steps failed, 2 when the run
// could not start (a script or tape file that cannot be opened).
int run_headless(Engine& engine, const HeadlessRun& run, std::istream& in, std::ostream& out,
                 std::ostream& err);

}  // namespace engine
