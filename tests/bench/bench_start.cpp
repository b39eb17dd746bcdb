// Cold start of the game binary to its first drawn frame (off-screen), and its peak resident
// memory while showing a scene. Each iteration starts a fresh process:
//   cakegame --headless --scene SCENE --screenshot FILE --after 0
// The time counted is what the game logs as "frame drawn N ms after the start"; the whole run
// (PNG writing and exit included) and the peak RSS come from the process's own accounting.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Run {
    bool ok = false;
    double first_frame_ms = 0;
    double peak_rss_mb = 0;
};

Run start_game(const std::string& scene) {
    const fs::path dir =
        fs::temp_directory_path() / ("cake-bench-start-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string shot = (dir / "shot.png").string();
    const std::string log = (dir / "log.txt").string();
    const std::string binary = std::string(CAKE_BINARY_DIR) + "/cakegame";
    std::vector<std::string> args = {binary,         "--headless", "--scene", scene,
                                     "--screenshot", shot,         "--after", "0"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    Run r;
    if (posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return r;
    }
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return r;
    r.peak_rss_mb = double(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB on Linux
    std::ifstream in(log);
    std::string line;
    const std::string marker = "frame drawn ";
    while (std::getline(in, line))
        if (auto at = line.find(marker); at != std::string::npos) {
            r.first_frame_ms = std::atof(line.c_str() + at + marker.size());
            r.ok = true;
        }
    fs::remove_all(dir);
    return r;
}

void BM_ColdStartToFirstFrame(benchmark::State& state, const char* scene) {
    double frame_ms = 0, rss_mb = 0;
    int runs = 0;
    for (auto _ : state) {
        Run r = start_game(scene);
        if (!r.ok) {
            state.SkipWithError("cakegame did not draw (build the cakegame and assets targets)");
            return;
        }
        state.SetIterationTime(r.first_frame_ms / 1000.0);
        frame_ms += r.first_frame_ms;
        rss_mb = std::max(rss_mb, r.peak_rss_mb);
        ++runs;
    }
    state.counters["first_frame_ms"] = frame_ms / std::max(1, runs);
    state.counters["peak_rss_MB"] = rss_mb;
}

BENCHMARK_CAPTURE(BM_ColdStartToFirstFrame, menu, "Main MenuE")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_ColdStartToFirstFrame, shop, "Shop")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace
