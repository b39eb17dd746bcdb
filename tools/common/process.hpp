#pragma once
// Runs a helper program (rsvg-convert, sox, espeak-ng) from an argument vector, never through a
// shell, so that no file name or recipe text can change what is run.
#include <string>
#include <string_view>
#include <vector>

namespace tools {

// What became of one run of a helper program.
struct ProcessResult {
    bool started = false;    // false: the program could not be started at all (see output)
    bool timed_out = false;  // killed after the time limit
    int exit_code = -1;      // -1 when it was killed by a signal or never started
    std::string output;      // standard output and error, interleaved, cut at 64 KiB

    bool ok() const { return started && !timed_out && exit_code == 0; }
};

// Runs argv[0] (looked up in PATH) with argv; stdin_text is written to its standard input, which
// is then closed. Kills it after timeout_s. Safe to call from several threads at once.
ProcessResult run_program(const std::vector<std::string>& argv, std::string_view stdin_text = {},
                          double timeout_s = 120.0);

// One readable line for a log: "sox exited with 2: <first lines of its output>".
std::string describe_failure(const std::vector<std::string>& argv, const ProcessResult& result);

}  // namespace tools
