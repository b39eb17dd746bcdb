/*
 * Opens the script and tape files before the Automation is made, so a path that cannot be opened
 * ends the run before any step is taken here. One Automation then carries replay, script and
 * waiting in turn, each going on from where the last left the engine. A failed replay or script
 * line only marks the exit status and does not itself stop what follows.
 */
#include "platform/backend/headless/headless_run.hpp"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <istream>
#include <ostream>
#include <string>
#include <system_error>

#include "platform/backend/headless/script_runner.hpp"

namespace engine {
namespace {

// ": <what the system says>" for a failed open, or nothing when it said nothing.
std::string because(int error) {
    return error ? std::string(": ") + std::strerror(error) : std::string();
}

}  // namespace

int run_headless(Engine& engine, const HeadlessRun& run, std::istream& in, std::ostream& out,
                 std::ostream& err) {
    std::ifstream script_file;
    if (!run.script.empty() && run.script != "-") {
        // A folder opens as a stream that reads nothing: it would run as an empty script.
        std::error_code ec;
        // The error_code overload does not throw; a path that does not exist gives false here and
        // is reported by the open below.
        if (std::filesystem::is_directory(run.script, ec)) {
            err << "cakegame: --script: '" << run.script << "' is a folder, not a script file"
                << std::endl;
            return 2;
        }
        // A failing open need not set errno, so without this a stale value from an earlier call
        // could be printed as the reason.
        errno = 0;
        script_file.open(run.script);
        if (!script_file) {
            err << "cakegame: --script: cannot open the script '" << run.script << "'"
                << because(errno) << std::endl;
            return 2;
        }
    }
    std::ofstream record_file;
    // Declared before `automation`, as the file is, so that both outlive the recorder that writes
    // to them.
    InputTape tape = run.start;
    if (!run.record.empty()) {
        errno = 0;
        record_file.open(run.record, std::ios::out | std::ios::trunc);
        if (!record_file) {
            err << "cakegame: --record: cannot write the input tape '" << run.record.string() << "'"
                << because(errno) << std::endl;
            return 2;
        }
    }

    Automation automation(engine, run.fps);
    automation.set_interrupt(run.interrupt);
    if (record_file.is_open()) automation.record(tape, &record_file);

    int status = 0;
    if (run.replay) {
        if (Status s = automation.replay(*run.replay); !s) {
            err << "cakegame: replay: " << s.error() << std::endl;
            status = 1;
        }
    }
    bool quit = false;
    if (!run.script.empty()) {
        ScriptRunner runner(automation, out, err);
        if (run.shot) runner.set_shot(run.shot);
        int failed = runner.run(run.script == "-" ? in : script_file);
        if (failed > 0) status = 1;
        quit = runner.quit_requested();
    }
    // A script or replay without after_s matches no branch here and the run ends; the open-ended
    // loop is left for a run given none of the three.
    if (quit || automation.interrupted() || automation.game_quit()) {
        // The script or the game said so, or Ctrl-C: nothing more runs.
    } else if (run.after_s) {
        if (Status s = automation.wait(*run.after_s); !s) {
            err << "cakegame: --after: " << s.error() << std::endl;
            status = 1;
        }
    } else if (run.script.empty() && !run.replay) {
        while (!automation.interrupted() && !automation.game_quit()) automation.step();
    }
    // Comes before stop_recording, so the tape is still open for whatever at_end does with the
    // automation.
    if (run.at_end) run.at_end(automation);
    automation.stop_recording();
    out.flush();
    return status;
}

}  // namespace engine
