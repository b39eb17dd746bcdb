/*
 * Runs child processes for the tests and reaps them before their owner goes on. An XServer owns
 * one Xvfb from the spawn in start() until its destructor; start() learns the display number
 * through a pipe, so display() is of use once start() has returned true. run_process() blocks
 * until its program ends or the limit passes, and collects the output through a file in a TempDir.
 * Both stop a child with the help of wait_for() and fall back to SIGKILL with a blocking waitpid,
 * which leaves no zombie.
 */
#include "tests/sdl/x_server.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace cake_test {
namespace {

// Waits up to `limit` for the child to end; true when it did (status filled).
bool wait_for(pid_t pid, std::chrono::milliseconds limit, int& status) {
    // The child is asked before the clock is read, so a limit of zero still checks once.
    auto until = std::chrono::steady_clock::now() + limit;
    for (;;) {
        pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid) return true;
        // EINTR is tried again; another error, such as ECHILD, means there is no child left to
        // wait for.
        if (r < 0 && errno != EINTR) return true;
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// posix_spawn does not search PATH, so the lookup happens here; an empty result means no entry had
// an executable `name`.
std::string find_in_path(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    // `<=` lets an empty last entry count: for "/bin:" the second turn starts at 5, the full
    // length, and tries the bare name in the current folder.
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::filesystem::path candidate =
            std::filesystem::path(dirs.substr(start, end - start)) / name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
        start = end + 1;
    }
    return "";
}

}  // namespace

XServer::~XServer() {
    // kill() with -1 would signal every process this user may signal, so an XServer that never
    // started must stop here.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    if (!wait_for(pid_, std::chrono::seconds(5), status)) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
    }
}

// Call it once per object: a second call would overwrite pid_ and leave the first server without
// an owner.
bool XServer::start(std::string* why, int width, int height) {
    const std::string xvfb = find_in_path("Xvfb");
    if (xvfb.empty()) {
        *why = "Xvfb is not installed (apt-get install xvfb)";
        return false;
    }
    int fds[2];
    if (::pipe(fds) != 0) {
        *why = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    // The pipe has no close-on-exec flag, so its write end stays open in Xvfb under this same
    // number.
    const std::string fd_text = std::to_string(fds[1]);
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    std::vector<std::string> args = {xvfb,   "-displayfd", fd_text, "-screen", "0",
                                     screen, "-nolisten",  "tcp",   "-noreset"};
    // These pointers lead into the strings of `args`, which must stay unchanged until the spawn is
    // done.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    int rc = posix_spawn(&pid, xvfb.c_str(), &actions, nullptr, argv.data(), environ);
    // The parent's write end is closed next; while it stayed open, read() could not report end of
    // file after Xvfb died.
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (rc != 0) {
        ::close(fds[0]);
        *why = "cannot start Xvfb: " + std::string(std::strerror(rc));
        return false;
    }
    // Stored before the wait, so the destructor also stops a server that fails to come up below.
    pid_ = pid;

    // Xvfb writes the display number and a line break once it takes connections.
    std::string number;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until) {
        // Short polls of 100 ms bring the loop back to its deadline even when Xvfb stays silent.
        pollfd p{fds[0], POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        char c = 0;
        ssize_t n = ::read(fds[0], &c, 1);
        if (n <= 0) break;  // it ended without saying a display
        if (c == '\n') break;
        number += c;
    }
    ::close(fds[0]);
    // Empty after a timeout and also after Xvfb ended early; otherwise "99" becomes ":99".
    if (number.empty()) {
        *why = "Xvfb did not come up within 10 seconds";
        return false;
    }
    display_ = ":" + number;
    return true;
}

ProcessResult run_process(const std::vector<std::string>& args,
                          const std::map<std::string, std::string>& env,
                          std::chrono::milliseconds limit) {
    ProcessResult result;
    TempDir dir;
    const std::filesystem::path out_file = dir.path() / "out.txt";

    std::vector<std::string> args_copy = args;
    std::vector<char*> argv;
    for (auto& a : args_copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env_lines;
    for (const auto& [k, v] : env) env_lines.push_back(k + "=" + v);
    // The sanitizers' settings (see leak_check.cpp) reach the child too.
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS"})
        if (const char* value = std::getenv(name); value && !env.count(name))
            env_lines.push_back(std::string(name) + "=" + value);
    // Pointers are taken once env_lines is complete, since a later push_back could move the
    // strings.
    std::vector<char*> envp;
    for (auto& e : env_lines) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    // Must follow the open of descriptor 1: both streams then share one file offset and do not
    // overwrite each other.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        result.out = "cannot start " + args[0] + ": " + std::strerror(rc);
        return result;
    }
    result.started = true;
    int status = 0;
    if (!wait_for(pid, limit, status)) {
        result.timed_out = true;
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    // After a signal, including the SIGKILL above, exit_code keeps its -1.
    if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
    std::error_code ec;
    if (std::filesystem::exists(out_file, ec)) {
        FILE* f = std::fopen(out_file.c_str(), "rb");
        if (f) {
            char buf[4096];
            std::size_t n;
            while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) result.out.append(buf, n);
            std::fclose(f);
        }
    }
    return result;
}

TempDir::TempDir() {
    std::error_code ec;
    // mkdtemp replaces the X characters in place, so `pattern` holds the real name afterwards; on
    // failure path_ stays empty.
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "cake-sdl-XXXXXX").string();
    if (::mkdtemp(pattern.data())) path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

}  // namespace cake_test
