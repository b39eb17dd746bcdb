#pragma once
// A private X server (Xvfb) for the window tests, and running a program with a chosen
// environment. The server picks a free display itself (-displayfd), so parallel test programs
// never meet on one.
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <sys/types.h>

namespace cake_test {

class XServer {
public:
    XServer() = default;
    // Stops the server.
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // Starts Xvfb with one screen of width × height × 24 bits; false, with the reason in `why`,
    // when there is no Xvfb or it does not come up within a few seconds.
    bool start(std::string* why, int width = 1280, int height = 720);
    // ":N" once started.
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

// What a finished program did.
struct ProcessResult {
    bool started = false;
    bool timed_out = false;
    int exit_code = -1;  // -1 when it was killed by a signal
    std::string out;     // standard output and standard error together
};

// Runs `argv` (argv[0] a path) with exactly `env` as its environment and no standard input,
// killing it after `limit`.
ProcessResult run_process(const std::vector<std::string>& argv,
                          const std::map<std::string, std::string>& env,
                          std::chrono::milliseconds limit);

// A fresh empty folder under the temporary folder, removed by its destructor.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace cake_test
