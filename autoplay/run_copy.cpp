/*
 * Forks the process with a pipe from the child to the parent, so that the child can play on and
 * send back one string. make() returns in both processes, and pid_ then says which side an object
 * is on: 0 in the copy, positive in the original, negative when there is no child to wait for. The
 * copy ends itself through answer(), and the closed pipe is the end of file up to which wait()
 * reads.
 */
#include "autoplay/run_copy.hpp"

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <utility>

namespace autoplay {

RunCopy RunCopy::make() {
    RunCopy c;
    int fds[2];
    if (::pipe(fds) != 0) {
        c.error_ = std::string("no pipe for the copy: ") + std::strerror(errno);
        return c;
    }
    // Nothing written before the copy is made may come out twice.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) {
        c.error_ = std::string("the run could not be copied: ") + std::strerror(errno);
        ::close(fds[0]);
        ::close(fds[1]);
        return c;
    }
    c.pid_ = int(pid);
    // Each side closes the end it does not use: with its own writing end still open, the original
    // would wait for end of file for ever.
    if (pid == 0) {
        ::close(fds[0]);
        c.fd_ = fds[1];
    } else {
        ::close(fds[1]);
        c.fd_ = fds[0];
    }
    return c;
}

void RunCopy::answer(const std::string& text) {
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd_, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ::_exit(3);
        p += n;
        left -= std::size_t(n);
    }
    ::close(fd_);
    std::fflush(nullptr);
    ::_exit(0);
}

std::optional<std::string> RunCopy::wait(std::string* why) {
    auto fail = [&](std::string reason) -> std::optional<std::string> {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    if (pid_ < 0) return fail(error_);
    std::string text;
    char buffer[4096];
    // Reading comes before waitpid, because a copy whose answer overfills the pipe cannot exit
    // until someone reads.
    for (;;) {
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buffer, std::size_t(n));
    }
    ::close(fd_);
    fd_ = -1;
    int status = 0;
    pid_t got;
    do {
        got = ::waitpid(pid_t(pid_), &status, 0);
    } while (got < 0 && errno == EINTR);
    pid_ = -1;
    if (got < 0) return fail(std::string("the copy was lost: ") + std::strerror(errno));
    if (WIFSIGNALED(status))
        return fail("the copy died of signal " + std::to_string(WTERMSIG(status)) + " (" +
                    strsignal(WTERMSIG(status)) + ")");
    // answer() exits with 3 when a write fails, so a text cut short is dropped here.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return fail("the copy ended with status " + std::to_string(WEXITSTATUS(status)));
    return text;
}

// The source is left with -1 twice, so its destructor neither closes the pipe nor reaps the child.
RunCopy::RunCopy(RunCopy&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      fd_(std::exchange(other.fd_, -1)),
      error_(std::move(other.error_)) {}

RunCopy::~RunCopy() {
    if (fd_ >= 0) ::close(fd_);
    // An original that never waited still reaps its copy.
    if (pid_ > 0) {
        int status = 0;
        while (::waitpid(pid_t(pid_), &status, 0) < 0 && errno == EINTR) {
        }
    }
}

}  // namespace autoplay
