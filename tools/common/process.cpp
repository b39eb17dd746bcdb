/*
 * Starts a child process with its standard streams on pipes, feeds its input while collecting its
 * output, and reaps it before returning. run_program does both transfers in one poll loop, so the
 * parent is not stuck writing input while the child is stuck writing output. The loop ends when
 * the output closes, the deadline passes or poll fails. describe_failure turns the same result
 * into text, testing started, then timed_out, then exit_code.
 */
#include "tools/common/process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

extern char** environ;

namespace tools {
namespace {

constexpr size_t kMaxOutput = 64 * 1024;

struct Pipe {
    int read_end = -1, write_end = -1;
    bool open() {
        int fds[2];
        // Close-on-exec keeps these descriptors out of children that other threads spawn
        // meanwhile; a stray copy of a write end would hold back end-of-file.
        if (pipe2(fds, O_CLOEXEC) != 0) return false;
        read_end = fds[0];
        write_end = fds[1];
        return true;
    }
    static void close_fd(int& fd) {
        if (fd >= 0) ::close(fd);
        // -1 marks a closed end: the poll loop tests for it, and a second close does nothing.
        fd = -1;
    }
    ~Pipe() {
        close_fd(read_end);
        close_fd(write_end);
    }
};

}  // namespace

ProcessResult run_program(const std::vector<std::string>& argv, std::string_view stdin_text,
                          double timeout_s) {
    ProcessResult result;
    if (argv.empty()) {
        result.output = "no program given";
        return result;
    }
    Pipe in, out;
    if (!in.open() || !out.open()) {
        result.output = std::string("cannot make a pipe: ") + std::strerror(errno);
        return result;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicates made by dup2 lose close-on-exec, so the child keeps just descriptors 0, 1 and
    // 2 from these pipes.
    posix_spawn_file_actions_adddup2(&actions, in.read_end, 0);
    posix_spawn_file_actions_adddup2(&actions, out.write_end, 1);
    posix_spawn_file_actions_adddup2(&actions, out.write_end, 2);

    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    // The pointers borrow the strings in argv, which outlive the spawn call.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    pid_t pid = -1;
    int err = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (err != 0) {
        result.output = "cannot run " + argv[0] + ": " + std::strerror(err);
        return result;
    }
    result.started = true;
    Pipe::close_fd(in.read_end);
    // The parent must drop its own copy of the write end, or reading would not reach end-of-file
    // when the child exits.
    Pipe::close_fd(out.write_end);
    if (stdin_text.empty()) Pipe::close_fd(in.write_end);
    // A blocking write of a long text could stall here while the child waits for its output to be
    // read.
    if (in.write_end >= 0) fcntl(in.write_end, F_SETFL, O_NONBLOCK);

    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>(timeout_s));
    size_t written = 0;
    char buffer[4096];
    while (out.read_end >= 0) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        // Milliseconds are truncated, so less than 1 ms left counts as expired.
        if (left.count() <= 0) {
            kill(pid, SIGKILL);
            result.timed_out = true;
            break;
        }
        pollfd fds[2] = {{out.read_end, POLLIN, 0}, {in.write_end, POLLOUT, 0}};
        int count = in.write_end >= 0 ? 2 : 1;
        int ready = poll(fds, count, static_cast<int>(std::min<long long>(left.count(), 1000)));
        if (ready < 0 && errno != EINTR) break;
        if (ready <= 0) continue;
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            ssize_t n = ::read(out.read_end, buffer, sizeof buffer);
            if (n > 0) {
                // Output past the limit is still read, then dropped, so the child does not block
                // on a full pipe. With 65000 bytes held, a read of 4096 adds 536.
                if (result.output.size() < kMaxOutput)
                    result.output.append(buffer, std::min(static_cast<size_t>(n),
                                                          kMaxOutput - result.output.size()));
            } else if (n == 0 || errno != EINTR) {
                Pipe::close_fd(out.read_end);
            }
        }
        if (count == 2 && (fds[1].revents & (POLLOUT | POLLERR | POLLHUP))) {
            // tool_main ignores SIGPIPE, so writing to a closed pipe returns an error here instead
            // of ending the tool.
            ssize_t n =
                ::write(in.write_end, stdin_text.data() + written, stdin_text.size() - written);
            if (n > 0) written += static_cast<size_t>(n);
            // A child that stops reading early closes the pipe: that is its business.
            if (n < 0 && errno != EAGAIN && errno != EINTR) written = stdin_text.size();
            // Closing the pipe is how the child learns that its input is complete.
            if (written >= stdin_text.size()) Pipe::close_fd(in.write_end);
        }
    }

    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // After a signal or a timeout exit_code keeps its initial -1, which describe_failure relies
    // on.
    if (!result.timed_out && WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
    return result;
}

std::string describe_failure(const std::vector<std::string>& argv, const ProcessResult& result) {
    std::string program = argv.empty() ? std::string("(nothing)") : argv[0];
    std::string text;
    if (!result.started)
        text = result.output;
    else if (result.timed_out)
        text = program + " took too long and was stopped";
    else if (result.exit_code < 0)
        text = program + " was killed by a signal";
    else
        text = program + " exited with " + std::to_string(result.exit_code);
    // When nothing started, output already is the message and is not appended again.
    if (result.started && !result.output.empty()) {
        std::string out = result.output;
        while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
        if (out.size() > 600) out = out.substr(0, 600) + "...";
        text += ": " + out;
    }
    return text;
}

}  // namespace tools
